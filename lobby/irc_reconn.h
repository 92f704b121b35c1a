#pragma once
// The socket watcher: every chat socket reports lost connections, socket
// errors, send errors and server errors to it, and it decides whether to
// reconnect. The shell installs its reconnection driver with
// SetSocketWatcher (foundation/name_tables.h); until then a null driver only
// logs.
#include <string>

namespace XQ {
class CIrcSocket;
}

class ChatSocketWatcher {
public:
    virtual ~ChatSocketWatcher() = default;
    virtual void Enable(bool enable) = 0;
    virtual void ConnectionLost(XQ::CIrcSocket& source) = 0;
    virtual void SocketError(XQ::CIrcSocket& source, const std::string& where, unsigned code) = 0;
    virtual void SendError(XQ::CIrcSocket& source, const std::string& line, unsigned code) = 0;
    virtual void IrcError(XQ::CIrcSocket& source, const std::string& where,
                          const std::string& line) = 0;
};

namespace XQ {

using IIrcReconn = ::ChatSocketWatcher;

// The installed watcher, else the null driver.
IIrcReconn& GetIrcReconn();

// Logs every report and reconnects nothing.
class CNullIrcReconn : public IIrcReconn {
public:
    void Enable(bool enable) override;
    void ConnectionLost(CIrcSocket& source) override;
    void SocketError(CIrcSocket& source, const std::string& where, unsigned code) override;
    void SendError(CIrcSocket& source, const std::string& line, unsigned code) override;
    void IrcError(CIrcSocket& source, const std::string& where, const std::string& line) override;
};

} // namespace XQ
