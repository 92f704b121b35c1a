#pragma once
// What every chat socket reports to: lost connections, socket errors, send
// errors and server errors. The lobby's reconnection driver implements it;
// the process-wide one is installed with SetSocketWatcher
// (foundation/name_tables.h).
#include <string>

namespace XQ {
class CIrcSocket;
struct SIrcAccount;
} // namespace XQ

class ChatSocketWatcher {
public:
    virtual ~ChatSocketWatcher() = default;
    virtual void Enable(bool enable) = 0;
    virtual void ConnectionLost(XQ::CIrcSocket& source) = 0;
    virtual void SocketError(XQ::CIrcSocket& source, const std::string& where, unsigned code) = 0;
    virtual void SendError(XQ::CIrcSocket& source, const std::string& line, unsigned code) = 0;
    virtual void IrcError(XQ::CIrcSocket& source, const std::string& where,
                          const std::string& line) = 0;
    // The socket is being destroyed: a watcher that remembers it forgets it.
    virtual void SourceGone(XQ::CIrcSocket& source) {}
};
