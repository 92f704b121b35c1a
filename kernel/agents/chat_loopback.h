#pragma once
// The chat-server lines of two games in one process, on the endpoints of a
// CGameLoopback (one dispatcher per side carries both the game messages and
// the lines). The loopback keeps who is in which channel, and a JOIN, PART
// or QUIT reaches the other members as the chat server would send it (the
// joiner also gets the names reply, numeric 353). Raw lines the sides send
// are kept for tests. Lines travel when Pump runs, each delivered inside
// its receiving game's scope.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chat/chat_lines.h"
#include "kernel/agents/game_loopback.h"

class CGameContext;

class CChatLoopback {
public:
    // Attaches itself to the game loopback, whose endpoints' nicks it uses.
    explicit CChatLoopback(CGameLoopback& games);
    ~CChatLoopback();
    CChatLoopback(const CChatLoopback&) = delete;
    CChatLoopback& operator=(const CChatLoopback&) = delete;

    // 0 red, 1 blue: the game loopback's endpoint.
    CGameLoopback::CEndpoint& Endpoint(int side) { return m_games->Endpoint(side); }
    void SetContext(int side, CGameContext* game) { m_contexts[side & 1] = game; }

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
    friend class CGameLoopback;
    struct SInFlight {
        int to;
        std::string line;
    };
    // A line from a side, as the server reads it.
    bool Transmit(int side, const std::string& line);
    void Send(int side, const std::string& line);
    void ToMembers(const std::string& channel, const std::string& line);
    int SideOf(const std::string& nick) const;
    const std::string& NickOf(int side) const { return m_games->Endpoint(side).OwnNick(); }

    CGameLoopback* m_games;
    CGameContext* m_contexts[2] = {nullptr, nullptr};
    std::map<std::string, std::set<std::string>> m_members; // channel -> nicks
    std::deque<SInFlight> m_queue;
    std::vector<std::pair<int, std::string>> m_sent;
    Tap m_tap;
};
