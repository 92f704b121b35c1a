#pragma once
// Parsers of the chat client that the game's chat agent owns: "#?" asks
// for the list of typed commands, and the chat server's NOTICE and KILL
// lines become chat lines, boxes, leaving the game or closing the program.
#include <string>

#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "kernel/iface/chat_lines.h"

namespace XQ {

class IListCommands {
public:
    virtual ~IListCommands() = default;
    virtual void ListCommands() = 0;
};

// Takes "#?" alone.
class CParseBillboard : public JBillboard {
public:
    explicit CParseBillboard(IListCommands& sink) : m_sink(sink) {}
    bool TryCommand(const std::string& text);

private:
    IListCommands& m_sink;
};

// ParsePair (title, text) shows a notice in the chat pane.
class IParseNotice : public IParseBillboard {
public:
    virtual void LeaveGame() = 0;
    virtual void CloseProgram() = 0;
};

// NOTICE lines from the server: the text up to "*" (through the notice
// codec) and a kind after it: 0 a chat line from the company, 1 a chat
// line "title: body" and a box, 2 a box after leaving the game, 3 as 1 and
// then the program closes. KILL acts as a notice of kind 3. Notices from a
// nick are ignored.
class CParseNotice : public CLogNoun, public JDispAgent {
public:
    // Null dispatcher: the one in use.
    explicit CParseNotice(IParseNotice& sink, IDispatcher* dispatcher = nullptr);
    void OnNotice(const CIrcMessage& message);
    void OnKill(const CIrcMessage& message);
    // A server line that is no numeric reply: NOTICE or KILL.
    void OnServerLine(const CIrcMessage& message);

private:
    void Act(int kind, const std::string& text);
    IParseNotice& m_sink;
};

} // namespace XQ
