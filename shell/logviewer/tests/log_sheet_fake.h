/*
 * Test doubles for both ends of the log viewer, and builders for the log lines it reads. A test
 * joins record lines into a log, has the sheet write it to disk, then steps a reader that finds
 * the file through the sheet's path. The reader stores its results through the references the
 * sheet hands out, so a test checks them as plain fields. Orders and clock readings are appended
 * in the order of arrival.
 */
#pragma once
// A viewer that keeps what the reader writes, counts what it forwards and
// reads a log written by the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interfaces/sheet_log_viewer.h"
#include "model/kernel_records.h"
#include "shell/logviewer/log_viewer.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// The game side of a replay: takes what it is handed, notes when it is
// made busy and how often it is asked to end.
struct FakeSheetGame : ISheetLogViewer {
    std::vector<bool> busy;
    int exits = 0;
    void SetBusy(bool b) override { busy.push_back(b); }
    // Counts before it answers, so the first call returns 1.
    int OnExit() override { return ++exits; }
    void Forward(int, int, int) override {}
    void AddCards(const std::string&, int) override {}
    // The replay calls accept whatever record they are given and keep nothing of it.
    bool ReplayCast(const SKioCastPotent&) override { return true; }
    bool ReplayTrainMana(const SKioTrainMana&) override { return true; }
    bool ReplayTrainRecruit(const SKioTrainRecruit&) override { return true; }
    bool ReplayMove(const SKioMoveGroup&) override { return true; }
    bool ReplayMana(const SKioChooseMana&) override { return true; }
};

struct FakeLogSheet : ILogViewer {
    void Refresh() override { ++refreshes; }
    std::string& LogPath() override { return path; }
    std::string& Started() override { return started; }
    std::string& GameChannel() override { return channel; }
    std::string& World() override { return world; }
    std::string& Ranking() override { return ranking; }
    std::string& Terms() override { return terms; }
    std::string& Clock() override { return clock; }
    int& Seed() override { return seed; }
    std::string& ServerAddress() override { return address; }
    std::string& ServerVersion() override { return version; }
    std::string& ServerPort() override { return port; }
    int& ServerReady() override { return ready; }
    std::string& Motd() override { return motd; }
    int& Turn() override { return turn; }
    // Kept apart from turn, which is the page's own: the protocol's turn headers follow this one.
    int GameTurn() override { return gameTurn; }
    std::string& Result() override { return result; }
    std::string& Protocol() override { return protocol; }
    void ClockState(int code, int time, int remaining) override {
        clocks.push_back({code, time, remaining});
    }
    // Each order leaves one entry, so the list shows both which handler ran and in what sequence.
    void AddCard(const SKioAddCard& r) override { orders.push_back("#ADD " + r.text); }
    void CastPotent(const SKioCastPotent& r) override { orders.push_back("CAST " + r.spellName); }
    void TrainMana(const SKioTrainMana&) override { orders.push_back("TRMA"); }
    void TrainRecruit(const SKioTrainRecruit&) override { orders.push_back("TRRE"); }
    void MoveGroup(const SKioMoveGroup&) override { orders.push_back("MOVE"); }
    void ChooseMana(const SKioChooseMana&) override { orders.push_back("MANA"); }

    // Writes the lines as the log file to read.
    void WriteLog(const std::vector<std::string>& lines) {
        // Sets the path as well, so a reader that already had a log open must be reset before it
        // reads this one.
        path = (FreshDir("logview") / "game.txt").string();
        // Binary mode keeps each line end a single "\n" on every platform; the stream closes on
        // return, so the file is complete before a reader opens it.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
    }

    struct SClock {
        int code, time, remaining;
    };
    std::string path, started, channel, world, ranking, terms, clock, address, version, port, motd,
        result, protocol;
    // A gameTurn of -1 stands for no game, and the protocol then gets no turn header.
    int seed = 0, ready = 0, turn = -1, gameTurn = -1, refreshes = 0;
    std::vector<SClock> clocks;
    std::vector<std::string> orders;
};

// A logged record line with its time stamp.
inline std::string Rec(const std::string& noun, const std::string& keyword,
                       const std::string& body = {}) {
    // With "kernel", "ORDERS" and "1" the stamp is followed by ":kernel ORDERS :1"; an empty body
    // still leaves the closing " :".
    return "2026/12/16 08:00:00  :" + noun + " " + keyword + " :" + body;
}
inline std::string Kernel(const std::string& keyword, const std::string& body = {}) {
    return Rec("kernel", keyword, body);
}
inline std::string Parse(const std::string& line) {
    // A line with a sender brings its own colon, so ":Bob QUIT" is logged as "IrcParse ::Bob
    // QUIT".
    return Rec("xqcomm", "IrcParse", line);
}

} // namespace qvtest
