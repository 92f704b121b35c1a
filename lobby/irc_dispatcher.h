#pragma once
// The process-wide hub between the chat-server connection and everything
// that talks over it: the lobby, the game agents and the reconnection
// agent register handlers for numeric replies, commands, private-message
// keywords and game-message types; the dispatcher owns the connection (a
// source it releases, never deletes) and the game-message framing.
//
// It serves both faces the kernel's agents use: IDispatcher (game messages
// and the whole connection) and IChatDispatch (chat lines). The client's
// start-up installs it for both accessors (InstallIrcDispatcher).
#include <map>
#include <memory>
#include <string>

#include "kernel/iface/chat_dispatch.h"
#include "kernel/iface/game_dispatch.h"
#include "lobby/core/gmsg_framing.h"
#include "lobby/irc_socket.h"

namespace XQ {

class CIrcDispatcher : public CGameDispatcher,
                       public IChatDispatch,
                       public IIrcSink,
                       public JDispAgent {
public:
    CIrcDispatcher();
    ~CIrcDispatcher() override;

    // --- IDispatcher
    bool RegisterServ(int numeric, IDispAgent* agent, MsgHandler handler) override;
    bool RegisterNick(const std::string& command, IDispAgent* agent, MsgHandler handler) override;
    const char* SessionKey() const override;
    bool PeerAddress(std::string& host, int& port) const override;
    const std::string& GameChannel() const override { return CGameDispatcher::GameChannel(); }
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

    // --- IChatDispatch (the kernel's chat agents)
    const std::string& OwnNick() const override { return CGameDispatcher::OwnNick(); }
    int RegisterServ(int numeric, IrcHandler handler) override;
    int RegisterNick(const std::string& command, IrcHandler handler) override;
    void Unregister(int token) override;
    // A raw line routed as if that nick had sent it; nothing is sent.
    void DeliverAs(const std::string& nick, const std::string& line) override;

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
    void Route(const CIrcMessage& line);
    bool SendChunk(const CIrcPrivMsg& record);

    struct SChatEntry {
        int token;
        bool numeric;
        int number;
        std::string command;
        IrcHandler handler;
    };
    CIrcSource* m_source = nullptr; // released, never deleted here
    std::unique_ptr<CGmsgManager> m_manager;
    std::vector<SChatEntry> m_chat;
    int m_nextToken = 0;
};

// The dispatcher made at start-up, installed for GetDispatcher and
// GetChatDispatch.
CIrcDispatcher& InstallIrcDispatcher();

} // namespace XQ
