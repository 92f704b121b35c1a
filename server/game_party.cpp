#include "server/game_party.h"

#include "server/chat_line.h"

namespace qvserver {
namespace {

// What a result says of its sender: 1 won, -1 lost, 0 drawn.
int Outcome(int type) {
    return type == 40 ? 1 : type == 43 ? 0 : -1;
}

} // namespace

bool ReadChunkHeader(const std::string& body, XQ::SGmsgHeader& out) {
    std::size_t used = 0;
    return body.compare(0, 2, "G_") == 0 && XQ::SGmsgHeader::Read(body.substr(2), out, used);
}

std::string EmptyGameMessageBody(int type) {
    return "G_" + std::to_string(type) + "_0__";
}

GameParty::GameParty(std::string channel, Sender sender, Logger logger, int dropGraceMs)
    : m_channel(std::move(channel)), m_send(std::move(sender)), m_log(std::move(logger)),
      m_graceMs(dropGraceMs) {}

GameParty::Player* GameParty::Find(const std::string& nick) {
    for (Player& p : m_players)
        if (FoldCase(p.nick) == FoldCase(nick)) return &p;
    return nullptr;
}

const GameParty::Player* GameParty::Find(const std::string& nick) const {
    return const_cast<GameParty*>(this)->Find(nick);
}

bool GameParty::Admits(const std::string& nick) const {
    return Find(nick) || m_players.size() < 2;
}

void GameParty::OnJoin(const std::string& nick) {
    Player* p = Find(nick);
    if (!p) {
        if (m_players.size() >= 2) return;
        m_players.push_back({nick});
        p = &m_players.back();
    }
    p->present = true;
}

void GameParty::OnLeave(const std::string& nick, bool dropped) {
    Player* p = Find(nick);
    if (!p) return;
    p->present = false;
    if (m_over || p->result != 0) return;
    if (!dropped || m_graceMs <= 0) {
        OpponentGone(nick);
        return;
    }
    // A dropped player may come back within the grace time; the opponent
    // then plays on.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [this, nick] {
        const Player* q = Find(nick);
        if (q && !q->present && !m_over) OpponentGone(nick);
    });
    m_timers.push_back(std::move(timer));
    t->start(m_graceMs);
}

void GameParty::OpponentGone(const std::string& nick) {
    for (Player& other : m_players)
        if (FoldCase(other.nick) != FoldCase(nick) && other.present) {
            m_log("game " + m_channel + ": " + nick + " left before a result; telling " +
                  other.nick);
            m_send(70, other.nick);
        }
}

void GameParty::OnChannelChunk(const std::string& nick, const XQ::SGmsgHeader& header) {
    Player* p = Find(nick);
    if (!p || header.chunk != 0 || header.part != 0) return;
    if (header.type == 7 || header.type == 8) p->inited = true;
    if ((header.type == 7 || header.type == 8) && !m_readySent && m_players.size() == 2 &&
        m_players[0].inited && m_players[1].inited && m_players[0].present &&
        m_players[1].present) {
        // Both players have joined and sent their inits: both may start.
        m_readySent = true;
        m_log("game " + m_channel + ": handshake seen, sending ready");
        m_send(30, "");
        return;
    }
    if (header.type >= 40 && header.type <= 43) Result(*p, header.type);
}

void GameParty::OnDirectChunk(const std::string& nick, const XQ::SGmsgHeader& header) {
    if (header.chunk != 0 || header.part != 0) return;
    if (header.type == 11)
        m_log("game " + m_channel + ": scry from " + nick);
    else
        m_log("game " + m_channel + ": message " + std::to_string(header.type) + " from " + nick +
              " to the game server ignored");
}

void GameParty::Result(Player& player, int type) {
    if (m_over || player.result != 0) return;
    player.result = type;
    m_log("game " + m_channel + ": result " + std::to_string(type) + " from " + player.nick);
    if (type == 42) { // a concession needs no answer from the other side
        Record(player, type);
        End(60);
        return;
    }
    Player* other = nullptr;
    for (Player& q : m_players)
        if (&q != &player) other = &q;
    if (!other || (other->result == 0 && !other->present)) {
        Record(player, type);
        End(60); // the opponent is gone and cannot disagree
        return;
    }
    if (other->result == 0) return;
    const bool agree =
        Outcome(type) + Outcome(other->result) == 0 && (Outcome(type) != 0 || other->result == 43);
    if (agree) Record(player, type);
    End(agree ? 60 : 61);
}

void GameParty::Record(const Player& player, int type) {
    if (!m_record) return;
    const Player* other = nullptr;
    for (const Player& q : m_players)
        if (&q != &player) other = &q;
    if (!other) return;
    m_record(player.nick, other->nick, Outcome(type), type == 42);
}

void GameParty::End(int type) {
    m_over = true;
    m_log("game " + m_channel + ": over, sending " + std::to_string(type));
    m_send(type, "");
}

} // namespace qvserver
