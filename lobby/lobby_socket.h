#pragma once
// The lobby's thin access to the process-wide dispatcher: it opens the
// chat connection for the lobby (held lines delivered at once, reconnection
// on), asks for the realm list, and sends raw lines, brags and private
// messages.
#include <string>

#include "chat/game_dispatch.h"
#include "chat/irc_logon.h"
#include "foundation/logstream.h"

class SWordMap;

namespace XQ {

class ILobbySocket {
public:
    virtual ~ILobbySocket() = default;
    virtual void SocketClosed() = 0;
};

class CLobbySocket : public CLogNoun {
public:
    // Null dispatcher: the one in use at each call.
    explicit CLobbySocket(ILobbySocket& owner, IDispatcher* dispatcher = nullptr);
    ~CLobbySocket() override;

    // Reads the server configuration when not yet read, logs on to a lobby
    // server (host kind 4) when not on line, sets hold mode 1, enables
    // reconnection and sends "LIST". False when no server answered.
    bool Connect(const SIrcAccount& account);
    bool Close();
    void LeaveChannel();
    bool RequestPlaceList() { return SendRaw("LIST"); }
    bool SendRaw(const std::string& text);
    bool Brag(const std::string& target, const std::string& text);
    // The text escaped with the word map (the underscore-space map when
    // none is given), sent unscrambled.
    bool SendPrivate(const std::string& target, const std::string& keyword,
                     const std::string& text, SWordMap* map = nullptr);

    IDispatcher& Dispatcher() const;

private:
    ILobbySocket& m_owner;
    IDispatcher* m_dispatcher;
};

} // namespace XQ
