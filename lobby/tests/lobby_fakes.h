/*
 * The fakes write the calls they get, with their arguments, as short texts into `calls`, so a test
 * can compare both content and order as plain strings. Return values are fixed or come from public
 * fields that a test sets beforehand. RecordingPersonOwner only hands out its built-in sink, whose
 * list the test then reads. Line and Priv go the other way and turn raw server text into the
 * parsed messages that the code under test takes.
 */
#pragma once
// Recording fakes of the lobby's sinks and displays, and lines as the
// server sends them.
#include <string>
#include <vector>

#include "chat/challenge_clock.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "lobby/parse_names.h"
#include "lobby/person.h"
#include "lobby/place.h"

namespace lobbytest {

struct RecordingFace : KZ::IChallengeClock {
    std::vector<std::string> calls;
    void SetTime(unsigned s, int step) override {
        calls.push_back("SetTime " + std::to_string(s) + " " + std::to_string(step));
    }
    void AddTime(unsigned s) override { calls.push_back("AddTime " + std::to_string(s)); }
    void Hide() override { calls.push_back("Hide"); }
    void Show() override { calls.push_back("Show"); }
    void Start(std::uintptr_t id) override { calls.push_back("Start " + std::to_string(id)); }
    void Stop(std::uintptr_t id) override { calls.push_back("Stop " + std::to_string(id)); }
    // Here and in the notifications below, apart from TimeUp, the recorded word differs from the
    // method name: Excite, Concede and Draw are what a test must look for.
    void NotifyGraceExpired(int level) override {
        calls.push_back("Excite " + std::to_string(level));
    }
    void NotifyChessExpired() override { calls.push_back("Concede"); }
    void NotifyTimeUp() override { calls.push_back("TimeUp"); }
    void NotifyLimitExpired() override { calls.push_back("Draw"); }
};

struct RecordingPersonSink : XQ::IPerson {
    std::vector<std::string> calls;
    // Not owned, and null until a test sets it. CurrentPlace() returns it without recording the
    // call.
    XQ::CPlace* place = nullptr;
    void PersonChanged(XQ::CPerson& p) override { calls.push_back("changed " + p.Login()); }
    XQ::CPlace* CurrentPlace() override { return place; }
    void Refresh() override { calls.push_back("refresh"); }
    void Brag(const std::string& channel, const std::string& text) override {
        calls.push_back("brag " + channel + " " + text);
    }
    // Reports success every time, so a refused send cannot be played through this fake.
    bool SendPrivate(const std::string& to, const std::string& keyword,
                     const std::string& text) override {
        calls.push_back("send " + to + " " + keyword + " " + text);
        return true;
    }
    void PersonJoined(XQ::CPerson& p) override { calls.push_back("joined " + p.Login()); }
};

struct RecordingPersonOwner : XQ::IPersonManager {
    RecordingPersonSink sink;
    // Points into this object, so the owner must outlive whatever holds the interface.
    XQ::IPerson* PersonInterface() override { return &sink; }
};

struct RecordingPlaceSink : XQ::IPlace {
    std::vector<std::string> calls;
    // The answers of PersonArrived() and PersonDeparted(). The call is recorded whichever answer
    // is set.
    bool arrive = true;
    bool depart = true;
    void SendLine(const std::string& text) override { calls.push_back("line " + text); }
    void PlaceLeft() override { calls.push_back("left"); }
    void iplArrive() override { calls.push_back("arrive"); }
    bool PersonArrived(const std::string& login, const std::string& record) override {
        // The brackets keep an empty record visible, as in "arrived bob []".
        calls.push_back("arrived " + login + " [" + record + "]");
        return arrive;
    }
    bool PersonDeparted(const std::string& login) override {
        calls.push_back("departed " + login);
        return depart;
    }
};

inline XQ::CIrcMessage Line(const std::string& text) {
    return XQ::CIrcMessage(text);
}
// Parses the line first and the private message from it: ":ann!a@h PRIVMSG bob :WHSP_a_b" gives
// the keyword WHSP and the arguments "a_b".
inline XQ::CIrcPrivMsg Priv(const std::string& text) {
    return XQ::CIrcPrivMsg(XQ::CIrcMessage(text), std::string());
}

} // namespace lobbytest
