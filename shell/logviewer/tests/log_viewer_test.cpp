// The game-log reader on crafted logs: where Step stops, what it reports,
// who sent a line, the protocol text, the line repair and the tables.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "chat/gmsg_framing.h"
#include "chat/irc_logon.h"
#include "chat/irc_privmsg.h"
#include "foundation/folders.h"
#include "foundation/name_tables.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "interfaces/sheet_log_viewer.h"
#include "kernel/agents/game_messages.h"
#include "kernel/records/saved_game.h"
#include "model/record_lines.h"
#include "platform/message_box.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"
#include "shell/logviewer/tests/log_sheet_fake.h"

namespace qvtest {
namespace {

const std::string kPlayData = Rec("kzlobby", "ServerPlayData", "Ann Bob 127.0.0.1 6667 #gc1 1");

// The "G" bodies a message travels in.
std::vector<std::string> Chunks(const QVStringList& message, int capacity = 400) {
    XQ::CGmsgManager manager;
    XQ::CGmsgPacker packer(capacity);
    packer.Pack(manager, message);
    std::vector<std::string> out;
    for (const auto& c : packer.Chunks()) out.push_back("G_" + c.text);
    return out;
}
QVStringList Empty(int type) {
    QVStringList m;
    WriteEmptyMsg(m, type);
    return m;
}
QVStringList Orders() {
    QVStringList m(kGmsgOrders);
    m.AddTail("1*2*3");
    return m;
}
QVStringList Chat(const std::string& text) {
    QVStringList m;
    WriteMsg(m, SChatLine{"x", text, kChatShow});
    return m;
}
// A game message as received from `sender`, in clear, or as sent.
std::string Priv(const std::string& sender, const QVStringList& m) {
    return Parse(":" + sender + " PRIVMSG #gc1 :" + Chunks(m).front());
}
std::string Sent(const QVStringList& m) {
    return Rec("xqcomm", "IrcSend", "PRIVMSG #gc1 :" + Chunks(m).front());
}
std::string Gmsg(const std::string& sender, const std::string& chunk) {
    return Parse(":" + sender + " GMSG #gc1 :" + chunk);
}

int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

struct Reader {
    explicit Reader(const std::vector<std::string>& lines) { sheet.WriteLog(lines); }
    // Steps to the end of the log.
    void ReadAll() {
        for (int i = 0; i < 1000 && (viewer.Step() || !viewer.LastStop().empty());) ++i;
    }
    FakeLogSheet sheet;
    CLogViewer viewer{sheet};
};

// --- the reader ------------------------------------------------------------

TEST(LogReader, AnEmptyOrMissingLogAnswersFalseAndKeepsAnsweringFalse) {
    Reader empty({});
    EXPECT_FALSE(empty.viewer.Step());
    EXPECT_FALSE(empty.viewer.Step());
    FakeLogSheet sheet;
    sheet.path = (FreshDir("logview") / "absent.txt").string();
    CLogViewer viewer(sheet);
    EXPECT_FALSE(viewer.Step());
    EXPECT_FALSE(viewer.Step());
}

TEST(LogReader, StepStopsAtTheBoardTheAnchorAndTheOrdersWhichNeedBothPlayersMessages) {
    Reader r({kPlayData, Kernel("BOARD{"), Kernel("BOARDTERRAIN"), Kernel("BOARD}"),
              Kernel("COMMENCE", "1"), Kernel("SPELLANCHOR", "1"), Kernel("PLAYER", "1"),
              Sent(Orders()), Kernel("ORDERS", "1"), Priv("Bob", Orders()), Kernel("ORDERS", "1"),
              Kernel("COMMENCE", "2")});
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LastStop(), "LOGSTART");
    EXPECT_EQ(r.viewer.LineCount(), 4);
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LastStop(), "ANCHOR");
    // Only the local orders are gathered at the first ORDERS.
    EXPECT_FALSE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LastStop(), "ORDERS");
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LastStop(), "ORDERS");
    std::vector<std::pair<int, int>> delivered;
    r.viewer.DeliverTurn([&](const QVStringList& m, int code) {
        delivered.push_back({m.GetGmsgType(), code});
    });
    EXPECT_EQ(delivered, (std::vector<std::pair<int, int>>{{20, -1}, {20, 0}}));
    EXPECT_FALSE(r.viewer.BothReady());
    // The end of the log: no stop, and the same answer again.
    EXPECT_FALSE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LastStop(), "");
    EXPECT_FALSE(r.viewer.Step());
}

// A player who ran ahead: its summary of the next turn reaches the log
// before the hand-over of the orders it follows. Each hand-over still gets
// that turn's orders, and nothing else stays held.
TEST(LogReader, EachTurnIsHandedItsOwnOrdersWhenTheOtherPlayersNextMessagesCameFirst) {
    auto orders = [](int turn) {
        QVStringList m(kGmsgOrders);
        m.AddTail(std::to_string(turn));
        return m;
    };
    auto gmsg = [](const std::string& sender, const QVStringList& m) {
        return Gmsg(sender, Chunks(m).front());
    };
    QVStringList summary;
    WriteMsg(summary, SGameSumMsg{0, "|0|2"});
    Reader r({kPlayData, Kernel("BOARD{"), Kernel("BOARD}"), Kernel("COMMENCE", "1"),
              Kernel("SPELLANCHOR", "1"), Kernel("PLAYER", "1"), Sent(orders(1)),
              gmsg("Bob", orders(1)), gmsg("Bob", summary), gmsg("Bob", Chat("ahead")),
              Kernel("ORDERS", "1"), Kernel("COMMENCE", "2"), Kernel("SPELLANCHOR", "2"),
              Kernel("PLAYER", "2"), Sent(orders(2)), gmsg("Bob", orders(2)),
              Kernel("ORDERS", "2")});
    std::vector<std::string> handed;
    auto handOver = [&] {
        r.viewer.DeliverTurn([&](const QVStringList& m, int code) {
            handed.push_back(std::to_string(code) + ":" + std::to_string(m.GetGmsgType()) + ":" +
                             (m.IsEmpty() ? std::string() : m.GetAt(0)));
        });
    };
    for (const char* stop : {"LOGSTART", "ANCHOR", "ORDERS", "ANCHOR", "ORDERS"}) {
        EXPECT_TRUE(r.viewer.Step()) << stop;
        EXPECT_EQ(r.viewer.LastStop(), stop);
        if (std::string(stop) == "ORDERS") handOver();
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"-1:20:1", "0:20:1", "-1:20:2", "0:20:2"}));
    EXPECT_NE(r.sheet.protocol.find("R: ahead\r\n"), std::string::npos);
    EXPECT_FALSE(r.viewer.BothReady());
}

TEST(LogReader, UnknownKeywordsWarnOncePerLineUnknownChatCommandsNotAtAll) {
    LogCapture log(5);
    Reader r({Kernel("BOGUS", "1"), Parse(":#Quorvel FROB x :y"), "\x01\x02 damaged \xff",
              ":kernel", Rec("kzlobby", "ChallengeData", "\x7f"), Parse(""),
              Rec("xqcomm", "IrcParse", ":Bob GMSG #gc1 :G_zz"), Kernel("BOGUS", "2"),
              Parse(":Bob WIBBLE #gc1 :z"), kPlayData});
    EXPECT_FALSE(r.viewer.Step());
    std::string text = log.Text();
    EXPECT_EQ(Count(text, "Dispatch_Table0_: Error: Unexpected cmd BOGUS!"), 2) << text;
    EXPECT_EQ(Count(text, "Error"), 2) << text;
    // Reading went on past them.
    EXPECT_EQ(r.viewer.Player(0)->name, "Ann");
    EXPECT_EQ(r.sheet.channel, "#gc1");
    EXPECT_EQ(r.sheet.port, "6667");
}

TEST(LogReader, SenderIndicesLettersAndOtherSendersAreNotDispatched) {
    Reader r({kPlayData, Priv("Eve", Chat("hello")), Priv("Eve", Empty(kGmsgVictory)),
              Priv("Bob", Chat("hi there"))});
    r.ReadAll();
    CLogViewer& v = r.viewer;
    EXPECT_EQ(v.SenderIndex("Ann"), 0);
    EXPECT_EQ(v.SenderIndex("Bob"), 1);
    EXPECT_EQ(v.SenderIndex("#Quorvel"), 2);
    EXPECT_EQ(v.SenderIndex(""), 2);
    EXPECT_EQ(v.SenderIndex("Eve"), 3);
    EXPECT_EQ(CLogViewer::ProtocolLetter(3), '_');
    EXPECT_EQ(v.Player(3), nullptr);
    EXPECT_EQ(v.PlayerOf("Bob"), v.Player(1));
    // Eve's lines changed nothing; Bob's chat is shown with his letter.
    EXPECT_EQ(r.sheet.result, "");
    EXPECT_EQ(r.sheet.protocol, "R: hi there\r\n");
    EXPECT_EQ(v.PlayerOfColour(0), v.Player(0)); // Ann plays red
    EXPECT_EQ(v.PlayerOfColour(1), v.Player(1));
}

TEST(LogReader, TheProtocolGetsOneTurnHeaderPerNewTurnAndNoneOutsideAGame) {
    FakeLogSheet sheet;
    CLogViewer v(sheet);
    // The page's own turn (1 after a reset) is not the game's.
    sheet.turn = 1;
    v.ShowLine("before", 2);
    EXPECT_EQ(sheet.protocol, "S: before\r\n");
    sheet.protocol.clear();
    sheet.gameTurn = 5;
    v.ShowLine("one", 0);
    v.ShowLine("two", 1);
    EXPECT_EQ(sheet.protocol, "---- Turn 5: ----\r\nL: one\r\nR: two\r\n");
}

TEST(LogReader, AResetReadsANewLogFromItsFirstLineWithNothingOfTheOld) {
    Reader r({kPlayData, Sent(Orders()), Kernel("BOGUS")});
    r.ReadAll();
    EXPECT_EQ(r.viewer.Messages().MessageCount("Ann"), 1);
    r.viewer.Reset();
    r.sheet.WriteLog({Kernel("BOARD}")});
    EXPECT_EQ(r.viewer.Messages().MessageCount("Ann"), 0);
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.viewer.LineCount(), 1);
    EXPECT_EQ(r.viewer.LastStop(), "LOGSTART");
}

// --- line repair -------------------------------------------------------------

// A fixed session key, so that the bodies made below are the same each run.
std::string TestKey() {
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string key;
    for (int i = 0; i < XQ::kSessionKeyLength; ++i) key += chars[(i * 37 + 11) % chars.size()];
    return key;
}
std::string Scrambled(std::string body, const std::string& key) {
    EXPECT_TRUE(XQ::ScrambleBody(body, key));
    return body;
}

const std::string kPlain = "G_22_0__1*abcdimlopmunsowhij-0123456789ABCDEF*MPU!bad_cab_hijlmnop";

// The scrambler moves every character, blanks too, so a body whose
// scrambled form holds a run of blanks is made from the other end: blanks
// put into the scrambled line, decoded back, wherever that decodes to game
// line characters. `at` is where the run starts.
bool TryBlankRun(const std::string& key, int length, std::size_t from, std::size_t& at,
                 const std::string& plain, std::string& out) {
    std::string sent = Scrambled(plain, key);
    // Other blanks go: each becomes a character that still decodes to one a
    // game line may hold.
    for (std::size_t i = 2; i < sent.size(); ++i)
        for (char c = '0'; sent[i] == ' ' && c <= 'z'; ++c) {
            std::string t = sent;
            t[i] = c;
            if (XQ::UnscrambleBody(t, key) && IsGameLineChar(t[i]) && t[i] != ' ') sent[i] = c;
        }
    for (at = from; at + static_cast<std::size_t>(length) < sent.size(); ++at) {
        std::string s = sent;
        s.replace(at, static_cast<std::size_t>(length),
                  std::string(static_cast<std::size_t>(length), ' '));
        std::string body = s;
        if (!XQ::UnscrambleBody(body, key)) continue;
        bool sound = true;
        for (char c : body.substr(2)) sound = sound && IsGameLineChar(c);
        // Letters and digits in the run, so the framing stays as it was.
        for (int i = 0; i < length; ++i)
            sound = sound && std::isalnum(static_cast<unsigned char>(body[at + i]));
        if (sound) {
            out = body;
            return true;
        }
    }
    return false;
}
std::string WithBlankRun(const std::string& key, int length, std::size_t from, std::size_t& at,
                         const std::string& plain = kPlain) {
    std::string body;
    if (!TryBlankRun(key, length, from, at, plain, body))
        ADD_FAILURE() << "no body with a blank run";
    return body.empty() ? plain : body;
}

TEST(LineRepair, TheRunLengthIsRestoredByTheTriesThePartOrders) {
    const std::string key = TestKey();
    std::size_t run = 0;
    const std::string body = WithBlankRun(key, 3, 10, run);
    const std::string sent = Scrambled(body, key);
    ASSERT_EQ(sent.substr(run, 3), "   ");
    struct SCase {
        const char* name;
        int blanks; // logged in place of the three sent
        bool repaired;
        int tries;
        int delta;
    };
    const SCase cases[] = {
        {"one missing", 2, true, 1, 1},
        {"one too many", 4, true, 10, -1}, // 5..10, 0, 1, 2, 3
        {"ten", 10, true, 4, -7},          // wraps at once: 0, 1, 2, 3
        {"longer than ten", 12, false, 0, 0},
    };
    for (const SCase& c : cases) {
        std::string logged = sent;
        logged.replace(run, 3, std::string(static_cast<std::size_t>(c.blanks), ' '));
        SRepairResult result = RepairGameLine(logged, key, 7);
        EXPECT_EQ(result.repaired, c.repaired) << c.name;
        EXPECT_EQ(result.tries, c.tries) << c.name;
        if (c.repaired) {
            EXPECT_EQ(logged, body) << c.name;
            EXPECT_EQ(result.report.rfind("FIX(" + body.substr(0, 12) +
                                              ", turn 7): " + std::to_string(c.delta) +
                                              " spaces @ " + std::to_string(run) + " (",
                                          0),
                      0u)
                << c.name << ": " << result.report;
        } else {
            EXPECT_EQ(logged.size(), sent.size() - 3 + static_cast<std::size_t>(c.blanks));
            EXPECT_EQ(result.report, "");
        }
    }
}

TEST(LineRepair, ASoundLineDecodesWithoutAFix) {
    const std::string key = TestKey();
    std::string line = Scrambled(kPlain, key);
    SRepairResult result = RepairGameLine(line, key, 1);
    EXPECT_TRUE(result.repaired);
    EXPECT_EQ(result.tries, 0);
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(line, kPlain);
}

TEST(LineRepair, TwoDamagedRunsFarApartTakeTwoFixes) {
    const std::string key = TestKey();
    std::size_t first = 0, second = 0;
    std::string body = WithBlankRun(key, 2, 5, first);
    // A second run 30 places on or more, made the same way.
    std::string sent = Scrambled(body, key);
    for (second = first + 34; second + 2 < sent.size(); ++second) {
        std::string s = sent;
        s.replace(second, 2, "  ");
        std::string decoded = s;
        if (!XQ::UnscrambleBody(decoded, key)) continue;
        bool sound = true;
        for (char c : decoded.substr(2)) sound = sound && IsGameLineChar(c);
        if (sound) {
            body = decoded;
            break;
        }
    }
    sent = Scrambled(body, key);
    ASSERT_EQ(sent.substr(second, 2), "  ");
    ASSERT_EQ(std::count(sent.begin(), sent.end(), ' '), 4) << sent;
    std::string line = sent;
    line.erase(second, 1);
    line.erase(first, 1);
    SRepairResult result = RepairGameLine(line, key, 3);
    EXPECT_TRUE(result.repaired);
    EXPECT_EQ(line, body);
    EXPECT_EQ(Count(result.report, "FIX("), 2) << result.report;
}

TEST(LineRepair, AWrongCharacterWithNoBlankNearTriesTheStartAndStaysUnrepaired) {
    const std::string key = TestKey();
    std::string body = kPlain;
    std::string sent = Scrambled(body, key);
    // No blank in the scrambled line: none to try but at its start.
    for (char& c : sent)
        if (c == ' ') c = sent[2];
    body = sent;
    ASSERT_TRUE(XQ::UnscrambleBody(body, key));
    // A character damaged in the log so that it decodes to none the game
    // lines use.
    std::string logged;
    for (char c = '!'; c <= '~' && logged.empty(); ++c) {
        std::string damaged = sent;
        damaged[20] = c;
        std::string decoded = damaged;
        if (XQ::UnscrambleBody(decoded, key) && !IsGameLineChar(decoded[20])) logged = damaged;
    }
    ASSERT_FALSE(logged.empty());
    const std::string before = logged;
    SRepairResult result = RepairGameLine(logged, key, 2);
    EXPECT_FALSE(result.repaired);
    EXPECT_EQ(result.tries, 11); // 3 to 10 blanks at the start, the wrap, 1, back at 2
    EXPECT_EQ(logged, before);
}

// A log of Ann's game with her recorded log-on, Bob's orders and her own
// orders with a run of blanks in their scrambled payload, logged one blank
// short.
struct SDamagedLog {
    std::vector<std::string> lines;
    std::string body; // Ann's orders chunk as sent
    std::size_t run = 0;
};
void MakeDamagedLog(SDamagedLog& out) {
    // The recorded log-on gives the key: the nick's nonce, then the
    // challenge that proves it.
    QVStringList orders(kGmsgOrders);
    orders.AddTail("abcdimlopmunsowhij0123456789abcdimlopmunsow0123456789");
    const std::string plain = Chunks(orders).front();
    // A fresh key each run: one whose scrambled header holds no blank, so
    // that the run below is the only one the repair can find, and that puts
    // the run early enough for the text after it to show a wrong length.
    XQ::CIrcLogon client;
    std::string nonce, key, token;
    for (int attempt = 0; attempt < 100; ++attempt) {
        client.SetAccount({"ann", "ann", "secret", "tag"}, {"host", "Linux-6", "1x1", 1, 1});
        ASSERT_TRUE(XQ::ReadNickNonce(client.NonceForm(), nonce));
        ASSERT_TRUE(XQ::MakeChallenge(nonce, key, token));
        if (Scrambled(plain, key).find(' ') >= plain.size() - 45 &&
            TryBlankRun(key, 3, plain.size() - 45, out.run, plain, out.body) &&
            out.run + 25 < plain.size())
            break;
    }
    std::vector<std::string> chunks = Chunks(Orders());
    std::string scrambled = Scrambled(chunks.front(), key);
    std::string damaged = Scrambled(out.body, key);
    ASSERT_EQ(damaged.substr(out.run, 3), "   ");
    damaged.erase(out.run, 1);
    out.lines = {kPlayData, Rec("xqcomm", "IrcSend", "NICK :" + client.NonceForm()),
                 // As the socket logs the server's challenge: without a prefix.
                 Parse("PING :" + token),
                 Rec("xqcomm", "IrcSend", "USER ann@somewhere 1(Linux-6)1x1 1 :tag"),
                 Gmsg("Bob", scrambled), Rec("xqcomm", "IrcSend", "GMSG #gc1 :" + damaged)};
}

TEST(LineRepair, ALoggedGameLineIsRepairedWithTheRecordedSessionKey) {
    SDamagedLog log;
    MakeDamagedLog(log);
    if (HasFatalFailure()) return;
    Reader r(log.lines);
    r.sheet.turn = 4;
    r.ReadAll();
    EXPECT_TRUE(r.viewer.Logon().IsComplete());
    EXPECT_EQ(r.viewer.Logon().UserValue(), "1(Linux-6)1x1");
    EXPECT_EQ(r.viewer.Messages().MessageCount("Bob"), 1);
    EXPECT_EQ(r.viewer.Messages().Front("Bob").GetGmsgType(), kGmsgOrders);
    // The damaged line was repaired, gathered, and its fix reported.
    EXPECT_TRUE(r.viewer.BothReady()) << r.sheet.protocol;
    XQ::CGmsgManager scratch;
    EXPECT_EQ(r.viewer.Messages().Front("Ann").Lines(), scratch.AddChunk("x", log.body)->Lines());
    EXPECT_NE(r.sheet.protocol.find("FIX(" + log.body.substr(0, 12) + ", turn 4): 1 spaces @ " +
                                    std::to_string(log.run)),
              std::string::npos)
        << r.sheet.protocol;
}

// A clock message of Bob's whose numbers hold a run of two blanks in the
// scrambled line, and that line logged one blank short: the repair cannot
// mend it (its text holds characters no order line has), and what it
// decodes to must not reach the clocks.
TEST(LineRepair, ADamagedClockLineThatCannotBeRepairedIsLeftOut) {
    SMsgGameClock_ clock;
    clock.turn = 3;
    clock.clock = 123456789;
    clock.state = 2;
    clock.status = 1;
    clock.text = "Set(EXC)";
    QVStringList message;
    WriteMsg(message, clock);
    const std::string plain = Chunks(message).front();
    const std::size_t digits = plain.find("123456789");
    ASSERT_NE(digits, std::string::npos);
    XQ::CIrcLogon client;
    std::string nonce, key, token, body, sent;
    std::size_t run = 0;
    for (int attempt = 0; attempt < 400 && sent.empty(); ++attempt) {
        client.SetAccount({"ann", "ann", "secret", "tag"}, {"host", "Linux-6", "1x1", 1, 1});
        ASSERT_TRUE(XQ::ReadNickNonce(client.NonceForm(), nonce));
        ASSERT_TRUE(XQ::MakeChallenge(nonce, key, token));
        const std::string scrambled = Scrambled(plain, key);
        for (run = digits; run + 2 <= digits + 9 && sent.empty(); ++run) {
            std::string s = scrambled;
            s.replace(run, 2, "  ");
            std::string decoded = s;
            if (!XQ::UnscrambleBody(decoded, key)) continue;
            bool fits = decoded.size() == plain.size();
            for (std::size_t i = 0; fits && i < plain.size(); ++i)
                fits = i == run || i == run + 1
                           ? std::isdigit(static_cast<unsigned char>(decoded[i]))
                           : decoded[i] == plain[i];
            if (fits) {
                body = decoded;
                sent = s;
            }
        }
    }
    ASSERT_FALSE(sent.empty()) << "no key put a blank run into the clock's digits";
    --run;
    ASSERT_EQ(Scrambled(body, key), sent);
    std::string damaged = sent;
    damaged.erase(run, 1);
    const std::vector<std::string> logon = {
        kPlayData, Rec("xqcomm", "IrcSend", "NICK :" + client.NonceForm()), Parse("PING :" + token),
        Rec("xqcomm", "IrcSend", "USER ann@somewhere 1(Linux-6)1x1 1 :tag")};
    std::vector<std::string> lines = logon;
    lines.push_back(Gmsg("Bob", sent));
    lines.push_back(Gmsg("Bob", damaged));
    lines.push_back(Gmsg("Bob", sent));
    LogCapture log(6);
    Reader r(lines);
    r.ReadAll();
    // The sound line and the one after the damaged one reach the clocks
    // whole; the damaged one is refused and holds nothing open.
    ASSERT_EQ(r.sheet.clocks.size(), 2u);
    const int time = std::stoi(body.substr(digits, 9));
    for (const FakeLogSheet::SClock& c : r.sheet.clocks) {
        EXPECT_EQ(c.code, 0);
        EXPECT_EQ(c.time, time);
        EXPECT_EQ(c.remaining, 2);
    }
    EXPECT_EQ(Count(log.Text(), "cannot be repaired; left out"), 1) << log.Text();
    EXPECT_EQ(Count(log.Text(), "GLITCH"), 0) << log.Text();
    // What the refusal rests on.
    EXPECT_TRUE(IsWholeMessageChunk(plain));
    std::string decoded = damaged;
    ASSERT_TRUE(XQ::UnscrambleBody(decoded, key));
    EXPECT_FALSE(IsWholeMessageChunk(decoded)) << decoded;
    const std::vector<std::string> pieces = Chunks(Chat(std::string(150, 'x')), 96);
    ASSERT_GT(pieces.size(), 1u);
    for (const std::string& piece : pieces) EXPECT_FALSE(IsWholeMessageChunk(piece)) << piece;
}

// The same log opened in the viewer window: the fix report is in the Replay
// page's protocol box. No game is attached, so the orders both players sent
// are no stop at the end of the log, and stepping on ends.
TEST(LineRepair, TheViewerWindowShowsTheFixOfADamagedLineAndStepsToTheEnd) {
    SDamagedLog log;
    MakeDamagedLog(log);
    if (HasFatalFailure()) return;
    FreshSettings settings;
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    FakeLogSheet files;
    files.WriteLog(log.lines);
    {
        CSheetLogViewer sheet(nullptr, &MakeLogReader);
        qvplatform::PushFileChoice(files.path);
        sheet.findChild<QAction*>("cmd32771")->trigger();
        const std::string box =
            sheet.findChild<QPlainTextEdit*>("c215")->toPlainText().toStdString();
        EXPECT_EQ(box, "FIX(" + log.body.substr(0, 12) + ", turn 1): 1 spaces @ " +
                           std::to_string(log.run) + " (" + log.body.substr(log.run + 3, 8) +
                           ").\n")
            << box;
        int steps = 0;
        while (steps < 10 && sheet.Step()) ++steps;
        EXPECT_EQ(steps, 0);
        // A game to take them: the gathered orders are a stop again, until
        // the game is handed them.
        FakeSheetGame game;
        sheet.AttachGame(nullptr, &game, {[] { return 1; }, nullptr});
        EXPECT_TRUE(sheet.Step());
        sheet.ExecuteTurn(false);
        EXPECT_FALSE(sheet.Step());
    }
    qvplatform::ClearScript();
    qvplatform::SetHeadlessMode(-1);
}

// --- tables ------------------------------------------------------------------

TEST(LogTables, TheWorldIsGuessedFromTheTerrainTallyWhenTheChallengeNamesNone) {
    std::vector<std::string> lines = {kPlayData, Kernel("BOARD{"), Kernel("BOARDTERRAIN")};
    for (const char* t : {"Forest", "Plains", "Forest", "<12>", "Forest", "Fireball"})
        lines.push_back(Kernel("SPELLEXECUTE", std::string("[") + t + "]"));
    lines.push_back(Kernel("BOARD}"));
    Reader r(lines);
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.sheet.world, "Arboria");
    EXPECT_EQ(r.sheet.protocol, "_: Terrain: 2 Plains, 3 Forest = 5.\r\n");
    // Outside the board section SPELLEXECUTE counts nothing.
    SRecordHolder later{"kernel", "SPELLEXECUTE", "[Forest]", "", ""};
    EXPECT_EQ(r.viewer.DispatchRecord(later), 0);
    EXPECT_EQ(r.viewer.TerrainTally()[1], 3);

    // The kernel writes a terrain helper without a catalogue name by its
    // number: each counts as its own terrain.
    std::vector<std::string> numbered = {kPlayData, Kernel("BOARD{"), Kernel("BOARDTERRAIN")};
    for (const char* t : {"<4101>", "<4104>", "<4104>", "<4103>", "<4156>", "<4235>", "<41x>"})
        numbered.push_back(Kernel("SPELLEXECUTE", std::string("[") + t + "]"));
    numbered.push_back(Kernel("BOARD}"));
    Reader n(numbered);
    EXPECT_TRUE(n.viewer.Step());
    EXPECT_EQ(n.sheet.protocol, "_: Terrain: 3 Plains, 2 Forest, 1 Ice, 1 Barren = 7.\r\n");
    EXPECT_EQ(n.sheet.world, "Frost");

    struct SGuess {
        std::vector<std::pair<int, int>> counts; // kind, count
        const char* world;
    };
    const SGuess guesses[] = {
        {{{0, 5}, {10, 1}, {11, 1}}, "Frost"},
        {{{11, 1}, {12, 1}}, "Badlands"},
        {{{6, 1}}, "Badlands"},
        {{{12, 1}, {1, 9}}, "Volgaria"},
        {{{0, 3}, {1, 3}}, "Veldt"},
        {{}, "Veldt"},
    };
    for (const SGuess& g : guesses) {
        std::array<int, 13> tally{};
        for (auto [kind, n] : g.counts) tally[kind] = n;
        EXPECT_EQ(TerrainName(CLogViewer::GuessWorld(tally)), g.world);
    }
    std::array<int, 13> noPlains{};
    noPlains[2] = 4;
    EXPECT_EQ(CLogViewer::TerrainLine(noPlains), "Terrain:, 4 Water = 4.");
}

// A lesson's log names the map it was played from, by a path of the machine
// that played it: only the file name counts, found in this machine's maps
// folder, and the log starts once the lesson's terms are read.
TEST(LogTables, ALessonsLogStartsOnItsMapFoundByNameInTheMapsFolder) {
    struct SMapsFolder {
        std::string before = GetDir(kDirMaps);
        ~SMapsFolder() { SetDirRoot(kDirMaps, before); }
    } restore;
    SetDirRoot(kDirMaps,
               (std::filesystem::path(std::getenv("QV_BUILD_HOME")) / "bin" / "maps").string());
    const std::string terms = Rec("kzlobby", "ChallengeData", "Trainer #ai - N S N 1747 PLAYING N R");
    struct SCase {
        const char* host;
        bool lesson;
        const char* line; // the protocol's first line
    };
    const SCase cases[] = {
        {"scenario1.map", true, "_: Terrain: "},
        {"/home/else/bin/maps/scenario1.map", true, "_: Terrain: "},
        {"/home/else/bin/maps/nolesson.map", false, "_: No lesson map nolesson.map\r\n"},
        {"127.0.0.1", false, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.host);
        Reader r({Rec("kzlobby", "ServerPlayData", std::string("Player Trainer ") + c.host + " 0 #tr 0"),
                  terms, Kernel("PLAYER", "0")});
        EXPECT_EQ(r.viewer.Step(), c.lesson);
        EXPECT_EQ(r.viewer.LastStop(), c.lesson ? "LOGSTART" : "");
        EXPECT_EQ(r.sheet.protocol.rfind(c.line, 0), 0u) << r.sheet.protocol;
        EXPECT_EQ(r.viewer.LessonMap().empty(), !c.lesson);
        if (!c.lesson) continue;
        EXPECT_EQ(std::filesystem::path(r.viewer.LessonMap()).filename(), "scenario1.map");
        SScenarioBoard map;
        ASSERT_TRUE(ReadScenarioBoard(r.viewer.LessonMap(), map));
        EXPECT_EQ(r.sheet.seed, static_cast<int>(map.seed));
        EXPECT_EQ(r.viewer.TerrainTally(), map.terrain);
        EXPECT_EQ(r.sheet.world, TerrainName(CLogViewer::GuessWorld(map.terrain)));
        // The lesson's player is blue, as the tutorial makes it.
        EXPECT_FALSE(r.viewer.Player(0)->isRed);
        EXPECT_TRUE(r.viewer.Player(1)->isRed);
    }
}

TEST(LogTables, AChallengeWorldIsKeptAfterTheBoard) {
    Reader r({Rec("kzlobby", "ChallengeData", "Bob #gc1 Frost U S N 0 1 NONE U R Elsewhere"),
              Kernel("BOARDTERRAIN"), Kernel("SPELLEXECUTE", "[Forest]"), Kernel("BOARD}")});
    EXPECT_TRUE(r.viewer.Step());
    EXPECT_EQ(r.sheet.world, "Frost");
}

TEST(LogTables, GameMessagesInPrivateLinesAndChunksAreGatheredAndShown) {
    QVStringList first = Orders();
    Reader r({kPlayData, Priv("Bob", first), Priv("Bob", Orders()), Sent(Empty(kGmsgReady)),
              Priv("Bob", Empty(kGmsgVictory)), Priv("Ann", Empty(kGmsgConcede))});
    r.ReadAll();
    // Type 20 in a PRIVMSG is gathered like a GMSG chunk; a second one while
    // the first is held reports the count.
    EXPECT_EQ(r.viewer.Messages().MessageCount("Bob"), 2);
    EXPECT_NE(r.sheet.protocol.find("R: CGameManager: 2 GMSGs at line 3!\r\n"), std::string::npos)
        << r.sheet.protocol;
    EXPECT_EQ(r.sheet.ready, 1);
    EXPECT_NE(r.sheet.protocol.find("R: wins\r\n"), std::string::npos);
    EXPECT_NE(r.sheet.protocol.find("L: concedes\r\n"), std::string::npos);
    EXPECT_EQ(r.sheet.result, "Lose");

    struct SResult {
        const char* sender;
        int type;
        const char* result;
    };
    const SResult results[] = {
        {"Bob", kGmsgVictory, "Lose"}, {"Ann", kGmsgVictory, "Win"},
        {"Bob", kGmsgDefeat, "Win"},   {"Bob", kGmsgConcede, "Win"},
        {"Ann", kGmsgDraw, "Draw"},    {"#Quorvel", kGmsgOpponentGone, "Bail"},
    };
    for (const SResult& c : results) {
        Reader one({kPlayData, Priv(c.sender, Empty(c.type))});
        one.ReadAll();
        EXPECT_EQ(one.sheet.result, c.result) << c.sender << " " << c.type;
    }
}

TEST(LogTables, TheLogOnRecordTakesTheUserLinesValuesFromItsSecondParameter) {
    Reader r({kPlayData, Rec("xqcomm", "IrcSend", "USER ann@somewhere 17(Linux)9x9 1a :my tag")});
    r.ReadAll();
    const CLogonRecord& logon = r.viewer.Logon();
    EXPECT_EQ(logon.UserValue(), "17(Linux)9x9");
    EXPECT_EQ(logon.UserFileVersion(), 17u);
    EXPECT_EQ(logon.UserSystem(), "Linux");
    EXPECT_EQ(logon.UserScreen(), "9x9");
    EXPECT_EQ(logon.UserVolumeSerial(), 0x1au);
    // A USER line whose values do not read is refused and keeps nothing.
    Reader bad({kPlayData, Rec("xqcomm", "IrcSend", "USER ann@somewhere Linux 1a :my tag")});
    bad.ReadAll();
    EXPECT_EQ(bad.viewer.Logon().UserFileVersion(), 0u);
    EXPECT_EQ(bad.viewer.Logon().UserSystem(), "");
}

TEST(LogTables, ServerRepliesFillTheServerPage) {
    Reader r({Parse(":#Quorvel 002 Ann :Your host is srv[127.0.0.1/6667], running version qv-1.2"),
              Parse(":#Quorvel 375 Ann :- motd"), Parse(":#Quorvel 372 Ann :- Hello"),
              Parse(":#Quorvel 372 Ann :nospace"), Parse(":#Quorvel 376 Ann :end")});
    r.ReadAll();
    EXPECT_EQ(r.sheet.address, "127.0.0.1/6667");
    EXPECT_EQ(r.sheet.version, "qv-1.2");
    EXPECT_EQ(r.sheet.motd, " Hello");
}

TEST(LogTables, EveryOrderWordReachesTheViewer) {
    auto body = [](const XQ::RLio& r) {
        std::ostringstream out;
        r.WriteBody(out);
        return out.str();
    };
    Reader r({Kernel("#ADD", body(SKioAddCard("Wound", 2))),
              Kernel("CAST", body(SKioCastPotent("Wound", 1, "Square <03, 04>", false))),
              Kernel("TRMA", body(SKioTrainMana())), Kernel("TRRE", body(SKioTrainRecruit())),
              Kernel("MOVE", body(SKioMoveGroup({1, 2}, {2, 2}))),
              Kernel("MANA", body(SKioChooseMana(1, {3, 3})))});
    r.ReadAll();
    EXPECT_EQ(r.sheet.orders, (std::vector<std::string>{"#ADD Wound", "CAST Wound", "TRMA", "TRRE",
                                                        "MOVE", "MANA"}));
    EXPECT_EQ(r.sheet.refreshes, 6);
}

TEST(LogTables, AfterALocalSocketErrorTheRemoteSideSetsTheSkipFlagAndTheLocalSideClearsIt) {
    const std::string error = Rec("xqwinsock", "SocketError", "recv 104 reset");
    const std::string quit = Parse(":Bob QUIT :Connection reset");
    struct SCase {
        std::string sets, clears;
    };
    const SCase cases[] = {
        {quit, Sent(Empty(993))},
        {quit, Sent(Empty(994))},
        {Priv("Bob", Empty(993)), Sent(Empty(993))},
        {Priv("Bob", Empty(992)), Sent(Empty(994))},
    };
    for (const SCase& c : cases) {
        Reader r({kPlayData, error, c.sets, Priv("Bob", Orders())});
        r.ReadAll();
        EXPECT_TRUE(r.viewer.SkipFlag()) << c.sets;
        EXPECT_EQ(r.viewer.Messages().MessageCount("Bob"), 0) << c.sets;
        r.sheet.WriteLog({kPlayData, error, c.sets, c.clears, Priv("Bob", Orders())});
        r.viewer.Reset();
        r.ReadAll();
        EXPECT_FALSE(r.viewer.SkipFlag()) << c.clears;
        EXPECT_EQ(r.viewer.Messages().MessageCount("Bob"), 1) << c.clears;
    }
    // Without the local error a remote QUIT leaves the flag alone.
    Reader r({kPlayData, quit, Priv("Bob", Orders())});
    r.ReadAll();
    EXPECT_FALSE(r.viewer.SkipFlag());
}

} // namespace
} // namespace qvtest
