/*
 * Wraps the dispatcher for the lobby, so its connection state lives in the dispatcher and not
 * here. Connect comes first: it needs a readable server configuration and a connection, and then
 * sets up delivery and reconnection before asking for the realm list. Close tells the owner once
 * the connection is down.
 */
#include "lobby/lobby_socket.h"

#include "carddata/server_host_pool.h"
#include "foundation/word_map.h"
#include "lobby/irc_reconn.h"

namespace XQ {

namespace {
const char* LobbySocketNoun() {
    static const std::string noun = "lobby socket";
    return noun.c_str();
}
// The host kind of the lobby's chat servers.
constexpr int kLobbyHostKind = 4;
} // namespace

CLobbySocket::CLobbySocket(ILobbySocket& owner, IDispatcher* dispatcher)
    : CLogNoun(LobbySocketNoun()), m_owner(owner), m_dispatcher(dispatcher) {}

CLobbySocket::~CLobbySocket() = default;

IDispatcher& CLobbySocket::Dispatcher() const {
    return m_dispatcher ? *m_dispatcher : GetDispatcher();
}

bool CLobbySocket::Connect(const SIrcAccount& account) {
    if (!GetServerHostPool().ReadAnyConfig()) return false;
    IDispatcher& d = Dispatcher();
    // A dispatcher already on line skips the logon and its connection is reused; otherwise any
    // result but 0 is a failure.
    if (!d.IsOnline() && d.OpenByKind(account, kLobbyHostKind, std::string()) != 0) {
        Log(2) << "Lobby: no lobby server answered: " << d.LastError() << std::endl;
        return false;
    }
    d.SetDeliveryPolicy(1);
    GetIrcReconn().Enable(true);
    SendRaw("LIST");
    return true;
}

bool CLobbySocket::Close() {
    IDispatcher& d = Dispatcher();
    if (!d.IsOnline()) return false;
    const bool closed = d.Close();
    // The owner hears of the closing only when the dispatcher confirms it; when already off line,
    // Close returns false without a call.
    if (closed) m_owner.SocketClosed();
    return closed;
}

void CLobbySocket::LeaveChannel() {
    Dispatcher().PartGameChannel();
}

bool CLobbySocket::SendRaw(const std::string& text) {
    return Dispatcher().SendRaw(text);
}

bool CLobbySocket::Brag(const std::string& target, const std::string& text) {
    return Dispatcher().Brag(target, text);
}

bool CLobbySocket::SendPrivate(const std::string& target, const std::string& keyword,
                               const std::string& text, SWordMap* map) {
    SWordMap& codec = map ? *map : GetUnderscoreSpaceCodec();
    return Dispatcher().SendPrivMsg(target, keyword, codec.Apply(text));
}

} // namespace XQ
