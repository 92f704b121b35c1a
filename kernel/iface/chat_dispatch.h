#pragma once
// The chat-server side of the dispatcher as the game's agents use it: the
// game channel (join, rejoin), numeric replies and commands routed to
// registered handlers, raw lines and private messages, the server-command
// path of typed "#" lines, and the chat-line formatter. The chat-server
// client implements it over its connection; CChatLoopback joins two games
// in one process. Game messages travel through IDispatcher
// (game_dispatch.h).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lobby/core/irc_message.h"

namespace XQ {

using IrcHandler = std::function<void(const CIrcMessage&)>;

// Parses a received chat-server line (CIrcMessage's rules).
inline CIrcMessage ParseIrcLine(const std::string& line) {
    return CIrcMessage(line);
}

class IChatDispatch {
public:
    virtual ~IChatDispatch() = default;

    virtual bool IsOnline() const = 0;
    virtual const std::string& OwnNick() const = 0;
    // Sends the JOIN of the channel; when it went out the channel becomes
    // the game channel (shared with the game-message side) and true.
    virtual bool JoinGameChannel(const std::string& channel) = 0;
    // The game channel joined last; empty before.
    virtual const std::string& GameChannel() const = 0;
    // Sends the JOIN of the stored game channel again; whether it went out.
    virtual bool RejoinGameChannel() = 0;
    // Clears the chat source's option flag before a game channel is joined.
    virtual void ClearSourceOption() {}
    // A raw line; CR and LF in it are removed first. False when not sent.
    virtual bool SendRaw(const std::string& line) = 0;
    // "PRIVMSG " target " :" keyword "_" arguments.
    bool SendPrivMsg(const std::string& target, const std::string& keyword,
                     const std::string& arguments);

    // Handlers of numeric replies and of commands from a nick ("JOIN",
    // "PART", "QUIT", ...). A key has at most one handler: a second
    // registration fails and answers 0. Otherwise answers a token for
    // Unregister.
    virtual int RegisterServ(int numeric, IrcHandler handler) = 0;
    virtual int RegisterNick(const std::string& command, IrcHandler handler) = 0;
    virtual void Unregister(int token) = 0;

    // Tells the reconnection agent that the game channel is back.
    virtual void GameChannelBack() {}

    // Routes a raw line (without prefix) as if that nick had sent it; no
    // line is sent. A game against the computer has its opponent's JOIN
    // arrive this way.
    virtual void DeliverAs(const std::string& nick, const std::string& line) = 0;
};

// The chat dispatcher in use: the installed one, else a local one that is
// never on line (every send fails) but routes what is delivered locally.
IChatDispatch& GetChatDispatch();
void SetChatDispatch(IChatDispatch* dispatch);

// The registration tables and routing that chat dispatchers share; the
// transport is Transmit, and received lines go to Route.
class CChatDispatchBase : public IChatDispatch {
public:
    bool IsOnline() const override { return m_online; }
    void SetOnline(bool online) { m_online = online; }
    const std::string& OwnNick() const override { return m_nick; }
    void SetOwnNick(std::string nick) { m_nick = std::move(nick); }
    const std::string& GameChannel() const override { return m_channel; }

    bool JoinGameChannel(const std::string& channel) override;
    bool RejoinGameChannel() override;
    bool SendRaw(const std::string& line) override;
    int RegisterServ(int numeric, IrcHandler handler) override;
    int RegisterNick(const std::string& command, IrcHandler handler) override;
    void Unregister(int token) override;

    // A line from the server (by numeric) or from a nick (by command);
    // prefix-less lines and lines nobody registered for are dropped.
    void Route(const CIrcMessage& message);
    void DeliverAs(const std::string& nick, const std::string& line) override;

protected:
    // Sends one line (without line end); whether it went out.
    virtual bool Transmit(const std::string& line) = 0;
    // The game channel changed (JoinGameChannel).
    virtual void OnGameChannel(const std::string& channel) {}

private:
    struct SEntry {
        int token;
        bool numeric;
        int number;
        std::string command;
        IrcHandler handler;
    };
    std::vector<SEntry> m_entries;
    int m_nextToken = 0;
    bool m_online = true;
    std::string m_nick;
    std::string m_channel;
};

// Registrations of one agent, removed when it ends.
class CChatRegistrations {
public:
    explicit CChatRegistrations(IChatDispatch* dispatch = nullptr);
    ~CChatRegistrations();
    CChatRegistrations(const CChatRegistrations&) = delete;
    CChatRegistrations& operator=(const CChatRegistrations&) = delete;

    void Serv(int numeric, IrcHandler handler);
    void Nick(const std::string& command, IrcHandler handler);
    IChatDispatch& Dispatch() const { return *m_dispatch; }

private:
    IChatDispatch* m_dispatch;
    std::vector<int> m_tokens;
};

// The text with every CR and LF removed: what may go into a raw line.
std::string StripLineBreaks(const std::string& text);

// The server-command path of a typed "#" line: a "#talk" to a channel (a
// second word that begins with "#") is refused unless the rights word is 0
// or has bit value 2 or 8 ("Permission denied."); otherwise the line,
// through the plus-space codec, goes to "#Quorvel" as a private message
// with an empty keyword ("Send failed!" when it did not go out). Answers
// the error text, empty when sent.
std::string SendServerCommand(const std::string& text, int rights);

// A chat line as the chat pane shows it: (speaker, text). "/e" and the
// emote codes become actions of the speaker.
std::pair<std::string, std::string> FormatChatLine(const std::string& sender,
                                                   const std::string& text);

} // namespace XQ
