#pragma once
// The socket watcher: every chat socket reports lost connections, socket
// errors, send errors and server errors to it, and it decides whether to
// reconnect. A plain CCommIrcReconn is the process-wide watcher from start-up
// (GetIrcReconn answers it while none is installed); the main frame later
// installs its reconnect dialog, derived from it, with SetSocketWatcher
// (foundation/name_tables.h).
#include <string>

#include "chat/socket_watcher.h"

namespace XQ {

using IIrcReconn = ::ChatSocketWatcher;

// The window message that a lost connection posts to the main window.
inline constexpr int kWmIrcConnectionLost = 7024;

// The installed watcher, else the process-wide plain driver.
IIrcReconn& GetIrcReconn();
// A socket is going away: every driver that remembers it, installed or not,
// forgets it.
void ForgetIrcSource(CIrcSocket& source);

// Turns a lost connection into one reconnection run: ConnectionLost posts
// 7024 once (while enabled and no source is pending); the handler of 7024
// calls RunReconnect, which retries about once a second, pumping events,
// until the source is back on line.
class CCommIrcReconn : public IIrcReconn {
public:
    CCommIrcReconn();
    CCommIrcReconn(const CCommIrcReconn&) = delete;
    CCommIrcReconn& operator=(const CCommIrcReconn&) = delete;

    void Enable(bool enable) override;
    void ConnectionLost(CIrcSocket& source) override;
    void SocketError(CIrcSocket& source, const std::string& where, unsigned code) override;
    void SendError(CIrcSocket& source, const std::string& line, unsigned code) override;
    void IrcError(CIrcSocket& source, const std::string& where, const std::string& line) override;
    void SourceGone(CIrcSocket& source) override;
    ~CCommIrcReconn() override;
    // One attempt is about to start.
    virtual void Tick();
    // 1 when no source is pending, else the last attempt's result (0 on line).
    virtual int RunReconnect();

    bool IsEnabled() const { return m_enabled != 0; }
    CIrcSocket* PendingSource() const { return m_pending; }
    bool IsRunning() const { return m_running; }

    // "login [user name:tag line]", as "Connecting as ..." names the account.
    static std::string DescribeAccount(const SIrcAccount& account);

private:
    int m_enabled = 0;
    CIrcSocket* m_pending = nullptr;
    bool m_running = false;
};

} // namespace XQ
