/*
 * Covers how chat lines are taken apart, logged and put together. CIrcMessage splits a received
 * line into prefix, command, target, parameters and trailing text; its LogText is the shortened
 * form that goes into the log records, which can be read back from such text. CIrcPrivMsg sits on
 * top and handles the keyword and the scrambled body of private and game messages. Most checks
 * compare literal lines with the pieces expected from them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/tests/test_log.h"

using XQ::CIrcMessage;

namespace {

// One line and its expected pieces. Kind is 0 without a prefix, 1 for a prefix without "!", taken
// as a server, and 2 for one with "!", taken as a nick. Numeric is 0 when the command is a word.
struct ParseCase {
    const char* line;
    int kind;
    const char* nick;
    const char* user;
    const char* host;
    const char* command;
    int numeric;
    const char* target;
    const char* parameters;
    const char* trailing;
    bool urgent;
};

TEST(IrcMessage, ReceivedLinesParseAsTheTableGives) {
    // The first colon behind the target starts the trailing text even inside a word, so "host:6667
    // :x" gives "host" and "6667 :x". URGENT is removed only at the start of the text, repeated or
    // not, and only for PRIVMSG and NOTICE; JOIN keeps it. A line without a prefix gets a command
    // and nothing more, which is why the PING row has no trailing text.
    const ParseCase cases[] = {
        {":srv 001 bob :Welcome", 1, "", "", "srv", "001", 1, "bob", "", "Welcome", false},
        {":bob!u@h PRIVMSG #room :URGENT G_x", 2, "bob", "u", "h", "PRIVMSG", 0, "#room", "", "G_x",
         true},
        {":bob!u@h JOIN :#room", 2, "bob", "u", "h", "JOIN", 0, "", "", "#room", false},
        {"PING :tok en", 0, "", "", "", "PING", 0, "", "", "", false},
        {":srv 353 me = #room :a b", 1, "", "", "srv", "353", 353, "me", "= #room ", "a b", false},
        {":srv NOTICE me :URGENT URGENT hello", 1, "", "", "srv", "NOTICE", 0, "me", "", "hello",
         true},
        {":srv NOTICE me :hello URGENT", 1, "", "", "srv", "NOTICE", 0, "me", "", "hello URGENT",
         false},
        {":bob!u@h JOIN :URGENT #room", 2, "bob", "u", "h", "JOIN", 0, "", "", "URGENT #room",
         false},
        {":srv 999 me host:6667 :x", 1, "", "", "srv", "999", 999, "me", "host", "6667 :x", false},
        {":bob!uonly JOIN #room", 2, "bob", "", "uonly", "JOIN", 0, "#room", "", "", false},
        {":bob JOIN #room", 1, "", "", "bob", "JOIN", 0, "#room", "", "", false},
        {"", 0, "", "", "", "", 0, "", "", "", false},
        {":srv 372 me :- line\r\n", 1, "", "", "srv", "372", 372, "me", "", "- line", false},
    };
    for (const ParseCase& c : cases) {
        // Names the line in a failure report, since all rows share the same checks.
        SCOPED_TRACE(c.line);
        CIrcMessage m(c.line);
        EXPECT_EQ(m.Kind(), c.kind);
        EXPECT_EQ(m.HasPrefix(), c.kind != 0);
        EXPECT_EQ(m.Nick(), c.nick);
        EXPECT_EQ(m.Prefix().user, c.user);
        EXPECT_EQ(m.Prefix().host, c.host);
        EXPECT_EQ(m.Command(), c.command);
        EXPECT_EQ(m.Numeric(), c.numeric);
        EXPECT_EQ(m.Target(), c.target);
        EXPECT_EQ(m.Parameters(), c.parameters);
        EXPECT_EQ(m.Trailing(), c.trailing);
        EXPECT_EQ(m.IsUrgent(), c.urgent);
    }
    // The words come with a blank on both sides, and a single blank means there were none.
    EXPECT_EQ(CIrcMessage(":srv NOTICE me :URGENT URGENT hello").UrgentWords(), " URGENT URGENT ");
    // Only a word equal to URGENT is a marker.
    EXPECT_EQ(CIrcMessage(":srv NOTICE me :URGENTLY hi").UrgentWords(), " ");
    EXPECT_FALSE(CIrcMessage(":srv NOTICE me :URGENTLY hi").IsUrgent());
    CIrcMessage ping("PING :tok en");
    // Words are counted from 0 with the command first, and the colon stays. The text of a PING has
    // to be taken this way or by cutting off the six characters of "PING :".
    EXPECT_EQ(ping.Rest(1), ":tok en");
    EXPECT_EQ(ping.Line().substr(6), "tok en");
    // Parameters count from 0 after the target: "=" is 0 and "#room" is 1.
    EXPECT_EQ(CIrcMessage(":srv 353 me = #room :a b").Param(1), "#room");
}

TEST(IrcMessage, ServerTestsAndTheSyntheticReply) {
    EXPECT_TRUE(CIrcMessage(":srv 001 bob :Welcome").IsServerNumeric());
    EXPECT_FALSE(CIrcMessage(":srv NOTICE me :x").IsServerNumeric());
    EXPECT_TRUE(CIrcMessage(":srv NOTICE me :x").IsFromServer());
    EXPECT_FALSE(CIrcMessage(":bob!u@h PRIVMSG me :x").IsFromServer());
    // A made-up server reply with a number but neither sender nor command text, so code that
    // handles it must go by Numeric.
    CIrcMessage s = CIrcMessage::Synthetic(1);
    EXPECT_EQ(s.Kind(), 1);
    EXPECT_EQ(s.SenderName(), "");
    EXPECT_EQ(s.Numeric(), 1);
    EXPECT_TRUE(s.Command().empty());
    EXPECT_FALSE(s.IsUrgent());
    CIrcMessage copy = CIrcMessage(":bob!u@h PRIVMSG #r :URGENT x");
    EXPECT_EQ(copy.Prefix().host, "h");
    EXPECT_TRUE(copy.IsUrgent());
}

TEST(IrcMessage, LogTextCutsAddressesButNotForQuit) {
    // Two things are cut: the user and host in the prefix, and the bracketed address behind a name
    // in the text. For QUIT only the prefix is shortened.
    EXPECT_EQ(CIrcMessage(":bob!u@h PRIVMSG #room :hi bob[10.0.0.1] there").LogText(),
              ":bob PRIVMSG #room :hi bob there");
    EXPECT_EQ(CIrcMessage(":bob!u@h QUIT :bob[10.0.0.1] left").LogText(),
              ":bob QUIT :bob[10.0.0.1] left");
    EXPECT_EQ(CIrcMessage(":srv 001 bob :Welcome").LogText(), ":srv 001 bob :Welcome");
    EXPECT_EQ(CIrcMessage("PING :abc").LogText(), "PING :abc");
    // A 352 reply loses exactly its sixth word, the listed user's host.
    EXPECT_EQ(CIrcMessage(":srv 352 me #room ann ann.example.org srv ann H :0 Ann").LogText(),
              ":srv 352 me #room ann srv ann H :0 Ann");
}

TEST(IrcMessage, LoggedBodiesReadBack) {
    {
        XQ::SCioIrcParse r;
        std::istringstream in(":bob JOIN :#room");
        ASSERT_TRUE(r.ReadBody(in));
        ASSERT_NE(r.Fields(), nullptr);
        EXPECT_EQ(r.Fields()->prefix, "bob");
        EXPECT_EQ(r.Fields()->command, "JOIN");
        // Here the text behind the colon counts as the target, whereas CIrcMessage leaves the
        // target of the same line empty and gives "#room" as trailing text.
        EXPECT_EQ(r.Fields()->target, "#room");
        EXPECT_EQ(r.Fields()->parameters, "");
        EXPECT_EQ(r.Fields()->trailing, "");
    }
    {
        XQ::SCioIrcSend r;
        std::istringstream in("PRIVMSG #room :URGENT x y");
        ASSERT_TRUE(r.ReadBody(in));
        EXPECT_EQ(r.Fields()->command, "PRIVMSG");
        EXPECT_EQ(r.Fields()->target, "#room");
        // In a record the words have a blank only behind them, unlike the result of UrgentWords.
        EXPECT_EQ(r.Fields()->urgentWords, "URGENT ");
        EXPECT_EQ(r.Fields()->trailing, "x y");
    }
    {
        XQ::SCioIrcParse r;
        std::istringstream in(":srv!x 353 me = #room :a b");
        ASSERT_TRUE(r.ReadBody(in));
        // The prefix ends at the "!", so a body with a longer prefix still gives the bare name.
        EXPECT_EQ(r.Fields()->prefix, "srv");
        EXPECT_EQ(r.Fields()->parameters, "= #room ");
        EXPECT_EQ(r.Fields()->trailing, "a b");
    }
}

TEST(IrcMessage, RecordsWriteTheirLines) {
    qvtest::LogCapture log(5);
    WriteRecordLine(XQ::SCioIrcParse(CIrcMessage(":bob!u@h JOIN :#r").LogText()), 5);
    WriteRecordLine(XQ::SCioIrcSend("PRIVMSG #r :hi"), 5);
    // Built from a sender and a line, the record puts the colon and the blank around the name
    // itself. That colon follows the one that ends the record's heading, hence the "::" in the
    // log.
    WriteRecordLine(XQ::SCioIrcParse("#Quorvel", "PRIVMSG me :G_30_0__"), 5);
    EXPECT_TRUE(log.Has(":xqcomm IrcParse ::bob JOIN :#r\n"));
    EXPECT_TRUE(log.Has(":xqcomm IrcSend :PRIVMSG #r :hi\n"));
    EXPECT_TRUE(log.Has(":xqcomm IrcParse ::#Quorvel PRIVMSG me :G_30_0__\n"));
}

TEST(IrcPrivMsg, ComposesAndParsesInClearAndScrambled) {
    std::string key(96, 'k');
    // Fills the 96 characters by running through 36 letters and digits: place 36 is "a" again, and
    // the last place, 95, gets number 23, "x".
    for (int i = 0; i < 96; ++i) key[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
    XQ::CIrcPrivMsg out("#gc1", "URGENT", "G", "20_1__!0.0*1*0__hello world_", true);
    std::string line = out.Compose(key);
    // The URGENT mark stays readable in front of the scrambled body, so it can be found without
    // the key.
    ASSERT_EQ(line.rfind("GMSG #gc1 :URGENT ", 0), 0u) << line;
    EXPECT_EQ(line.find("hello"), std::string::npos);
    XQ::CIrcPrivMsg in(CIrcMessage(":ann!a@h " + line), key);
    EXPECT_TRUE(in.Ok());
    // The body includes the keyword; Keyword and Arguments are its two parts around the first
    // underscore, so later underscores stay in the arguments.
    EXPECT_EQ(in.Body(), "G_20_1__!0.0*1*0__hello world_");
    EXPECT_EQ(in.Keyword(), "G");
    EXPECT_EQ(in.Arguments(), "20_1__!0.0*1*0__hello world_");
    EXPECT_EQ(in.UrgentMark(), "URGENT");

    // Without a key the body goes in clear.
    EXPECT_EQ(XQ::CIrcPrivMsg("bob", "", "CHAT", "hi_there", true).Compose(""),
              "PRIVMSG bob :CHAT_hi_there");
    // A PRIVMSG is read as it stands even though a key is given; the command decides whether to
    // unscramble.
    XQ::CIrcPrivMsg plain(CIrcMessage(":ann!a@h PRIVMSG bob :CHAT_hi there"), key);
    EXPECT_EQ(plain.Keyword(), "CHAT");
    EXPECT_EQ(plain.Arguments(), "hi there");
    // A body that does not unscramble is refused.
    XQ::CIrcPrivMsg bad(CIrcMessage(":ann!a@h GMSG bob :\xE9x"), key);
    // A failed body shows only in Ok, so callers have to ask it before they use the text.
    EXPECT_FALSE(bad.Ok());
}

} // namespace
