#pragma once
// The two records that carry a game from the lobby into the game window:
// the terms of a challenge (who, where, terrain, rank mode, layout, clock,
// version, state) and the description of the next game (mode, players,
// server, channel, initiative). Both are also game-record lines
// ":kzlobby <keyword> :<body>".
#include <iosfwd>
#include <string>

#include "carddata/server_host_pool.h"
#include "chat/challenge_clock.h"
#include "chat/lobby_records.h"
#include "foundation/record_line.h"

namespace XQ {
class CPerson;
class CPlace;
} // namespace XQ

namespace KZ {

// Board layouts: 1 'S' symmetric, anything else 'N' (the Ambervale layout).
char LayoutLetter(int layout);
int LayoutOfLetter(char letter);
const std::string& LayoutName(int layout);      // "Symmetric Layout", "Ambervale Layout"
const std::string& LayoutShortName(int layout); // "Symmetric", "Ambervale"
// "None", "Game", "Trainer", "LogViewer", "AI"; a mode outside 0..4 gives
// the empty text.
const std::string& GameModeName(int mode);
// The challenge states "NONE" .. "PLAYING" (0..10); outside gives the
// empty text.
const std::string& ChallengeStateName(int state);
// A state name from "CONNECTING" on to its index; "NONE" and anything
// else give 11.
int ChallengeStateOfName(const std::string& name);

// The place's rank mode, except that 3 becomes 1 unless both persons are
// ranked players.
int ChallengeRanks(const XQ::CPlace& place, const XQ::CPerson& own, const XQ::CPerson& selected);
// 3 becomes 1; other modes stay.
int DefaultRank(int ranks);
// Whether the local player begins, for the choice "Random": the seconds of
// the local time are odd (or the time cannot be read).
bool InitiativeCoin();

// The record lines' common base: the noun "kzlobby".
class RYio : public XQ::RLio {
public:
    const std::string& Noun() const override;
};

struct SServerPlayData : RYio {
    SServerPlayData();
    SServerPlayData(int mode, const std::string& host, const std::string& channel);
    // The PLAY message's body.
    explicit SServerPlayData(const std::string& body);
    // A game against the computer: choice 1 myself, 2 the opponent, 0 a
    // coin; any other choice leaves the initiative to the opponent.
    SServerPlayData(const std::string& player, const std::string& opponent, int choice,
                    const std::string& channel);

    const std::string& Keyword() const override;
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;

    int m_mode = 0;
    std::string m_player = "Player";
    std::string m_trainer = "Trainer";
    XQ::ServerAddress m_server;
    std::string m_channel = "#tr";
    bool m_initiative = false;
};

struct SChallengeData : RYio {
    SChallengeData();
    // A new challenge to the selected person in the current place.
    SChallengeData(const XQ::CPerson& own, const XQ::CPerson& selected, const XQ::CPlace& place);
    // A challenge line (the text of CHAL and COUNTER).
    static SChallengeData FromChallengeLine(const std::string& line);
    SChallengeData(const SChallengeData& other);
    SChallengeData& operator=(const SChallengeData& other);
    ~SChallengeData() override;

    const std::string& Keyword() const override;
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;

    std::string ChallengeLine() const;
    void ReadChallengeLine(const std::string& line);
    // The text of ACPT: the challenger's login, channel, rank, clock,
    // version; reading touches only those fields.
    std::string AcceptanceLine(const std::string& name) const;
    void ReadAcceptanceLine(const std::string& line);

    void SetPlaying() { m_state = 10; }
    bool RankedAllowed() const { return (m_ranks & 2) != 0; }
    bool UnrankedAllowed() const { return (m_ranks & 1) != 0; }
    // The terrain's name, or the empty text for a terrain not in the table.
    const std::string& TerrainText() const;

    int m_state = 0;
    std::string m_sl;
    std::string m_realm;
    std::string m_channel = "#ai";
    int m_terrain = -1;
    int m_ranks = 1;
    int m_rank = 1;
    int m_layout = 1;
    ClockPtr m_clock;
    int m_version;
    char m_mark = 'R';
};

} // namespace KZ
