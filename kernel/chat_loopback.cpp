/*
 * Plays the chat server for two endpoints in one process. A line that a side transmits is
 * recorded, parsed and, for JOIN, PART and QUIT, applied to the shared member table. The resulting
 * server lines pass through the tap into one queue, and Pump routes them from there to the
 * endpoints, so no reply arrives before Pump runs.
 */
#include "kernel/chat_loopback.h"

#include <optional>

#include "foundation/logstream.h"
#include "kernel/iface/game_context.h"

namespace {
std::string Prefix(const std::string& nick) {
    return ":" + nick + "!" + nick + "@loopback ";
}
} // namespace

bool CChatLoopback::CEndpoint::Transmit(const std::string& line) {
    m_link.m_sent.emplace_back(m_side, line);
    const std::string& nick = OwnNick();
    // As the server reads it: from this side's nick.
    XQ::CIrcMessage m = XQ::ParseIrcLine(Prefix(nick) + line);
    if (m.Command() == "JOIN") {
        std::string channel = m.Channel();
        // A repeated JOIN gets neither an echo nor a second names reply.
        if (m_link.IsMember(nick, channel)) return true;
        // Inserted before the broadcast, so the joiner hears its own JOIN and appears in the names
        // list.
        m_link.m_members[channel].insert(nick);
        m_link.ToMembers(channel, Prefix(nick) + "JOIN " + channel);
        std::string names;
        for (const std::string& member : m_link.m_members[channel])
            names += (names.empty() ? "" : " ") + member;
        m_link.Send(m_side, ":loopback 353 " + nick + " = " + channel + " :" + names);
    } else if (m.Command() == "PART") {
        std::string channel = m.Channel();
        if (!m_link.IsMember(nick, channel)) return true;
        // Sent before the erase, so the leaving side still receives its own PART.
        m_link.ToMembers(channel, Prefix(nick) + "PART " + channel);
        m_link.m_members[channel].erase(nick);
    } else if (m.Command() == "QUIT") {
        m_link.Quit(nick);
    }
    return true;
}

CChatLoopback::CChatLoopback(std::string redNick, std::string blueNick) {
    for (int side = 0; side < 2; ++side)
        m_endpoints[side] = std::make_unique<CEndpoint>(*this, side);
    m_endpoints[0]->SetOwnNick(std::move(redNick));
    m_endpoints[1]->SetOwnNick(std::move(blueNick));
}

CChatLoopback::~CChatLoopback() = default;

// Gives -1 for a nick that entered through Join and belongs to neither endpoint; callers then
// queue nothing for it.
int CChatLoopback::SideOf(const std::string& nick) const {
    for (int side = 0; side < 2; ++side)
        if (m_endpoints[side]->OwnNick() == nick) return side;
    return -1;
}

bool CChatLoopback::IsMember(const std::string& nick, const std::string& channel) const {
    // Uses find, because operator[] would create an empty channel just by asking.
    auto it = m_members.find(channel);
    return it != m_members.end() && it->second.count(nick) != 0;
}

void CChatLoopback::Send(int side, const std::string& line) {
    // Each receiver gets its own copy, so a change made by the tap affects that side alone.
    std::string text = line;
    if (m_tap && !m_tap(side, text)) return;
    m_queue.push_back({side, std::move(text)});
}

void CChatLoopback::ToMembers(const std::string& channel, const std::string& line) {
    for (const std::string& member : m_members[channel]) {
        int side = SideOf(member);
        if (side >= 0) Send(side, line);
    }
}

void CChatLoopback::Join(const std::string& nick, const std::string& channel) {
    if (IsMember(nick, channel)) return;
    m_members[channel].insert(nick);
    ToMembers(channel, Prefix(nick) + "JOIN " + channel);
}

void CChatLoopback::Part(const std::string& nick, const std::string& channel) {
    if (!IsMember(nick, channel)) return;
    ToMembers(channel, Prefix(nick) + "PART " + channel);
    m_members[channel].erase(nick);
}

void CChatLoopback::Quit(const std::string& nick) {
    // Everyone who shares a channel with the nick hears it once.
    std::set<int> told;
    // The told set spans all channels: if red and blue share two, blue's side is inserted at the
    // first and refused at the second, so one QUIT is sent.
    for (auto& [channel, members] : m_members) {
        if (!members.count(nick)) continue;
        for (const std::string& member : members) {
            int side = SideOf(member);
            if (side >= 0 && member != nick && told.insert(side).second)
                Send(side, Prefix(nick) + "QUIT :Quit");
        }
        // Erased after the inner loop, which is still iterating over this set.
        members.erase(nick);
    }
}

void CChatLoopback::Welcome(int side) {
    Send(side & 1, ":loopback 001 " + Endpoint(side).OwnNick() + " :Welcome");
}

int CChatLoopback::Pump(int max) {
    int delivered = 0;
    while (!m_queue.empty() && (max < 0 || delivered < max)) {
        // Taken off the queue before routing, because a handler may transmit and so push new lines
        // while this one is being delivered.
        SInFlight item = std::move(m_queue.front());
        m_queue.pop_front();
        ++delivered;
        CGameContext* game = m_games[item.to];
        std::optional<SGameSentry> scope;
        if (game) scope.emplace(*game);
        Endpoint(item.to).Route(XQ::ParseIrcLine(item.line));
    }
    return delivered;
}
