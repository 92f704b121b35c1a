/*
 * Joins two dispatcher endpoints through one queue. Transmit turns a target name into a receiver,
 * Queue applies the cut, the tap and the record of sent messages, and nothing arrives until Pump
 * takes it out. DeliverAs skips the queue and hands its message to the endpoint directly.
 */
#include "kernel/agents/game_loopback.h"

#include <optional>

#include "chat/gmsg_framing.h"
#include "chat/irc_message.h"
#include "foundation/logstream.h"
#include "foundation/record_line.h"
#include "interfaces/game_context.h"
#include "kernel/agents/chat_loopback.h"

bool CGameLoopback::CEndpoint::IsOnline() const {
    return m_link.m_chat && m_online;
}

bool CGameLoopback::CEndpoint::TransmitLine(const std::string& line) {
    return m_link.m_chat && m_link.m_chat->Transmit(m_side, line);
}

void CGameLoopback::CEndpoint::DeliverAs(const std::string& nick, const QVStringList& message) {
    if (m_logged) {
        if (message.GetGmsgType() != 0)
            XQ::LogGameChunks(message, GameChannel(), nick, XQ::kIrcLineLimit);
        else if (!message.IsEmpty())
            WriteRecordLine(XQ::SCioIrcParse(nick, XQ::StripLineBreaks(message.GetAt(0))), 5);
    }
    // Needs the qualified name: a plain call would enter this override again.
    CGameDispatcher::DeliverAs(nick, message);
}

bool CGameLoopback::CEndpoint::Transmit(const QVStringList& message, const std::string& target) {
    if (m_logged) XQ::LogGameChunks(message, target, "", XQ::kIrcLineLimit);
    const CEndpoint& peer = m_link.Endpoint(1 - m_side);
    SInFlight item{OwnNick(), target, -2, message};
    if (target == GameChannel()) {
        // The channel: the peer and the server both see it (the message is
        // only copied for a server, a tap or the record to look at).
        const bool seen = m_link.m_server || m_link.m_tap || m_link.m_keepSent;
        // The server's copy is queued ahead of the peer's, and each counts as a delivery: after
        // one channel send, Pump(1) reaches only the server. A server script must be set before
        // the send, or its copy is an empty list.
        bool sent = m_link.Queue(SInFlight{OwnNick(), target, -1, seen ? message : QVStringList()});
        item.to = peer.Side();
        return m_link.Queue(std::move(item)) && sent;
    }
    if (target == peer.OwnNick()) {
        item.to = peer.Side();
        return m_link.Queue(std::move(item));
    }
    if (target == XQ::GameServerNick()) {
        item.to = -1;
        return m_link.Queue(std::move(item));
    }
    Log(2) << "Loopback: no party \"" << target << "\"" << std::endl;
    return false;
}

CGameLoopback::CGameLoopback(std::string redNick, std::string blueNick, std::string channel) {
    for (int side = 0; side < 2; ++side) {
        m_endpoints[side] = std::make_unique<CEndpoint>(*this, side);
        m_endpoints[side]->SetGameChannel(channel);
    }
    m_endpoints[0]->SetNicks(redNick, blueNick);
    m_endpoints[1]->SetNicks(blueNick, redNick);
}

CGameLoopback::~CGameLoopback() {
    // The chat loopback may outlive this object; its Endpoint dereferences this pointer, so it
    // must not be called afterwards.
    if (m_chat) m_chat->m_games = nullptr;
}

bool CGameLoopback::Queue(SInFlight item) {
    if (!m_connected) return false;
    // A dropped message still answers true, so the sender cannot tell it was lost. The tap runs
    // before the record, which therefore holds messages as changed and omits dropped ones.
    if (m_tap && !m_tap(item)) return true;
    if (m_keepSent) m_sent.push_back(item);
    m_queue.push_back(std::move(item));
    return true;
}

void CGameLoopback::ServerSend(const QVStringList& message, int side) {
    for (int s = 0; s < 2; ++s)
        if (side < 0 || side == s)
            Queue(SInFlight{XQ::GameServerNick(), Endpoint(s).GameChannel(), s, message});
}

int CGameLoopback::Pump(int max) {
    int delivered = 0;
    while (!m_queue.empty() && (max < 0 || delivered < max)) {
        // Taken off the queue before delivery, so that a handler that calls Pump itself does not
        // deliver the same message again.
        SInFlight item = std::move(m_queue.front());
        m_queue.pop_front();
        ++delivered;
        if (item.to < 0) {
            if (m_server) m_server(item);
            continue;
        }
        CGameContext* game = m_games[item.to];
        // Declared outside the if so that the scope lasts through the logging and ReceiveFrom, and
        // closes before the next message, which may be for the other game.
        std::optional<SGameSentry> scope;
        if (game) scope.emplace(*game);
        CEndpoint& to = Endpoint(item.to);
        if (to.IsLogged()) XQ::LogGameChunks(item.message, item.target, item.sender, XQ::kIrcLineLimit);
        to.ReceiveFrom(item.sender, item.message);
    }
    return delivered;
}
