#pragma once
// The game server's party "#Quorvel" on one game channel: it tells both
// players when the start handshake is through (30), reads their results
// (40 victory, 41 defeat, 42 concede, 43 draw) and answers 60 when they agree
// or 61 when they do not, and tells a player whose opponent left before a
// result (70).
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

class GameParty {
public:
    // Sends an empty game message of `type` to the player `nick`, or to every
    // player in the channel when `nick` is empty.
    using Sender = std::function<void(int type, const std::string& nick)>;
    using Logger = std::function<void(const std::string&)>;

    // An agreed result: the two players, what it was for the first (1 won,
    // 0 drawn, -1 lost), and whether the loser conceded.
    using Recorder = std::function<void(const std::string& first, const std::string& second,
                                        int firstOutcome, bool conceded)>;

    GameParty(std::string channel, Sender sender, Logger logger, int dropGraceMs);
    void SetRecorder(Recorder recorder) { m_record = std::move(recorder); }

    // Whether `nick` may join: one of the two players, or a third nick while
    // fewer than two have joined.
    bool Admits(const std::string& nick) const;
    void OnJoin(const std::string& nick);
    // A player parted (dropped false) or lost the connection (dropped true).
    void OnLeave(const std::string& nick, bool dropped);
    // A chunk that `nick` sent to the channel.
    void OnChannelChunk(const std::string& nick, const XQ::SGmsgHeader& header);
    // A chunk that `nick` sent to "#Quorvel" itself (the scry).
    void OnDirectChunk(const std::string& nick, const XQ::SGmsgHeader& header);

    bool IsOver() const { return m_over; }
    bool ReadySent() const { return m_readySent; }

private:
    struct Player {
        std::string nick;
        bool present = false;
        int result = 0; // 40..43, 0 while none
        bool inited = false; // its init message (7 or 8) was seen
    };
    Player* Find(const std::string& nick);
    const Player* Find(const std::string& nick) const;
    void Result(Player& player, int type);
    void End(int type);
    // Tells the recorder: `player` claimed `type` (40..43).
    void Record(const Player& player, int type);
    void OpponentGone(const std::string& nick);

    std::string m_channel;
    Sender m_send;
    Logger m_log;
    Recorder m_record;
    int m_graceMs;
    std::vector<Player> m_players; // at most two, in join order
    bool m_readySent = false;
    bool m_over = false;
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

} // namespace qvserver
