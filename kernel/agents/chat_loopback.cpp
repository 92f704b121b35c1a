/*
 * Plays the chat server between two sides. Transmit records a side's line and acts on JOIN, PART
 * and QUIT by updating channel membership and queueing the lines the sides would hear; Join, Part
 * and Quit do much the same for a given nick. Queued lines wait until Pump takes them in order and
 * routes each to its side's endpoint.
 */
#include "kernel/agents/chat_loopback.h"

#include <optional>

#include "foundation/logstream.h"
#include "interfaces/game_context.h"

namespace {
std::string Prefix(const std::string& nick) {
    return ":" + nick + "!" + nick + "@loopback ";
}
} // namespace

bool CChatLoopback::Transmit(int side, const std::string& line) {
    m_sent.emplace_back(side, line);
    const std::string nick = NickOf(side);
    // As the server reads it: from this side's nick.
    XQ::CIrcMessage m = XQ::ParseIrcLine(Prefix(nick) + line);
    if (m.Command() == "JOIN") {
        std::string channel = m.Channel();
        if (IsMember(nick, channel)) return true;
        m_members[channel].insert(nick);
        // The nick is already a member here, so the joiner hears its own JOIN, and the names list
        // follows it in the queue.
        ToMembers(channel, Prefix(nick) + "JOIN " + channel);
        std::string names;
        for (const std::string& member : m_members[channel])
            names += (names.empty() ? "" : " ") + member;
        Send(side, ":loopback 353 " + nick + " = " + channel + " :" + names);
    } else if (m.Command() == "PART") {
        std::string channel = m.Channel();
        if (!IsMember(nick, channel)) return true;
        ToMembers(channel, Prefix(nick) + "PART " + channel);
        m_members[channel].erase(nick);
    } else if (m.Command() == "QUIT") {
        Quit(nick);
    }
    return true;
}

CChatLoopback::CChatLoopback(CGameLoopback& games) : m_games(&games) {
    games.m_chat = this;
}

CChatLoopback::~CChatLoopback() {
    if (m_games) m_games->m_chat = nullptr;
}

int CChatLoopback::SideOf(const std::string& nick) const {
    for (int side = 0; side < 2; ++side)
        if (NickOf(side) == nick) return side;
    return -1;
}

bool CChatLoopback::IsMember(const std::string& nick, const std::string& channel) const {
    auto it = m_members.find(channel);
    return it != m_members.end() && it->second.count(nick) != 0;
}

void CChatLoopback::Send(int side, const std::string& line) {
    std::string text = line;
    if (m_tap && !m_tap(side, text)) return;
    m_queue.push_back({side, std::move(text)});
}

void CChatLoopback::ToMembers(const std::string& channel, const std::string& line) {
    for (const std::string& member : m_members[channel]) {
        // A member nick that belongs to neither side gives -1 and gets no line, though it stays in
        // the channel.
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
    // Sent before the erase, so the leaving nick hears its own PART.
    ToMembers(channel, Prefix(nick) + "PART " + channel);
    m_members[channel].erase(nick);
}

void CChatLoopback::Quit(const std::string& nick) {
    // Everyone who shares a channel with the nick hears it once.
    std::set<int> told;
    for (auto& [channel, members] : m_members) {
        if (!members.count(nick)) continue;
        for (const std::string& member : members) {
            int side = SideOf(member);
            // With both sides in two shared channels, the second pass finds the side in `told`, so
            // one QUIT is queued, not two.
            if (side >= 0 && member != nick && told.insert(side).second)
                Send(side, Prefix(nick) + "QUIT :Quit");
        }
        members.erase(nick);
    }
}

void CChatLoopback::Welcome(int side) {
    Send(side & 1, ":loopback 001 " + NickOf(side & 1) + " :Welcome");
}

int CChatLoopback::Pump(int max) {
    int delivered = 0;
    while (!m_queue.empty() && (max < 0 || delivered < max)) {
        // Taken off first, since routing may queue more lines; those count in the same call, up to
        // `max`, and a negative `max` runs until the queue is empty.
        SInFlight item = std::move(m_queue.front());
        m_queue.pop_front();
        ++delivered;
        CGameContext* game = m_contexts[item.to];
        // Optional so that the sentry outlives the `if` and lasts through RouteLine; a side
        // without a context gets none.
        std::optional<SGameSentry> scope;
        if (game) scope.emplace(*game);
        Endpoint(item.to).RouteLine(XQ::ParseIrcLine(item.line));
    }
    return delivered;
}
