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

GameParty::GameParty(std::string channel, std::string first, std::string second, Sender sender,
                     Logger logger, int dropGraceMs, int startMs)
    : m_channel(std::move(channel)), m_send(std::move(sender)), m_log(std::move(logger)),
      m_graceMs(dropGraceMs) {
    m_players[0].nick = std::move(first);
    m_players[1].nick = std::move(second);
    // A game that never got through its handshake does not stay open.
    QTimer* t = NewTimer();
    QObject::connect(t, &QTimer::timeout, [this] {
        if (m_over || m_readySent) return;
        m_log("game " + m_channel + ": not started in time");
        // Whoever waits in the channel would wait for nothing.
        for (const Player& p : m_players)
            if (p.present) m_send(70, p.nick);
        Finish(0, {"unplayed", ""});
    });
    t->start(startMs);
}

QTimer* GameParty::NewTimer() {
    // Ended timers are kept until the party goes; a party lives for one game.
    m_timers.push_back(std::make_unique<QTimer>());
    m_timers.back()->setSingleShot(true);
    return m_timers.back().get();
}

GameParty::Player* GameParty::Find(const std::string& nick) {
    for (Player& p : m_players)
        if (FoldCase(p.nick) == FoldCase(nick)) return &p;
    return nullptr;
}

const GameParty::Player* GameParty::Find(const std::string& nick) const {
    return const_cast<GameParty*>(this)->Find(nick);
}

bool GameParty::Admits(const std::string& nick) const {
    return Find(nick) != nullptr;
}

void GameParty::OnJoin(const std::string& nick) {
    Player* p = Find(nick);
    if (!p) return;
    p->present = true;
    p->inGrace = false;
    p->graceTimer = nullptr;
}

void GameParty::OnLeave(const std::string& nick, bool dropped) {
    Player* p = Find(nick);
    if (!p) return;
    p->present = false;
    if (m_over) return;
    if (dropped && m_graceMs > 0) {
        // A dropped player may come back within the grace time; the opponent
        // then plays on, and a claim against it waits.
        p->inGrace = true;
        const int index = p == &m_players[0] ? 0 : 1;
        QTimer* t = NewTimer();
        p->graceTimer = t;
        QObject::connect(t, &QTimer::timeout, [this, index, t] {
            Player& q = m_players[index];
            // A return, or a later drop with a timer of its own, ends this one.
            if (q.graceTimer != t) return;
            q.graceTimer = nullptr;
            q.inGrace = false;
            if (q.present || m_over) return;
            if (q.result == 0) OpponentGone(q.nick);
            Settle();
        });
        t->start(m_graceMs);
        return;
    }
    p->inGrace = false;
    p->graceTimer = nullptr;
    if (p->result == 0) OpponentGone(nick);
    Settle();
}

void GameParty::OpponentGone(const std::string& nick) {
    // A player whose own result is in needs no telling.
    for (Player& other : m_players)
        if (FoldCase(other.nick) != FoldCase(nick) && other.present && other.result == 0) {
            m_log("game " + m_channel + ": " + nick + " left before a result; telling " +
                  other.nick);
            m_send(70, other.nick);
        }
}

void GameParty::OnChannelChunk(const std::string& nick, const XQ::SGmsgHeader& header) {
    Player* p = Find(nick);
    if (!p || m_over || header.chunk != 0 || header.part != 0) return;
    if (header.type == 7 || header.type == 8) p->inited = true;
    if ((header.type == 7 || header.type == 8) && !m_readySent && m_players[0].inited &&
        m_players[1].inited && m_players[0].present && m_players[1].present) {
        // Both players have joined and sent their inits: both may start.
        m_readySent = true;
        m_log("game " + m_channel + ": handshake seen, sending ready");
        m_send(30, "");
        if (m_onReady) m_onReady();
        return;
    }
    if (header.type < 40 || header.type > 43) return;
    if (!m_readySent) {
        m_log("game " + m_channel + ": result " + std::to_string(header.type) + " from " + p->nick +
              " before the game started; ignored");
        return;
    }
    if (p->result != 0) return;
    p->result = header.type;
    m_log("game " + m_channel + ": result " + std::to_string(header.type) + " from " + p->nick);
    Settle();
}

void GameParty::OnDirectChunk(const std::string& nick, const XQ::SGmsgHeader& header) {
    if (header.chunk != 0 || header.part != 0) return;
    if (header.type == 11)
        m_log("game " + m_channel + ": scry from " + nick);
    else
        m_log("game " + m_channel + ": message " + std::to_string(header.type) + " from " + nick +
              " to the game server ignored");
}

void GameParty::OnStartFailed(const std::string& nick) {
    Player* p = Find(nick);
    if (!p || m_over || m_readySent) return;
    m_log("game " + m_channel + ": " + p->nick + " could not start");
    OpponentGone(p->nick);
    Finish(0, {"unplayed", ""});
}

void GameParty::Settle() {
    if (m_over) return;
    Player& a = m_players[0];
    Player& b = m_players[1];
    const bool aAround = a.present || a.inGrace;
    const bool bAround = b.present || b.inGrace;
    if (!m_readySent) {
        if (!aAround && !bAround) Finish(0, {"unplayed", ""});
        return;
    }
    // A concession needs no answer from the other side.
    for (Player* p : {&a, &b})
        if (p->result == 42) {
            Finish(60, Counted(*p, 42, {"conceded", Other(*p).nick}));
            return;
        }
    auto endOf = [this](const Player& p) -> GameEnd {
        if (p.result == 43) return {"drawn", ""};
        return {"won", p.result == 40 ? p.nick : Other(p).nick};
    };
    if (a.result != 0 && b.result != 0) {
        const bool agree = Outcome(a.result) + Outcome(b.result) == 0 &&
                           (Outcome(a.result) != 0 || b.result == 43);
        if (agree) {
            Finish(60, Counted(a, a.result, endOf(a)));
        } else {
            Finish(61, {"disagreed", ""});
        }
        return;
    }
    if (a.result == 0 && b.result == 0) {
        if (!aAround && !bAround) Finish(0, {"abandoned", ""});
        return;
    }
    // One claim: it stands once the opponent is gone and cannot come back
    // to disagree.
    Player& claimant = a.result != 0 ? a : b;
    if ((&claimant == &a ? bAround : aAround)) return;
    Finish(60, Counted(claimant, claimant.result, endOf(claimant)));
}

GameEnd GameParty::Counted(const Player& player, int type, GameEnd end) const {
    const Player& other = &player == &m_players[0] ? m_players[1] : m_players[0];
    end.counted = true;
    end.claimant = player.nick;
    end.opponent = other.nick;
    end.outcome = Outcome(type);
    end.conceded = type == 42;
    return end;
}

void GameParty::Finish(int type, const GameEnd& end) {
    m_over = true;
    m_log("game " + m_channel + ": over (" + end.result +
          (end.winner.empty() ? "" : " by " + end.winner) + ")" +
          (type ? ", sending " + std::to_string(type) : std::string()));
    // Stored before the players hear it.
    if (m_onEnded) m_onEnded(end);
    if (type) m_send(type, "");
}

} // namespace qvserver
