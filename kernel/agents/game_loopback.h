#pragma once
// Two games in one process, joined as the chat server joins two clients on
// a game channel: each side has a dispatcher endpoint with its own nick,
// what one side sends to the channel (or to the other's nick) is queued for
// the other side, and a scripted game server can watch the channel and send
// as "#Quorvel". Messages travel when Pump runs, in the order they were
// sent, each delivered inside its receiving game's scope. The chat-server
// lines of the same endpoints travel through a CChatLoopback attached to
// the loopback; without one the endpoints are never on line.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "chat/game_dispatch.h"

class CGameContext;
class CChatLoopback;

class CGameLoopback {
public:
    // A message on its way.
    struct SInFlight {
        std::string sender; // nick
        std::string target; // channel or nick, as sent
        int to;             // 0 red, 1 blue, -1 the game server
        QVStringList message;
    };

    class CEndpoint : public XQ::CGameDispatcher {
    public:
        CEndpoint(CGameLoopback& link, int side) : m_link(link), m_side(side) {}
        int Side() const { return m_side; }
        // On line while a chat loopback is attached, unless set off.
        bool IsOnline() const override;
        void SetOnline(bool online) { m_online = online; }
        // A logged side writes its game messages to the log as a chat
        // client does: what it sends as IrcSend lines, what reaches it (also
        // through DeliverAs) as IrcParse lines, so that its game log replays.
        void SetLogged(bool logged) { m_logged = logged; }
        bool IsLogged() const { return m_logged; }
        void DeliverAs(const std::string& nick, const QVStringList& message) override;

    protected:
        bool Transmit(const QVStringList& message, const std::string& target) override;
        bool TransmitLine(const std::string& line) override;

    private:
        CGameLoopback& m_link;
        int m_side;
        bool m_online = true;
        bool m_logged = false;
    };

    CGameLoopback(std::string redNick, std::string blueNick, std::string channel = "#gc1");
    ~CGameLoopback();
    CGameLoopback(const CGameLoopback&) = delete;
    CGameLoopback& operator=(const CGameLoopback&) = delete;

    // 0 red, 1 blue.
    CEndpoint& Endpoint(int side) { return *m_endpoints[side & 1]; }
    const CEndpoint& Endpoint(int side) const { return *m_endpoints[side & 1]; }
    // The game whose scope a delivery to that side runs in (none: no scope).
    void SetContext(int side, CGameContext* game) { m_games[side & 1] = game; }

    // The scripted game server: it sees what is sent to the channel and to
    // "#Quorvel". ServerSend queues a message from "#Quorvel" for one side
    // (0, 1) or both (-1).
    using ServerScript = std::function<void(const SInFlight&)>;
    void SetServer(ServerScript script) { m_server = std::move(script); }
    void ServerSend(const QVStringList& message, int side = -1);

    // A tap sees every message before it is queued and may change it; false
    // drops it (a lost or intercepted message).
    using Tap = std::function<bool(SInFlight&)>;
    void SetTap(Tap tap) { m_tap = std::move(tap); }

    // While cut, nothing is sent and Transmit answers false.
    void SetConnected(bool connected) { m_connected = connected; }

    // Delivers queued messages in order, including those sent meanwhile,
    // until the queue is empty or `max` were delivered (negative: no
    // limit). Answers how many were delivered.
    int Pump(int max = -1);
    bool IsIdle() const { return m_queue.empty(); }
    // Every message queued since KeepSent(true), in order. Nothing is kept
    // by default: a game played over the loopback would keep a copy of
    // every message it ever sent.
    void KeepSent(bool keep) { m_keepSent = keep; }
    const std::deque<SInFlight>& Sent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }

private:
    friend class CChatLoopback;
    bool Queue(SInFlight item);

    std::unique_ptr<CEndpoint> m_endpoints[2];
    CGameContext* m_games[2] = {nullptr, nullptr};
    std::deque<SInFlight> m_queue;
    std::deque<SInFlight> m_sent;
    ServerScript m_server;
    Tap m_tap;
    bool m_connected = true;
    bool m_keepSent = false;
    CChatLoopback* m_chat = nullptr;
};
