#pragma once
// Commands typed into the game's chat box: "#add" puts cards on top of the
// own deck, "#jmd" shows a text file in a message box; any other "#" line
// goes to the game server as a server command. Lines come only from the
// local player's chat input, never from received chat.
#include <iosfwd>
#include <map>
#include <string>
#include <utility>

#include "foundation/startup.h"

// What the parser needs of the chat agent. ShowBillboardLine (title, text) shows a
// line in the chat pane.
class IParseGameCommands : public XQ::IParseBillboard {
public:
    // The player's rights word, for server commands.
    virtual int Rights() = 0;
    // "#add": the game window puts the cards on top of the deck.
    virtual void AddCards(const std::string& prefix, int count) = 0;
};

struct SGameCommand;
using GameCommandHandler = void (*)(IParseGameCommands& sink, std::istream& args,
                                    const SGameCommand& entry);

struct SGameCommand {
    std::string word; // with its "#"
    std::string usage;
    std::string description;
    GameCommandHandler handler = nullptr;
    // (word " " usage "\t", description): the usage help and listing line.
    std::pair<std::string, std::string> ListingPair() const;
};

class CParseGameCommands : public XQ::JBillboard {
public:
    explicit CParseGameCommands(IParseGameCommands& sink) : m_sink(sink) {}

    // True when the line was taken (a command or a server command), false
    // when it is no command line.
    bool Parse(const std::string& text);
    // "Game commands" and a line per command, unless ShowBillboard holds "g".
    void PostListing();

    // Built once, ordered by word.
    static const std::map<std::string, SGameCommand>& CommandTable();

    static void DoAdd(IParseGameCommands& sink, std::istream& args, const SGameCommand& entry);
    static void DoFileMessage(IParseGameCommands& sink, std::istream& args,
                              const SGameCommand& entry);

    // "#add" puts at most this many copies at a time.
    static constexpr int kMaxAddCount = 30;

private:
    IParseGameCommands& m_sink;
};
