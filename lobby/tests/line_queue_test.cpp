// The received-line queue and private messages: splitting, the URGENT
// words, composing and taking apart, and the trailing-blanks hook.
#include <gtest/gtest.h>

#include <string>

#include "chat/irc_privmsg.h"
#include "foundation/scrambler.h"
#include "foundation/word_map.h"
#include "lobby/irc_socket.h"

namespace {

using XQ::CIrcMessage;
using XQ::CIrcPrivMsg;
using Queue = XQ::TSplitterQ<CIrcMessage>;

TEST(LineQueue, ChunksBecomeWholeMessagesInOrder) {
    Queue q;
    q.Split(":bob!u@h PRIVMSG ann :hel", '\n');
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.Remainder(), ":bob!u@h PRIVMSG ann :hel");
    q.Split("lo\r\n", '\n');
    EXPECT_EQ(q.Remainder(), "");
    ASSERT_EQ(q.Size(), 1u);
    CIrcMessage m = q.PopFront();
    // The CR stays in the line and parses as a separator.
    EXPECT_EQ(m.Line(), ":bob!u@h PRIVMSG ann :hello\r");
    EXPECT_EQ(m.Trailing(), "hello");

    // Two LF in a row: a message parsed from an empty text between them.
    q.Split("PING :a\n\n:srv NOTICE ann :b\n", '\n');
    ASSERT_EQ(q.Size(), 3u);
    EXPECT_EQ(q.PopFront().Command(), "PING");
    CIrcMessage empty = q.PopFront();
    EXPECT_EQ(empty.Line(), "");
    EXPECT_EQ(empty.Command(), "");
    EXPECT_EQ(q.PopFront().Trailing(), "b");

    // PopFront on an empty queue: an empty message, and still empty.
    CIrcMessage none = q.PopFront();
    EXPECT_EQ(none.Line(), "");
    EXPECT_EQ(none.Kind(), 0);
    EXPECT_TRUE(q.IsEmpty());

    // Copies hold the remainder and every message.
    q.Split("PING :c\nPART", '\n');
    Queue copy = q;
    EXPECT_EQ(copy.Size(), 1u);
    EXPECT_EQ(copy.Remainder(), "PART");
}

TEST(LineQueue, OnlyLeadingWordsEqualToUrgentMarkALine) {
    struct Case {
        const char* line;
        bool urgent;
        const char* trailing;
    } cases[] = {
        {":bob!u@h PRIVMSG ann :URGENT URGENT G_20_1__x_", true, "G_20_1__x_"},
        {":bob!u@h PRIVMSG ann :URGENT G_1", true, "G_1"},
        {":bob!u@h PRIVMSG ann :URGENTLY CHAT_hi", false, "URGENTLY CHAT_hi"},
        {":bob!u@h PRIVMSG ann :CHAT_say URGENT now", false, "CHAT_say URGENT now"},
        {":bob!u@h PRIVMSG ann :urgent CHAT_x", false, "urgent CHAT_x"},
    };
    for (const Case& c : cases) {
        CIrcMessage m(c.line);
        EXPECT_EQ(m.IsUrgent(), c.urgent) << c.line;
        EXPECT_EQ(m.Trailing(), c.trailing) << c.line;
    }
    CIrcMessage two(cases[0].line);
    EXPECT_EQ(two.UrgentWords(), " URGENT URGENT ");

    int index = 0;
    std::string taken;
    EXPECT_TRUE(XQ::TakeUrgentWords("URGENT URGENT G_x", index, taken));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(taken, "URGENT URGENT ");
    EXPECT_TRUE(XQ::IsUrgentWord(XQ::UrgentWord()));
    EXPECT_FALSE(XQ::IsUrgentWord("URGENTX"));
}

TEST(PrivateMessages, ComposeAndTakeApart) {
    // A two-word chat text to a channel.
    const std::string words = GetUnderscoreSpaceCodec().Apply("hello there");
    EXPECT_EQ(CIrcPrivMsg("#lobby", "", "CHAT", words, false).Compose(""),
              "PRIVMSG #lobby :CHAT_hello_there");
    // An urgent game-message chunk.
    EXPECT_EQ(CIrcPrivMsg("bob", "URGENT", "G", "7_1__x_", false).Compose(""),
              "PRIVMSG bob :URGENT G_7_1__x_");

    // An empty body ends with the keyword and "_" and reads back empty.
    const std::string empty = CIrcPrivMsg("bob", "", "BRAG", "", false).Compose("");
    EXPECT_EQ(empty, "PRIVMSG bob :BRAG_");
    CIrcPrivMsg back(CIrcMessage(":ann!a@h " + empty), "");
    EXPECT_EQ(back.Keyword(), "BRAG");
    EXPECT_EQ(back.Arguments(), "");

    // Several "_": the keyword is before the first, the rest keeps them.
    CIrcPrivMsg many(CIrcMessage(":ann!a@h PRIVMSG bob :WHSP_a_b__c"), "");
    EXPECT_EQ(many.Keyword(), "WHSP");
    EXPECT_EQ(many.Arguments(), "a_b__c");

    // Not exactly a target and a text: no keyword.
    CIrcPrivMsg extra(CIrcMessage(":ann!a@h PRIVMSG bob extra :CHAT_x"), "");
    EXPECT_FALSE(extra.IsPrivate());
    EXPECT_EQ(extra.Keyword(), "");
    EXPECT_FALSE(CIrcMessage(":ann!a@h PRIVMSG bob").IsPrivate());
    EXPECT_TRUE(CIrcMessage(":ann!a@h GMSG bob :x").IsPrivate());

    // A scrambled record without a key goes out as PRIVMSG; with one, a
    // GMSG that reads back under the same key.
    EXPECT_EQ(CIrcPrivMsg("bob", "", "G", "9_0__", true).Compose(""), "PRIVMSG bob :G_9_0__");
    const std::string key = FillRandomAlphabet(96);
    const std::string gmsg = CIrcPrivMsg("#gc1", "", "G", "9_1__a b_", true).Compose(key);
    ASSERT_EQ(gmsg.rfind("GMSG #gc1 :", 0), 0u) << gmsg;
    CIrcPrivMsg in(CIrcMessage(":ann!a@h " + gmsg), key);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Keyword(), "G");
    EXPECT_EQ(in.Arguments(), "9_1__a b_");
}

TEST(PrivateMessages, PrefixShapes) {
    struct Case {
        const char* word;
        int kind;
        const char* nick;
        const char* user;
        const char* host;
        const char* sender;
    } cases[] = {
        {":irc.quorvel.net", 1, "", "", "irc.quorvel.net", "irc.quorvel.net"},
        {":ann!ann_u@quorvel", 2, "ann", "ann_u", "quorvel", "ann"},
        {":ann!somewhere", 2, "ann", "", "somewhere", "ann"},
        {"  :srv  ", 1, "", "", "srv", "srv"},
        {"ann!u@h", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        XQ::SIrcPrefix p = XQ::SIrcPrefix::Parse(c.word);
        EXPECT_EQ(p.kind, c.kind) << c.word;
        EXPECT_EQ(p.nick, c.nick) << c.word;
        EXPECT_EQ(p.user, c.user) << c.word;
        EXPECT_EQ(p.host, c.host) << c.word;
        EXPECT_EQ(p.SenderName(), c.sender) << c.word;
    }
}

TEST(PrivateMessages, TheTrailingBlanksHookPutsARunOfBlanksOnTheWire) {
    const std::string chunk = "998_1__!0.0*1*0___"; // one empty line
    const std::string plain = "G_" + chunk.substr(0, chunk.size() - 1);
    for (int trial = 0; trial < 20; ++trial) {
        std::string key = FillRandomAlphabet(96);
        const int position = 40 + trial * 2;
        key[position] = '~';
        XQ::ResetTrailingBlanksTest();
        XQ::SetTrailingBlanksPosition(position);
        XQ::ArmTrailingBlanksTest();
        const std::string wire = CIrcPrivMsg("#t", "", "G", chunk, true).Compose(key);
        EXPECT_FALSE(XQ::IsTrailingBlanksTestArmed()); // one shot
        CIrcPrivMsg in(CIrcMessage(":ann!a@h " + wire), key);
        // The line reads: blanks, ">", the count, "=", that many characters,
        // which went out as blanks and end where the marker stands.
        const std::string body = in.Body();
        ASSERT_EQ(body.rfind(plain, 0), 0u) << body;
        ASSERT_EQ(body.back(), '_');
        const std::string line = body.substr(plain.size(), body.size() - plain.size() - 1);
        EXPECT_EQ(line.find('_'), std::string::npos) << line;
        const std::size_t gt = line.find('>');
        ASSERT_NE(gt, std::string::npos);
        EXPECT_EQ(line.find_first_not_of(' '), gt);
        const int n = std::stoi(line.substr(gt + 1, 2));
        EXPECT_EQ(line[gt + 3], '=');
        EXPECT_EQ(static_cast<int>(line.size() - gt - 4), n);
        const std::string payload = wire.substr(wire.find(" :") + 2);
        EXPECT_EQ(payload.size(), body.size());
        EXPECT_EQ(payload.substr(payload.size() - 1 - n, n), std::string(n, ' ')) << wire;
        EXPECT_EQ(static_cast<int>(payload.size()) - 2, position);
    }

    // Not armed, or no position: the payload is left alone.
    const std::string key = FillRandomAlphabet(96);
    XQ::ResetTrailingBlanksTest();
    const std::string again = CIrcPrivMsg("#t", "", "G", chunk, true).Compose(key);
    EXPECT_EQ(CIrcPrivMsg(CIrcMessage(":a!b@c " + again), key).Body(), "G_" + chunk);
    XQ::ArmTrailingBlanksTest();
    const std::string none = CIrcPrivMsg("#t", "", "G", chunk, true).Compose(key);
    EXPECT_EQ(CIrcPrivMsg(CIrcMessage(":a!b@c " + none), key).Body(), "G_" + chunk);
    XQ::ResetTrailingBlanksTest();
}

} // namespace
