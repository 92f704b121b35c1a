/*
 * Checks that kernel records written as text lines read back as the same records, and that damaged
 * or foreign lines are refused. Most tests go through two helpers: one writes a record's line, the
 * other puts a time stamp before it, parses it and hands back the concrete type. Tests that need
 * the log point the process-wide log stream at a fresh file and restore its threshold afterwards.
 * The deck tests add a key, first a simple reversing one and then the session key taken from an
 * installed dispatcher, so scrambled and plain DECK lines are both covered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "model/kernel_records.h"
#include "model/record_lines.h"
#include "testsupport/test_dirs.h"

namespace {

// Gives the line as the record writer leaves it, with no time stamp in front and no newline
// behind, so tests can compare it whole.
std::string Line(const XQ::RLio& r) {
    std::ostringstream out;
    WriteRecordLine(out, r);
    return out.str();
}

template <class T>
std::unique_ptr<T> RoundTrip(const T& record, const IDeckTextKey* key = nullptr) {
    // The fixed stamp makes every round trip also prove that the parser skips a date and time, as
    // it must for lines taken from a log file.
    std::unique_ptr<RKio> back = ParseKernelRecordLine("2006/05/17 21:04:33  " + Line(record), key);
    if (!back) return nullptr;
    EXPECT_EQ(back->Keyword(), record.Keyword());
    // The parser hands back the base type. A record of the wrong class becomes null here, which
    // callers notice through their ASSERT_TRUE.
    return std::unique_ptr<T>(dynamic_cast<T*>(back.release()));
}

// Captures the log file between construction and Text().
class LogCapture {
public:
    // The old threshold is read before the body changes it. The default of 5 lets deck and order
    // records through, while a lower value tests that they are held back.
    explicit LogCapture(int threshold = 5) : m_saved(LogStream().GetThreshold()) {
        m_path = qvtest::FreshDir("records") / "log.txt";
        LogStream().OpenFile(m_path.string());
        LogStream().SetThreshold(threshold);
    }
    // The log stream is shared by the whole process, so the file is closed and the threshold put
    // back, or later tests would inherit both.
    ~LogCapture() {
        LogStream().CloseFile();
        LogStream().SetThreshold(m_saved);
    }
    std::string Text() {
        // The file is read through a second stream while the log still has it open, so buffered
        // lines must be flushed first. Each call rereads the file from its start.
        LogStream().flush();
        std::ifstream in(m_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path m_path;
    int m_saved;
};

// The keyword ends at the blank before the second colon, so "BOARD{" keeps its brace. A missing
// colon is accepted and gives an empty body.
TEST(RecordLines, ParsingHeaders) {
    SRecordHolder h;
    ASSERT_TRUE(ParseRecordLine(":kernel BOARD{ :", h));
    EXPECT_EQ(h.noun, "kernel");
    EXPECT_EQ(h.keyword, "BOARD{");
    EXPECT_EQ(h.body, "");

    h = {};
    ASSERT_TRUE(ParseRecordLine(":kernel ORDERS", h));
    EXPECT_EQ(h.keyword, "ORDERS");
    EXPECT_EQ(h.body, "");

    // The holder is cleared between cases so that a value left by the previous line cannot satisfy
    // a check.
    h = {};
    ASSERT_TRUE(ParseRecordLine("2006/05/17 21:04:33  :kernel COMMENCE :5", h));
    EXPECT_EQ(h.date, "2006/05/17");
    EXPECT_EQ(h.time, "21:04:33");
    EXPECT_EQ(h.keyword, "COMMENCE");
    EXPECT_EQ(h.body, "5");

    // The body is the rest of the line, unchanged.
    ASSERT_TRUE(ParseRecordLine(":chat LINE : two  blanks :", h));
    EXPECT_EQ(h.noun, "chat");
    EXPECT_EQ(h.body, " two  blanks :");

    // Not records: the holder keeps noun, keyword and body.
    for (const char* text : {"2006/05/17 21:04:33  Battle: a vs. b", "plain text", "", ":",
                             ":kernel", ": ", "2006/05/17"}) {
        // Filled with marker values so that any write by a refused parse shows. Date and time are
        // not compared, so nothing is promised about them after a refusal.
        SRecordHolder kept{"n", "k", "b", "", ""};
        EXPECT_FALSE(ParseRecordLine(text, kept)) << text;
        EXPECT_EQ(kept.noun, "n");
        EXPECT_EQ(kept.keyword, "k");
        EXPECT_EQ(kept.body, "b");
    }
}

// A stamp is judged by its shape and by the range of each field: month 13, day 0 or 32, hour 24,
// minute 60 and second 60 all fail, while year 0000 passes. Text may follow the stamp.
TEST(RecordLines, TimeStamps) {
    struct {
        const char* line;
        bool stamped;
    } cases[] = {{"2006/05/17 21:04:33", true},  {"2006/05/17 21:04:33  :kernel", true},
                 {"2006/13/17 21:04:33", false}, {"2006/05/17 21:04:3", false},
                 {"2006-05-17 21:04:33", false}, {"2006/05/32 21:04:33", false},
                 {"2006/05/00 21:04:33", false}, {"2006/05/17 24:04:33", false},
                 {"2006/05/17 21:60:33", false}, {"2006/05/17 21:04:60", false},
                 {"2006/05/17T21:04:33", false}, {"20a6/05/17 21:04:33", false},
                 {"0000/01/01 00:00:00", true},  {"", false}};
    for (auto c : cases) EXPECT_EQ(IsTimeStamped(c.line), c.stamped) << c.line;

    EXPECT_TRUE(NothingAfterStamp("2006/05/17 21:04:33  \t "));
    // A line too short to hold a stamp counts as having nothing after it.
    EXPECT_TRUE(NothingAfterStamp("short"));
    EXPECT_FALSE(NothingAfterStamp("2006/05/17 21:04:33  x"));
    // The compact forms drop the century and the seconds: 2006 becomes 06, and 21:04:33 becomes
    // 2104.
    EXPECT_EQ(CompactDate("2006/05/17"), "060517");
    EXPECT_EQ(CompactTime("21:04:33"), "2104");
    EXPECT_EQ(CompactDate("20"), ""); // short input is no crash

    std::ostringstream prefix;
    WriteLogTimePrefix(prefix);
    EXPECT_TRUE(IsTimeStamped(prefix.str()));
    // Ten characters of date, a blank, eight of time and two blanks make 21. The last test in this
    // file steps back by that amount to find where a logged line starts.
    EXPECT_EQ(prefix.str().size(), 21u);
    EXPECT_EQ(prefix.str().substr(19), "  ");
}

// Coordinates are padded to two characters, with a zero for 3 and nothing for -1, which already
// fills them.
TEST(RecordLines, Positions) {
    EXPECT_EQ(PositionText({3, 11}), "<03, 11>");
    EXPECT_EQ(PositionText({-1, -1}), "<-1, -1>");
    std::istringstream in("<07, 10>");
    CPoint p;
    ASSERT_TRUE(ReadPosition(in, p));
    EXPECT_EQ(p, CPoint(7, 10));
}

TEST(KernelRecords, WrittenBodies) {
    EXPECT_EQ(Line(SKioTurnOrders(12)), ":kernel ORDERS :12");
    EXPECT_EQ(Line(SKioBoardBegin()), ":kernel BOARD{ :");
    EXPECT_EQ(Line(SKioMoveGroup({3, 4}, {3, 5})), ":kernel MOVE :<03, 04> to <03, 05>.");
    // House 0 is left out of the text, and another house adds a colon and a letter between the
    // card and the "@".
    EXPECT_EQ(Line(SKioHand(17, 0, 3)), ":kernel HAND :17@3");
    EXPECT_EQ(Line(SKioHand(17, 6, 3)), ":kernel HAND :17:b@3");
    EXPECT_EQ(Line(SKioChooseMana(16, {2, 9})), ":kernel MANA :Will @<02, 09>.");
    EXPECT_EQ(Line(SKioAddCard("Imp Swarm", 3)), ":kernel #ADD :3 Imp Swarm");
    // With an empty name the spell text falls back to the number in angle brackets, and the record
    // then adds its own square brackets.
    EXPECT_EQ(Line(SKioSpellExecute(RKioSpell::SpellText("", 4160))),
              ":kernel SPELLEXECUTE :[<4160>]");
    // The flags 0x21 produce both bracketed tags. The next case has flags 0 and an empty target,
    // which leaves no tags and a bare "on ." at the end.
    EXPECT_EQ(Line(SKioSpellActive("Firestorm", 7, 0x21, "(3,4) Plains")),
              ":kernel SPELLACTIVE :[Firestorm] &7 [downcast] [helper] on (3,4) Plains.");
    EXPECT_EQ(Line(SKioSpellActive(RKioSpell::SpellText("", 17), 2, 0, "")),
              ":kernel SPELLACTIVE :[<17>] &2 on .");
    EXPECT_EQ(Line(SKioCastPotent("Firestorm", 2, "(3,4) Plains", false)),
              ":kernel CAST :Firestorm @2 on (3,4) Plains.");
    // A withdrawn cast writes "uncast" in place of the "on" part, so no target appears.
    EXPECT_EQ(Line(SKioCastPotent("Firestorm", 2, "", true)), ":kernel CAST :Firestorm @2 uncast.");
    SKioTrainRecruit trre;
    // House, unit class and mana are written as words, not numbers: house bit 4 gives Dwarf and
    // unit class 2 gives archer. The reader has to map the words back.
    trre.houseBit = 4;
    trre.noviceIndex = 3;
    trre.factory = {5, 0};
    trre.amount = 1;
    trre.unitClass = 2;
    EXPECT_EQ(Line(trre), ":kernel TRRE :Dwarf #3 @<05, 00> as 1 archer");
    // The defaults must be writable too: house None, index -1, a factory off the board, amount 0
    // and No_mana.
    SKioTrainMana blank; // a blank record
    EXPECT_EQ(Line(blank), ":kernel TRMA :None #-1 @<-1, -1> as 0 No_mana");
    EXPECT_EQ(Line(SKioDeck("CDeck {Body 0:{ } 1:{ 17 }}", nullptr)),
              ":kernel DECK :0 CDeck {Body 0:{ } 1:{ 17 }}");
}

TEST(KernelRecords, EveryKeywordReadsBack) {
    for (const RKio* r : std::initializer_list<const RKio*>{
             new SKioBoardBegin, new SKioBoardTowns, new SKioBoardQuorvels, new SKioBoardTerrain,
             new SKioBoardEnd, new SKioOOSBegin, new SKioOOSEnd}) {
        // Takes ownership of the record made in the list above, so it is freed at the end of its
        // turn.
        std::unique_ptr<const RKio> owned(r);
        auto back = ParseKernelRecordLine(Line(*r));
        ASSERT_TRUE(back) << r->Keyword();
        EXPECT_EQ(back->Keyword(), r->Keyword());
    }

    EXPECT_EQ(RoundTrip(SKioTurnCommence(5))->turn, 5);
    EXPECT_EQ(RoundTrip(SKioTurnSpellAnchor(6))->turn, 6);
    EXPECT_EQ(RoundTrip(SKioTurnPlayer(7))->turn, 7);
    EXPECT_EQ(RoundTrip(SKioTurnOrders(12))->turn, 12);

    auto active = RoundTrip(SKioSpellActive("Storm Giant", 41, 0x20, "(1,2) Forest"));
    ASSERT_TRUE(active);
    EXPECT_EQ(active->spellText, "Storm Giant");
    EXPECT_EQ(active->instanceNumber, 41);
    EXPECT_EQ(RoundTrip(SKioSpellExecute("<4160>"))->spellText, "<4160>");
    EXPECT_EQ(RoundTrip(SKioSpellSquander("Bless"))->spellText, "Bless");

    auto deck = RoundTrip(SKioDeck("CDeck {Life 0:{ } 2:{ 17:l 23 }}", nullptr));
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->scrambled, 0);
    EXPECT_EQ(deck->deckText, "CDeck {Life 0:{ } 2:{ 17:l 23 }}");

    // Covers both forms of the hand text, without a house and with one, and the lowest index, 0.
    for (SKioHand h : {SKioHand(17, 0, 3), SKioHand(1001, 12, 0)}) {
        auto back = RoundTrip(h);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->card, h.card);
        EXPECT_EQ(back->house, h.house);
        EXPECT_EQ(back->index, h.index);
    }

    // The text after the count is kept whole, including the blank and the "#2".
    auto add = RoundTrip(SKioAddCard("Imp Swarm#2", 3));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->count, 3);
    EXPECT_EQ(add->text, "Imp Swarm#2");

    // The spell name holds blanks itself, so the reader cannot stop at the first one. The closing
    // period belongs to the line and must not end up in the target text.
    auto cast = RoundTrip(SKioCastPotent("Call of the Wild", 4, "(3,4) Plains", false));
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->spellName, "Call of the Wild");
    EXPECT_EQ(cast->handIndex, 4);
    EXPECT_FALSE(cast->withdrawn);
    EXPECT_EQ(cast->targetText, "(3,4) Plains");
    auto uncast = RoundTrip(SKioCastPotent("Bless", 0, "", true));
    ASSERT_TRUE(uncast);
    EXPECT_TRUE(uncast->withdrawn);
    // Kind 0 marks a cast with no target because it was withdrawn, as distinct from -1, which the
    // locator test expects for a target text that names no place.
    EXPECT_EQ(uncast->locator.kind, 0);

    // The house bit and the mana travel as words and must come back as the same numbers, and the
    // amount must keep its sign.
    SKioTrainMana trma;
    trma.houseBit = 1024;
    trma.noviceIndex = 2;
    trma.factory = {6, 11};
    trma.amount = -1;
    trma.mana = 8;
    auto ma = RoundTrip(trma);
    ASSERT_TRUE(ma);
    EXPECT_EQ(ma->houseBit, 1024);
    EXPECT_EQ(ma->noviceIndex, 2);
    EXPECT_EQ(ma->factory, CPoint(6, 11));
    EXPECT_EQ(ma->amount, -1);
    EXPECT_EQ(ma->mana, 8);

    SKioTrainRecruit trre;
    trre.houseBit = 2;
    trre.noviceIndex = 0;
    trre.factory = {4, 0};
    trre.amount = 1;
    trre.unitClass = 1;
    auto re = RoundTrip(trre);
    ASSERT_TRUE(re);
    EXPECT_EQ(re->houseBit, 2);
    EXPECT_EQ(re->unitClass, 1);
    EXPECT_EQ(re->factory, CPoint(4, 0));

    // A start of <-1, -1> is a legal value and must survive the trip, not be taken for a damaged
    // position.
    auto move = RoundTrip(SKioMoveGroup({-1, -1}, {11, 5}));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->from, CPoint(-1, -1));
    EXPECT_EQ(move->to, CPoint(11, 5));

    auto mana = RoundTrip(SKioChooseMana(32, {8, 2}));
    ASSERT_TRUE(mana);
    EXPECT_EQ(mana->mana, 32);
    EXPECT_EQ(mana->position, CPoint(8, 2));
}

// A cast's holder, as the board describes it, read back into where to find it.
TEST(KernelRecords, CastTargetsReadBackIntoLocators) {
    // One target text and the locator expected from it. Fields that do not apply hold -1: a group
    // has a square but no minion, and a globe has neither. For "Minion %12 $4#2 <03, 05>" the
    // minion is the 2 after "#", not the 12 after "%".
    struct SCase {
        const char* text;
        int kind;
        CPoint square;
        int minion;
    } cases[] = {
        {"Minion %12 $4#2 <03, 05>", 3, {3, 5}, 2},
        {"Group $4 <11, 00>", 12, {11, 0}, -1},
        {"Square <10, 01>", 16, {10, 1}, -1},
        {"Globe", 128, {-1, -1}, -1},
        {"Whirlpool", 4096, {-1, -1}, -1},
        // A minion off the board, a holder the board has no form for,
        // and a damaged position name nothing.
        {"Minion %1 $-1#-1", -1, {-1, -1}, -1},
        {"Nothing", -1, {-1, -1}, -1},
        {"(3,4) Plains", -1, {-1, -1}, -1},
        {"Square <10; 01>", -1, {-1, -1}, -1},
        {"Minion %12 $4 <03, 05>", -1, {-1, -1}, -1},
    };
    for (const SCase& c : cases) {
        auto cast = RoundTrip(SKioCastPotent("Bless", 2, c.text, false));
        ASSERT_TRUE(cast) << c.text;
        // An unreadable target still gives a valid cast with its text intact. Just the locator
        // reports the failure, so the line is not lost.
        EXPECT_FALSE(cast->withdrawn) << c.text;
        EXPECT_EQ(cast->targetText, c.text);
        EXPECT_EQ(cast->locator.kind, c.kind) << c.text;
        EXPECT_EQ(cast->locator.square, c.square) << c.text;
        EXPECT_EQ(cast->locator.minion, c.minion) << c.text;
    }
}

TEST(KernelRecords, AddCardCountIsOptional) {
    SKioAddCard r;
    // Without a leading number the whole body is the card text and the count is 1. The same record
    // is then read again, so both fields must be overwritten.
    ASSERT_TRUE(ReadRecordBody("Imp Swarm", r));
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.text, "Imp Swarm");
    ASSERT_TRUE(ReadRecordBody("3 Imp Swarm", r));
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.text, "Imp Swarm");
}

// Reverses the text; refuses texts holding '!'.
class ReversingKey : public IDeckTextKey {
public:
    // Reversing a text twice restores it, so both directions can share one function.
    bool Scramble(std::string& t) const override { return Turn(t); }
    bool Unscramble(std::string& t) const override { return Turn(t); }

private:
    static bool Turn(std::string& t) {
        // Refuses before touching the text, so the caller still holds the original to write plain.
        if (t.find('!') != std::string::npos) return false;
        t.assign(t.rbegin(), t.rend());
        return true;
    }
};

TEST(KernelRecords, DeckTextIsScrambledWithTheSessionKey) {
    ReversingKey key;
    const std::string deck = "CDeck {Mind 0:{ } 2:{ 1001:i 12 }}";
    std::string line = Line(SKioDeck(deck, &key));
    // The 1 after the colon is the scrambled flag, and the deck text starts after the blank that
    // follows it.
    EXPECT_EQ(line.rfind(":kernel DECK :1 ", 0), 0u);
    EXPECT_EQ(line.find(deck), std::string::npos);
    // The reserved characters are escaped before scrambling.
    EXPECT_EQ(line.find(':', 14), std::string::npos);

    auto withKey = ParseKernelRecordLine(line, &key);
    ASSERT_TRUE(withKey);
    EXPECT_EQ(static_cast<SKioDeck&>(*withKey).deckText, deck);

    // Without a key the line is still accepted: the flag stays 1 and the text stays scrambled, so
    // a reader can tell that it is not plain deck text.
    auto without = ParseKernelRecordLine(line);
    ASSERT_TRUE(without);
    auto& kept = static_cast<SKioDeck&>(*without);
    EXPECT_EQ(kept.scrambled, 1);
    EXPECT_EQ(kept.deckText, line.substr(std::string(":kernel DECK :1 ").size()));

    // A text the key cannot carry is written plain rather than lost.
    EXPECT_EQ(Line(SKioDeck("odd!", &key)), ":kernel DECK :0 odd!");
}

// A dispatcher whose chat log-on won a session key.
class KeyedDispatcher : public XQ::CGameDispatcher {
public:
    // The pointer refers to the member string, so it is valid as long as this dispatcher lives.
    const char* SessionKey() const override { return m_key.c_str(); }

private:
    std::string m_key = [] {
        std::string key;
        // Builds a fixed key of 96 hex digits. Steps of 7 modulo 16 visit all sixteen digits
        // before repeating, starting 3, a, 1.
        for (int i = 0; i < 96; ++i) key += "0123456789abcdef"[(i * 7 + 3) % 16];
        return key;
    }();
};

// The DECK line of a captured log, or "".
std::string DeckLine(const std::string& log) {
    const std::size_t at = log.find(":kernel DECK :");
    if (at == std::string::npos) return "";
    // If the line has no newline, the computed length is huge and substr stops at the end of the
    // log.
    return log.substr(at, log.find('\n', at) - at);
}

TEST(KernelRecords, ALoadedDecksLineIsScrambledWithTheChatSessionsKey) {
    const std::string text = "CDeck {Body 0:{ } 3:{ 17 17 23 }}";
    {
        LogCapture log;
        WriteDeckRecord(text);
        EXPECT_EQ(DeckLine(log.Text()), ":kernel DECK :0 " + text) << "no log-on: plain";
    }
    KeyedDispatcher keyed;
    // Declared after the dispatcher, so it is destroyed first and uninstalls the dispatcher while
    // that object still exists.
    struct Installed {
        explicit Installed(XQ::IDispatcher* d) { XQ::SetDispatcher(d); }
        ~Installed() { XQ::SetDispatcher(nullptr); }
    } installed(&keyed);
    {
        LogCapture log;
        WriteDeckRecord(text);
        const std::string line = DeckLine(log.Text());
        EXPECT_EQ(line.rfind(":kernel DECK :1 ", 0), 0u) << line;
        EXPECT_EQ(line.find(text), std::string::npos);
        // The log viewer reads it back with the recorded key.
        const CSessionDeckKey key(keyed.SessionKey());
        auto back = ParseKernelRecordLine("2006/05/17 21:04:33  " + line, &key);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<SKioDeck&>(*back).deckText, text);
    }
    {
        // Deck records are logged at level 5, so a threshold of 4 must keep them out of the file.
        LogCapture quiet(4);
        WriteDeckRecord(text);
        EXPECT_EQ(DeckLine(quiet.Text()), "") << "level 5 lines are off";
    }
    // A key under which the text scrambles to one that begins with a blank:
    // the blank stays part of the text when the line is read back.
    bool found = false;
    for (char first = '!'; first <= '~' && !found; ++first) {
        // Changes just the first character of the key, which is enough to vary how the text
        // begins.
        const CSessionDeckKey key(first + std::string(keyed.SessionKey()).substr(1));
        std::ostringstream body;
        SKioDeck(text, &key).WriteBody(body);
        // The body starts with the flag 1 and one separating blank, so a second blank belongs to
        // the scrambled text. A reader that skipped all blanks would lose it and unscramble the
        // wrong text.
        if (body.str().rfind("1  ", 0) != 0) continue;
        found = true;
        auto back = ParseKernelRecordLine(":kernel DECK :" + body.str(), &key);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<SKioDeck&>(*back).deckText, text);
    }
    // Without this check the loop could try all 94 characters, never meet the case and still pass.
    EXPECT_TRUE(found);
}

TEST(KernelRecords, MalformedLinesAreRefusedWithALogLine) {
    LogCapture log;
    const char* bad[] = {
        ":kernel HAND :17 3",                              // no "@"
        ":kernel SPELLEXECUTE :Fireball",                  // no "["
        ":kernel SPELLACTIVE :[Fire] 7",                   // no "&"
        ":kernel COMMENCE :five",                          // no number
        ":kernel MOVE :<03, 04> to",                       // no destination
        ":kernel TRMA :Dwarf #x",                          // no novice index
        ":kernel TRRE :Dwarf #0 @<08, 09> as 1 sWordsman", // no such unit class
        ":kernel NOSUCHWORD :1",                           // unknown keyword
        ":kernel DECK :",                                  // no flag
    };
    // Each bad line must give null here and also be quoted in the log, which is checked below,
    // whereas the chat line must leave no trace there.
    for (const char* line : bad) EXPECT_EQ(ParseKernelRecordLine(line), nullptr) << line;
    // Lines of other families and plain log text are simply not kernel records.
    EXPECT_EQ(ParseKernelRecordLine(":chat LINE :hi"), nullptr);
    EXPECT_EQ(ParseKernelRecordLine("2006/05/17 21:04:33  Battle: a vs. b"), nullptr);
    std::string text = log.Text();
    for (const char* line : bad) EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find(":chat LINE"), std::string::npos);

    // Random damage never crashes the reader.
    std::mt19937 gen(7);
    std::string sample = "2006/05/17 21:04:33  " + Line(SKioTurnOrders(12));
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = sample;
        for (int k = 0; k < 3; ++k)
            damaged[gen() % damaged.size()] = static_cast<char>(gen() % 256);
        for (const char* word : {"HAND", "CAST", "TRRE", "DECK", "MANA", "SPELLACTIVE", "#ADD"}) {
            // The sample is 39 characters long, so an offset below 20 is within it and substr
            // cannot throw. The valid header in front sends the damaged text to each of these body
            // readers.
            std::string line = ":kernel " + std::string(word) + " :" + damaged.substr(gen() % 20);
            ParseKernelRecordLine(line);
        }
        // The result is ignored because a damaged line may still be a valid record. What counts is
        // that the call returns.
        ParseKernelRecordLine(damaged);
    }
}

TEST(KernelRecords, LoggedAtTheirLevels) {
    // At threshold 2 the OOS records pass and the ORDERS record does not, and raising it to 5 lets
    // ORDERS through.
    LogCapture log(2);
    LogKernelRecord(SKioTurnOrders(12));
    LogKernelRecord(SKioOOSBegin());
    LogKernelRecord(SKioOOSEnd());
    std::string text = log.Text();
    EXPECT_EQ(text.find("ORDERS"), std::string::npos);
    // The two leading blanks are the end of the time prefix, and the newline is added by the
    // logging call, not by the record's own text.
    EXPECT_NE(text.find("  :kernel OOS{ :\n"), std::string::npos);
    EXPECT_NE(text.find("  :kernel OOS} :\n"), std::string::npos);

    LogStream().SetThreshold(5);
    LogKernelRecord(SKioTurnOrders(12));
    text = log.Text();
    // Finds the record itself; the stamp takes up the 21 characters before it, so the full line
    // begins at this position minus 21.
    std::size_t at = text.find(":kernel ORDERS :12");
    ASSERT_NE(at, std::string::npos);
    // The line in the file is a stamped record that parses back.
    std::string line = text.substr(at - 21, text.find('\n', at) - (at - 21));
    SRecordHolder h;
    ASSERT_TRUE(ParseRecordLine(line, h));
    EXPECT_TRUE(IsTimeStamped(line));
    EXPECT_EQ(h.body, "12");
}

} // namespace
