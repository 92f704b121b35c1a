/*
 * Receives the peer-reconnection messages 990 to 995 and passes most of them on to the object
 * behind GetDispReconn. It also runs the closing handshake: 992 is answered with a resend and 993,
 * 993 with a resend and 994, and 994 ends it. A single static agent does this for the process, and
 * DispatcherChanged moves its registrations when the dispatcher in use changes.
 */
#include "chat/reconn_agent.h"

#include <cstdlib>

#include "chat/disp_reconn.h"
#include "foundation/logstream.h"
#include "foundation/string_list.h"
#include "foundation/word_map.h"

namespace XQ {

namespace {

CReconnAgent* g_agent = nullptr;

// The table is built on the first call, so it is ready when the static agent's constructor
// registers during start-up.
std::span<const SDispRegGmsg> Table() {
    static const SDispRegGmsg table[] = {
        {990, AsGmsgHandler(&CReconnAgent::OnPeerLost)},
        {991, AsGmsgHandler(&CReconnAgent::OnWaitExpired)},
        {992, AsGmsgHandler(&CReconnAgent::OnPeerBack)},
        {993, AsGmsgHandler(&CReconnAgent::OnPeerAnswer)},
        {994, AsGmsgHandler(&CReconnAgent::OnLastStep)},
        {995, AsGmsgHandler(&CReconnAgent::OnGameOver)},
    };
    return table;
}

void SendBare(IDispatcher& dispatcher, int type) {
    dispatcher.SendGame(QVStringList(type), kSendOnly);
}

// Made among the static objects; SetDispatcher refers to this file, so it
// is always linked in.
CReconnAgent g_runAgent;

} // namespace

CReconnAgent::CReconnAgent() {
    // The first agent made becomes the instance; one made while it lives registers nothing and
    // gets no messages.
    if (!g_agent) g_agent = this;
    if (g_agent == this) Rehome(nullptr);
}

CReconnAgent::~CReconnAgent() {
    if (g_agent == this) g_agent = nullptr;
}

CReconnAgent* CReconnAgent::Instance() {
    return g_agent;
}

void CReconnAgent::DispatcherChanged(IDispatcher* going) {
    if (g_agent) g_agent->Rehome(going);
}

// A non-null going names the dispatcher being withdrawn; an agent registered elsewhere has nothing
// to do. A null going means registering afresh with the one in use.
void CReconnAgent::Rehome(IDispatcher* going) {
    if (going && m_with != going) return;
    UnregisterGmsgs();
    m_with = nullptr;
    IDispatcher& now = GetDispatcher();
    // If the withdrawn dispatcher is still the current one, the agent stays unregistered, with
    // m_with null, until a later call finds another.
    if (&now == going) return;
    RegisterGmsgs(Table());
    m_with = &now;
}

bool CReconnAgent::ReadPeerLost(const QVStringList& message, std::string& login, int& seconds) {
    if (message.IsEmpty()) return false;
    const std::string& line = message.GetAt(0);
    std::size_t star = line.find('*');
    if (star == std::string::npos) return false;
    login = GetPlusSpaceCodec().ApplyReverse(line.substr(0, star));
    // "kim*30" gives "kim" and 30. atoi yields 0 where no number follows, so "kim*" is accepted
    // with 0 seconds.
    seconds = std::atoi(line.c_str() + star + 1);
    return true;
}

void CReconnAgent::OnPeerLost(const QVStringList& message, int) {
    std::string login;
    int seconds = 0;
    if (!ReadPeerLost(message, login, seconds)) {
        Log(2) << "Reconnection: malformed peer-lost notice ignored" << std::endl;
        return;
    }
    GetDispReconn().PeerLost(login, seconds);
}

void CReconnAgent::OnWaitExpired(const QVStringList&, int) {
    GetDispReconn().WaitExpired();
}

void CReconnAgent::OnPeerBack(const QVStringList& message, int) {
    Log(5) << "Reconnection: received 992, the peer's mark " << message.GetMax() << std::endl;
    GetDispReconn().PeerBack();
    // The received message is handed over because it carries the peer's mark. Resending comes
    // before the 993, so the missed messages are sent ahead of the answer.
    Dispatcher().ResendUnacknowledged(message);
    SendBare(Dispatcher(), 993);
}

void CReconnAgent::OnPeerAnswer(const QVStringList& message, int) {
    Log(5) << "Reconnection: received 993, the peer's mark " << message.GetMax() << std::endl;
    Dispatcher().ResendUnacknowledged(message);
    SendBare(Dispatcher(), 994);
}

void CReconnAgent::OnLastStep(const QVStringList&, int) {
    Log(5) << "Reconnection: received 994" << std::endl;
}

void CReconnAgent::OnGameOver(const QVStringList&, int) {
    GetDispReconn().GameOver();
}

} // namespace XQ
