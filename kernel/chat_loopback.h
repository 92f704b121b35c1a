#pragma once
// The chat-server side of two games in one process: each side has a chat
// endpoint with its own nick; the loopback keeps who is in which channel,
// and a JOIN, PART or QUIT reaches the other members as the chat server
// would send it (the joiner also gets the names reply, numeric 353). Raw
// lines the sides send are kept for tests. Lines travel when Pump runs,
// each delivered inside its receiving game's scope. Game messages travel
// through CGameLoopback.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/iface/chat_dispatch.h"

class CGameContext;

class CChatLoopback {
public:
    class CEndpoint : public XQ::CChatDispatchBase {
    public:
        CEndpoint(CChatLoopback& link, int side) : m_link(link), m_side(side) {}
        int Side() const { return m_side; }

    protected:
        bool Transmit(const std::string& line) override;

    private:
        CChatLoopback& m_link;
        int m_side;
    };

    CChatLoopback(std::string redNick, std::string blueNick);
    ~CChatLoopback();
    CChatLoopback(const CChatLoopback&) = delete;
    CChatLoopback& operator=(const CChatLoopback&) = delete;

    // 0 red, 1 blue.
    CEndpoint& Endpoint(int side) { return *m_endpoints[side & 1]; }
    void SetContext(int side, CGameContext* game) { m_games[side & 1] = game; }

    // A party other than the two sides joins, leaves the channel, or quits.
    void Join(const std::string& nick, const std::string& channel);
    void Part(const std::string& nick, const std::string& channel);
    void Quit(const std::string& nick);
    // The chat server welcomes a side again after a reconnection (numeric 1).
    void Welcome(int side);
    bool IsMember(const std::string& nick, const std::string& channel) const;

    // A tap sees every line before it is queued for a side and may change
    // it; false keeps it from being queued (lost, or held by a test).
    using Tap = std::function<bool(int to, std::string& line)>;
    void SetTap(Tap tap) { m_tap = std::move(tap); }

    // Delivers queued lines in order (those queued meanwhile too) until none
    // is left or `max` were delivered; answers how many.
    int Pump(int max = -1);
    bool IsIdle() const { return m_queue.empty(); }

    // Every line a side sent: (side, line).
    const std::vector<std::pair<int, std::string>>& Sent() const { return m_sent; }

private:
    struct SInFlight {
        int to;
        std::string line;
    };
    void Send(int side, const std::string& line);
    void ToMembers(const std::string& channel, const std::string& line);
    int SideOf(const std::string& nick) const;

    std::unique_ptr<CEndpoint> m_endpoints[2];
    CGameContext* m_games[2] = {nullptr, nullptr};
    std::map<std::string, std::set<std::string>> m_members; // channel -> nicks
    std::deque<SInFlight> m_queue;
    std::vector<std::pair<int, std::string>> m_sent;
    Tap m_tap;
};
