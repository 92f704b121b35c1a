#include "lobby/irc_reconn.h"

#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/system_helpers.h"
#include "lobby/irc_socket.h"

namespace XQ {

IIrcReconn& GetIrcReconn() {
    static CNullIrcReconn null;
    ChatSocketWatcher* installed = GetSocketWatcher();
    return installed ? *installed : null;
}

void CNullIrcReconn::Enable(bool enable) {
    Log(6) << "CNIR: reconnection " << (enable ? "on" : "off") << std::endl;
}

void CNullIrcReconn::ConnectionLost(CIrcSocket& source) {
    Log(4) << "CNIR: connection lost (state " << ChatStateName(source.State())
           << "); no reconnection driver" << std::endl;
}

void CNullIrcReconn::SocketError(CIrcSocket& source, const std::string& where, unsigned code) {
    ReportSocketError("Socket error in " + where, code, 4);
    Log(5) << "  was " << ChatStateName(source.State()) << std::endl;
}

void CNullIrcReconn::SendError(CIrcSocket& source, const std::string& line, unsigned code) {
    ReportSocketError("Send", code, 4);
    Log(5) << "\twas " << ChatStateName(source.State()) << ": " << line << std::endl;
}

void CNullIrcReconn::IrcError(CIrcSocket&, const std::string& where, const std::string& line) {
    Log(5) << "IRC error: " << where << " " << line << std::endl;
}

} // namespace XQ
