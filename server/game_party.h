#pragma once
// The game server's party "#Quorvel" on one game channel: it tells both
// players when the start handshake is through (30), reads their results
// (40 victory, 41 defeat, 42 concede, 43 draw) and answers 60 when they agree
// or 61 when they do not, and tells a player whose opponent left before a
// result, or never came to a game that then cannot begin (70).
//
// A party is made for the two players the matchmaker paired and admits no
// one else. Results count only once the ready message went out, and a claim
// against an opponent who lost the connection waits until its grace time is
// over (it may come back and answer).
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/gmsg_framing.h"

namespace qvserver {

// Reads the header of a "G" private message's body (keyword included) with
// the reader the clients use. False for a body that is not a chunk or whose
// header is malformed.
bool ReadChunkHeader(const std::string& body, XQ::SGmsgHeader& out);
// The body "G_type_0__" of a game message without lines, as the game server
// sends it (no sequence, no mark).
std::string EmptyGameMessageBody(int type);

// How a game ended, as the store keeps it, with the agreed result that
// goes into the players' tallies in the same transaction.
struct GameEnd {
    // "won", "conceded", "drawn", "disagreed", "abandoned", "unplayed"; and
    // "interrupted" for a game the server stopped in.
    std::string result;
    std::string winner; // the winner's login for "won" and "conceded"
    // An agreed result: `claimant` had `outcome` (1 won, 0 drawn, -1 lost)
    // against `opponent`, and whether the loser conceded.
    bool counted = false;
    std::string claimant, opponent;
    int outcome = 0;
    bool conceded = false;
};

class GameParty {
public:
    // Sends an empty game message of `type` to the player `nick`, or to every
    // player in the channel when `nick` is empty.
    using Sender = std::function<void(int type, const std::string& nick)>;
    using Logger = std::function<void(const std::string&)>;

    // The ready message went out (the game started), and the game ended
    // (with its agreed result, if any).
    using Ready = std::function<void()>;
    using Ended = std::function<void(const GameEnd&)>;

    // `startMs`: how long the players have to join and finish the handshake
    // before the game counts as never played.
    GameParty(std::string channel, std::string first, std::string second, Sender sender,
              Logger logger, int dropGraceMs, int startMs = 150 * 1000);
    void SetReady(Ready ready) { m_onReady = std::move(ready); }
    void SetEnded(Ended ended) { m_onEnded = std::move(ended); }

    // Whether `nick` may join: one of the two players.
    bool Admits(const std::string& nick) const;
    void OnJoin(const std::string& nick);
    // A player parted (dropped false) or lost the connection (dropped true).
    void OnLeave(const std::string& nick, bool dropped);
    // A chunk that `nick` sent to the channel.
    void OnChannelChunk(const std::string& nick, const XQ::SGmsgHeader& header);
    // A chunk that `nick` sent to "#Quorvel" itself (the scry).
    void OnDirectChunk(const std::string& nick, const XQ::SGmsgHeader& header);
    // `nick` reported that its side could not start: a game not yet begun
    // ends unplayed, and the opponent waiting in the channel hears 70.
    void OnStartFailed(const std::string& nick);

    bool IsOver() const { return m_over; }
    bool ReadySent() const { return m_readySent; }
    const std::string& First() const { return m_players[0].nick; }
    const std::string& Second() const { return m_players[1].nick; }

private:
    struct Player {
        std::string nick;
        bool present = false;
        bool inGrace = false;               // lost the connection, may still come back
        int result = 0;                     // 40..43, 0 while none
        bool inited = false;                // its init message (7 or 8) was seen
        const QTimer* graceTimer = nullptr; // the running grace time, if any
    };
    Player* Find(const std::string& nick);
    const Player* Find(const std::string& nick) const;
    Player& Other(const Player& p) { return &p == &m_players[0] ? m_players[1] : m_players[0]; }
    // Decides the game when the results and presence allow it.
    void Settle();
    void Finish(int type, const GameEnd& end);
    // `end` with the agreed result that `player` claimed (40..43).
    GameEnd Counted(const Player& player, int type, GameEnd end) const;
    void OpponentGone(const std::string& nick);
    QTimer* NewTimer();

    std::string m_channel;
    Sender m_send;
    Logger m_log;
    Ready m_onReady;
    Ended m_onEnded;
    int m_graceMs;
    Player m_players[2];
    bool m_readySent = false;
    bool m_over = false;
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

} // namespace qvserver
