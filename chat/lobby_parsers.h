#pragma once
// The lobby's text parsers, which the game window's chat agent shares:
// CParseNotice turns the server's NOTICE and KILL lines into chat lines,
// boxes, leaving and closing; CParseTest takes the typed test commands
// ("#spa", "#dbe", "#dch", "#ihr", "#wb", "#go") and answers the
// trailing-blanks test (game message 998); CParseBillboard takes "#?".
#include <functional>
#include <iosfwd>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "chat/game_dispatch.h"
#include "chat/irc_message.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "foundation/string_list.h"

namespace XQ {

// What the notice parser acts through.
class IParseNotice {
public:
    virtual ~IParseNotice() = default;
    // A chat line (title, text).
    virtual void ShowNotice(const std::string& title, const std::string& text) = 0;
    virtual void LeaveLobby() = 0;
    // Asks the main window to close.
    virtual void CloseApplication() = 0;
};

// What the test commands act through: the billboard (its lines and the
// "#?" listing), the own login and the channel the commands go to.
class IParseTest : public IParseBillboard {
public:
    virtual std::string OwnLogin() const = 0;
    virtual std::string CurrentChannel() const = 0;
};

// A typed command: its word, argument name, help text and handler. The
// handler reads what follows the word from the stream and fills the game
// message to send (type 0: nothing is sent).
struct STestCommand {
    using Handler = std::function<void(IParseTest&, std::istringstream&, QVStringList&)>;
    std::string word;
    std::string argument;
    std::string help;
    Handler handler;
    // (word " " argument TAB, help).
    std::pair<std::string, std::string> HelpLine() const;
};

// The test commands by word, in byte order; built on first use.
const std::map<std::string, STestCommand>& TestCommands();
// The record of "#?", which stands apart from the table.
const STestCommand& ListCommandsRecord();

// The peer-reconnection message 990: the login (plus-space escaped), "*"
// and the seconds.
QVStringList Make990(const std::string& login, int seconds);

// Switches the process's reconnection off (before a notice closes the link).
void DisableReconnection();

// NOTICE from the server (or a special name) and KILL from the server.
class CParseNotice : public CLogNoun, public JDispAgent {
public:
    // Null dispatcher: the one in use.
    explicit CParseNotice(IParseNotice& sink, IDispatcher* dispatcher = nullptr);
    void OnNotice(const CIrcMessage& message);
    void OnKill(const CIrcMessage& message);
    // A server line that is no numeric reply: NOTICE or KILL.
    void OnServerLine(const CIrcMessage& message);

    // The notice text (decoded) and its kind: 0 unless a number follows "*".
    static void ReadNotice(const std::string& trailing, std::string& text, int& kind);
    // The kill text.
    static std::string KillText();

private:
    void Act(int kind, const std::string& text);
    IParseNotice& m_sink;
};

class CParseTest : public CLogNoun, public JDispAgent, public JBillboard {
public:
    explicit CParseTest(IParseTest& sink, IDispatcher* dispatcher = nullptr);
    // True when the text is a known test command (done, and its message sent).
    bool TryCommand(const std::string& text);
    // The "Test commands" listing, unless Debug\ShowBillboard holds 't'.
    void PostBillboard();
    // Game message 998: show the result, answer a request.
    void OnSpacesTest(const QVStringList& message, int from);

private:
    IParseTest& m_sink;
};

// "#?" alone asks the sink for the list of test commands.
class CParseBillboard : public JBillboard {
public:
    explicit CParseBillboard(IParseBillboard& sink) : m_sink(sink) {}
    bool TryCommand(const std::string& text);

private:
    IParseBillboard& m_sink;
};

} // namespace XQ
