#include "lobby/irc_reconn.h"

#include <set>

#include "chat/irc_logon.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/system_helpers.h"
#include "lobby/irc_socket.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"

namespace XQ {

IIrcReconn& GetIrcReconn() {
    // The plain driver is installed as the watcher whenever none is, so
    // that code which reaches the watcher through the foundation (the notice
    // parser) reaches it too.
    static CCommIrcReconn plain;
    if (!GetSocketWatcher()) SetSocketWatcher(&plain);
    return *GetSocketWatcher();
}

namespace {
// Every driver alive, so that a socket's end reaches them all.
std::set<CCommIrcReconn*>& Drivers() {
    static std::set<CCommIrcReconn*> drivers;
    return drivers;
}
} // namespace

void ForgetIrcSource(CIrcSocket& source) {
    ChatSocketWatcher* installed = GetSocketWatcher();
    bool told = false;
    for (CCommIrcReconn* d : Drivers()) {
        d->SourceGone(source);
        told = told || d == installed;
    }
    if (installed && !told) installed->SourceGone(source);
}

CCommIrcReconn::CCommIrcReconn() {
    Drivers().insert(this);
}

CCommIrcReconn::~CCommIrcReconn() {
    Drivers().erase(this);
}

void CCommIrcReconn::Enable(bool enable) {
    m_enabled = enable ? 1 : 0;
    Log(6) << "CCIR: reconnection " << (enable ? "on" : "off") << std::endl;
}

void CCommIrcReconn::ConnectionLost(CIrcSocket& source) {
    if (!m_enabled || m_pending) return;
    m_pending = &source;
    Log(5) << "CCIR: connection lost (state " << ChatStateName(source.State()) << "); posting "
           << kWmIrcConnectionLost << std::endl;
    if (!qvplatform::PostMainWindowMessage(kWmIrcConnectionLost))
        Log(2) << "CCIR: no main window to tell of the lost connection" << std::endl;
}

void CCommIrcReconn::SocketError(CIrcSocket& source, const std::string& where, unsigned code) {
    ReportSocketError("Socket error in " + where, code, 4);
    Log(5) << "  was " << ChatStateName(source.State()) << std::endl;
}

void CCommIrcReconn::SendError(CIrcSocket& source, const std::string& line, unsigned code) {
    ReportSocketError("Send", code, 4);
    Log(5) << "\twas " << ChatStateName(source.State()) << ": " << line << std::endl;
}

void CCommIrcReconn::IrcError(CIrcSocket&, const std::string& where, const std::string& line) {
    Log(5) << "IRC error: " << where << " " << line << std::endl;
}

void CCommIrcReconn::SourceGone(CIrcSocket& source) {
    if (m_pending == &source) {
        Log(5) << "CCIR: the pending source is gone" << std::endl;
        m_pending = nullptr;
    }
}

void CCommIrcReconn::Tick() {
    Log(5) << "CCIR: reconnect tick" << std::endl;
}

int CCommIrcReconn::RunReconnect() {
    if (!m_pending) return 1;
    if (m_running) return 1; // a run is under way further up the stack
    m_running = true;
    int result = 1;
    while (m_pending) {
        Tick();
        result = m_pending->RI();
        if (result == 0) break;
        // About a second, with events flowing (the socket's own among them).
        qvplatform::WaitPumpingMs(qvplatform::ScaledMs(1000));
    }
    m_pending = nullptr;
    m_running = false;
    return result;
}

std::string CCommIrcReconn::DescribeAccount(const SIrcAccount& account) {
    return account.login + " [" + account.userName + ":" + account.tagLine + "]";
}

} // namespace XQ
