#pragma once
// The process-wide hub between the chat-server connection and everything
// that talks over it: the lobby, the game agents and the reconnection
// agent register handlers for numeric replies, commands, private-message
// keywords and game-message types; the dispatcher owns the connection (a
// source it releases, never deletes) and the game-message framing.
//
// The client's start-up installs it for GetDispatcher (InstallIrcDispatcher).
#include <map>
#include <memory>
#include <string>

#include "chat/chat_lines.h"
#include "chat/game_dispatch.h"
#include "chat/gmsg_framing.h"
#include "lobby/irc_socket.h"

namespace XQ {

class CIrcDispatcher : public CGameDispatcher, public IIrcSink, public JDispAgent {
public:
    CIrcDispatcher();
    ~CIrcDispatcher() override;

    // --- IDispatcher
    bool RegisterNick(const std::string& command, IDispAgent* agent, MsgHandler handler) override;
    const char* SessionKey() const override;
    bool PeerAddress(std::string& host, int& port) const override;
    std::string LastError() const override;
    bool IsOnline() const override;
    bool Close() override;
    int Open(const ServerAddress& address, const SIrcAccount& account) override;
    int OpenByKind(const SIrcAccount& account, int hostKind,
                   const std::string& configuration) override;
    int Reregister() override;
    void SetGameChannel(const std::string& name) override;
    bool RejoinGameChannel() override;
    bool JoinGameChannel(const std::string& name) override;
    bool PartGameChannel() override;
    bool Quit() override;
    int ResendUnacknowledged(const QVStringList& fromPeer) override;
    bool SendRaw(const std::string& text) override;
    void SetDeliveryPolicy(int policy) override;
    bool Brag(const std::string& target, const std::string& text) override;
    bool SendPrivMsg(const std::string& target, const std::string& keyword,
                     const std::string& arguments) override;
    bool SendGameTo(const QVStringList& message, const std::string& target, int mode) override;
    void DeliverAs(const std::string& nick, const QVStringList& message) override;
    // Resends buffered chunks from that sequence number; how many went out.
    int ResendFrom(int seq);

    // --- IIrcSink
    void OnIrcLine(const CIrcMessage& line) override;
    void OnRegisteredAgain() override;

    // The game-message framing, and the connection (tests).
    CGmsgManager& Manager() { return *m_manager; }
    CIrcSource* Source() const { return m_source; }
    // The room of a chunk's text on the game channel.
    int ChunkCapacity() const;

private:
    void RoutePrivLine(const CIrcMessage& line); // PRIVMSG and GMSG
    void ReadChunk(const CIrcPrivMsg& message);  // keyword "G"
    bool SendChunk(const CIrcPrivMsg& record);

    CIrcSource* m_source = nullptr; // released, never deleted here
    std::unique_ptr<CGmsgManager> m_manager;
};

// The dispatcher made at start-up, installed for GetDispatcher.
CIrcDispatcher& InstallIrcDispatcher();

} // namespace XQ
