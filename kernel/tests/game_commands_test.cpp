/*
 * Feeds typed lines to CParseGameCommands and compares what comes out at two recording ends: Sink,
 * which keeps billboard lines and card additions, and Wire, which installs itself as the
 * dispatcher and keeps outgoing lines. The fixture builds both before the parser, and gtest makes
 * a new set for each test. Parse answers true for a line it has handled, even if that ended in a
 * usage text or an error, and false for one left as chat. Loops clear the sink before each case,
 * since it only appends. The chat format test at the end needs none of this.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chat/chat_lines.h"
#include "foundation/file_message.h"
#include "foundation/settings.h"
#include "kernel/agents/game_commands.h"
#include "testsupport/test_dirs.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

struct Sink : IParseGameCommands {
    Lines lines;
    std::vector<std::pair<std::string, int>> added;
    int rights = 0;
    void ShowBillboardLine(const std::string& key, const std::string& value) override {
        lines.emplace_back(key, value);
    }
    void ListTestCommands() override {}
    int Rights() override { return rights; }
    void AddCards(const std::string& prefix, int count) override {
        added.emplace_back(prefix, count);
    }
};

// Records what would go to the chat server.
struct Wire : XQ::CGameDispatcher {
    std::vector<std::string> sent;
    bool online = true;
    void SetOnline(bool on) { online = on; }
    // The dispatcher is a global pointer, so a Wire sets it on construction and the destructor
    // clears it before the object is gone. Two Wires alive at once would displace each other.
    Wire() { XQ::SetDispatcher(this); }
    ~Wire() override { XQ::SetDispatcher(nullptr); }
    bool IsOnline() const override { return online; }
    // Never reports failure, so the offline case rests on IsOnline alone.
    bool TransmitLine(const std::string& line) override {
        sent.push_back(line);
        return true;
    }
};

class GameCommands : public ::testing::Test {
protected:
    // The sink must be declared before the parser that is built from it: members are made in this
    // order and destroyed in reverse.
    Sink sink;
    Wire wire;
    CParseGameCommands parser{sink};
};

// A usage string is the key half of a billboard pair, with the help text as its value; the closing
// tab is part of the key that is compared.
const std::string kAddUsage = "#add [+<n>] <pre>[#<i>]\t";
const std::string kJmdUsage = "#jmd [SML] [OYT] <file>\t";

const char kAddHelp[] =
    "If <pre> matches the beginning of exactly 1 card name (case-sensitive), inserts 1 of that "
    "card on top of your deck, or <n> copies if `+<n>` is specified. Otherwise, prints all card "
    "names in the match set, with #<i> labels. Specify <pre>#<i> to disambiguate.";
const char kJmdHelp[] =
    "Displays message box, size Small | Medium | Large, buttons Ok | Yes,No | Trainer, reading "
    "text from <file> (relative to your Quorvel dir unless absolute). Each paragraph (separated "
    "by 2+ consecutive newlines) becomes 1 Trainer page. Lines within each paragraph are "
    "automatically joined.";

// Read while this file's statics are made, in no fixed order with the
// parser's own.
const std::vector<std::pair<std::string, std::string>> g_readAtStart = [] {
    std::vector<std::pair<std::string, std::string>> seen;
    // Copies the strings, so the later comparison shows what the table held during static
    // initialization and not what it holds once the tests run. The order kept is the table's own.
    for (const auto& [word, entry] : CParseGameCommands::CommandTable())
        seen.push_back(entry.ListingPair());
    return seen;
}();

} // namespace

TEST_F(GameCommands, TheListingShowsBothCommandsWithTheirUsageAndHelp) {
    // Written explicitly so that the listing does not depend on a value stored earlier.
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "");
    parser.PostListing();
    const Lines expected = {{"Game commands", ""}, {kAddUsage, kAddHelp}, {kJmdUsage, kJmdHelp}};
    EXPECT_EQ(sink.lines, expected);
    // The table is whole when another file's statics read it.
    EXPECT_EQ(g_readAtStart, (Lines{{kAddUsage, kAddHelp}, {kJmdUsage, kJmdHelp}}));
    // A typed word runs its row's handler: each bare word answers its own usage.
    for (const auto& [line, shown] : {std::pair{"#add", Lines{{kAddUsage, kAddHelp}}},
                                      std::pair{"#jmd", Lines{{kJmdUsage, kJmdHelp}}}}) {
        sink = {};
        EXPECT_TRUE(parser.Parse(line));
        EXPECT_EQ(sink.lines, shown) << line;
    }
    EXPECT_TRUE(wire.sent.empty());
}

// Without `+` the whole rest of the line is the prefix and the count is 1. With it, the digits are
// taken off and what follows is passed on untouched, leading space and #<i> label included: "+3
// Orc#1" gives " Orc#1" and 3. The twenty-digit count exceeds a 64-bit integer, so the cap of 30
// has to hold even where a plain conversion would overflow.
TEST_F(GameCommands, AddReadsCountAndPrefix) {
    struct Case {
        const char* line;
        std::vector<std::pair<std::string, int>> added;
        Lines lines;
    } cases[] = {
        {"#add", {}, {{kAddUsage, CParseGameCommands::CommandTable().at("#add").description}}},
        {"#add   ", {}, {{kAddUsage, CParseGameCommands::CommandTable().at("#add").description}}},
        {"#add Orc Raiders", {{"Orc Raiders", 1}}, {}},
        {"#add +3 Orc#1", {{" Orc#1", 3}}, {}},
        {"#add +0 Orc", {{" Orc", 0}}, {}},
        {"#add +x Orc", {}, {{"Error", "'+' must be followed by a positive integer."}}},
        {"#add +", {}, {{"Error", "'+' must be followed by a positive integer."}}},
        // The count is capped, however many digits follow.
        {"#add +31 Orc", {{" Orc", 30}}, {}},
        {"#add +99999999999999999999 Orc", {{" Orc", 30}}, {}},
    };
    for (const Case& c : cases) {
        sink = {};
        EXPECT_TRUE(parser.Parse(c.line)) << c.line;
        EXPECT_EQ(sink.added, c.added) << c.line;
        EXPECT_EQ(sink.lines, c.lines) << c.line;
    }
    EXPECT_TRUE(wire.sent.empty());
}

TEST_F(GameCommands, OtherLinesGoToTheServerOrBecomeChat) {
    // A `#` makes a command only as the very first character; one leading space is enough to turn
    // the line into chat.
    for (const char* chat : {"", "hello #add", " #add x"}) EXPECT_FALSE(parser.Parse(chat)) << chat;
    EXPECT_TRUE(wire.sent.empty());

    // Words are compared exactly: "#ADD" is a server command.
    EXPECT_TRUE(parser.Parse("#ADD Orc"));
    EXPECT_TRUE(parser.Parse("#games *all_of* them"));
    // The line goes out with spaces as `+`, `*` as /M and `_` as /U, while `#` stays. So
    // "*all_of*" becomes "/Mall/Uof/M".
    EXPECT_EQ(wire.sent, (std::vector<std::string>{"PRIVMSG #Quorvel :_#ADD+Orc",
                                                   "PRIVMSG #Quorvel :_#games+/Mall/Uof/M+them"}));
    EXPECT_TRUE(sink.added.empty());
    EXPECT_TRUE(sink.lines.empty());
}

// Of the rights tried, 1 and 4 may not #talk to a target starting with `#`, while 0, 2 and 9 may;
// a plain nick such as bob is open even to 1. The word is matched here in either letter case,
// unlike the local commands, and a missing text does not avoid the refusal.
TEST_F(GameCommands, ServerCommandRightsAndFailures) {
    struct Case {
        int rights;
        const char* line;
        bool sent;
        const char* error;
    } cases[] = {
        {1, "#talk #room hi", false, "Permission denied."},
        {1, "#TALK #room", false, "Permission denied."},
        {1, "#talk bob hi", true, nullptr},
        {0, "#talk #room hi", true, nullptr},
        {2, "#talk #room hi", true, nullptr},
        {9, "#talk #room hi", true, nullptr},
        {4, "#talk #room hi", false, "Permission denied."},
    };
    for (const Case& c : cases) {
        sink = {};
        wire.sent.clear();
        // Has to follow the reset above, which puts the rights back to 0.
        sink.rights = c.rights;
        EXPECT_TRUE(parser.Parse(c.line));
        EXPECT_EQ(wire.sent.size(), c.sent ? 1u : 0u) << c.rights << " " << c.line;
        Lines expected;
        // The text stands in the key half here, whereas #add and #jmd put "Error" there and the
        // text in the value.
        if (c.error) expected.emplace_back(c.error, "");
        EXPECT_EQ(sink.lines, expected) << c.line;
    }
    sink = {};
    wire.SetOnline(false);
    // A failed send still counts as handled, so the line does not turn into chat.
    EXPECT_TRUE(parser.Parse("#who"));
    EXPECT_EQ(sink.lines, (Lines{{"Send failed!", ""}}));
    // A line break typed into a command never reaches the wire.
    wire.SetOnline(true);
    wire.sent.clear();
    EXPECT_TRUE(parser.Parse("#who\r\nQUIT"));
    // The break is removed, not replaced by a space. In IRC a line break ends a message, so a QUIT
    // left after one would be a command of its own.
    EXPECT_EQ(wire.sent, (std::vector<std::string>{"PRIVMSG #Quorvel :_#whoQUIT"}));
}

TEST_F(GameCommands, ListingUnlessHidden) {
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "t");
    parser.PostListing();
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0], (std::pair<std::string, std::string>{"Game commands", ""}));
    EXPECT_EQ(sink.lines[1].first, kAddUsage);
    EXPECT_EQ(sink.lines[2].first, kJmdUsage);

    sink = {};
    // The added `g` is what hides the listing; `t` alone left all three lines in place.
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "tg");
    parser.PostListing();
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "");
    EXPECT_TRUE(sink.lines.empty());
}

namespace {
// RecordDialog is a free function with no object to write to, so the message it was given is kept
// here for the test to read.
SFileMessage g_shown;
int RecordDialog(const SFileMessage& m) {
    g_shown = m;
    return 6;
}
} // namespace

TEST_F(GameCommands, FileMessage) {
    namespace fs = std::filesystem;
    fs::path dir = qvtest::FreshDir("jmd");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the parser opens it. This one holds only separators and therefore yields 0
    // paragraphs.
    std::ofstream(dir / "empty.txt") << "\n\n";
    // One byte past the limit, the smallest size that must be refused.
    std::ofstream(dir / "big.txt") << std::string(kFileMessageLimit + 1, 'x');
    std::ofstream(dir / "pages.txt") << "First line\r\n joined.\r\n\r\n\r\n<b>Second</b> page\n";
    std::string empty = (dir / "empty.txt").string();
    std::string big = (dir / "big.txt").string();
    std::string pages = (dir / "pages.txt").string();

    // The dialog hook is shared by the whole process; the old one is kept and put back at the end
    // so that later code does not reach the recorder.
    FileMessageDialog old = SetFileMessageDialog(&RecordDialog);
    // Arguments are checked from left to right, then the file: "X O a" fails on the size although
    // O is valid, and "M" alone fails on the missing buttons. The first failure is the only line
    // shown.
    struct Case {
        std::string line;
        Lines lines;
    } cases[] = {
        {"#jmd", {{kJmdUsage, CParseGameCommands::CommandTable().at("#jmd").description}}},
        {"#jmd X O a", {{"Error", "Expected $size in [SML]."}}},
        {"#jmd M", {{"Error", "Expected $buttons in [OYT]*."}}},
        {"#jmd M Q a", {{"Error", "Expected $buttons in [OYT]*."}}},
        {"#jmd M Y  ", {{"Error", "Expected $filename."}}},
        {"#jmd S O " + (dir / "none.txt").string(),
         {{"Error", (dir / "none.txt").string() + ": File not found."}}},
        {"#jmd S O " + empty, {{"Error", empty + ": File had 0 paragraphs."}}},
        {"#jmd S O " + big, {{"Error", big + ": File too large."}}},
    };
    for (const Case& c : cases) {
        sink = {};
        EXPECT_TRUE(parser.Parse(c.line));
        EXPECT_EQ(sink.lines, c.lines) << c.line;
    }
    sink = {};
    g_shown = {};
    // Whole words work because their first letter decides: Medium counts as M and gives size 1,
    // Yes as Y and gives buttons 4.
    EXPECT_TRUE(parser.Parse("#jmd Medium Yes " + pages));
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(g_shown.size, 1);
    EXPECT_EQ(g_shown.buttons, 4);
    EXPECT_EQ(g_shown.paragraphs,
              (std::vector<std::string>{"First line joined.", "<b>Second</b> page"}));
    SetFileMessageDialog(old);
}

// The result is the name part and the text part. An emote is folded into the name part, and only
// at the start of the line: "/gwell" keeps "well" as text, "/e waves" moves its words behind the
// name, and "hi /q" stays ordinary chat.
TEST(ChatLineFormat, EmotesBecomeActions) {
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(XQ::FormatChatLine("bob", "/q"),
              (Pair{"bob congratulates you on your good play", ""}));
    EXPECT_EQ(XQ::FormatChatLine("bob", "/gwell"), (Pair{"bob grins", "well"}));
    EXPECT_EQ(XQ::FormatChatLine("bob", "/e waves"), (Pair{"bob waves", ""}));
    EXPECT_EQ(XQ::FormatChatLine("bob", "hi /q"), (Pair{"bob", "hi /q"}));
    EXPECT_EQ(XQ::FormatChatLine("bob", ""), (Pair{"bob", ""}));
}
