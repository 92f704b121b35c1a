/*
 * Checks that game messages survive being turned into lines of text and read back. WriteMsg stamps
 * a message type on a QVStringList and appends its lines, with '*' between fields that share a
 * line. An SListReader then walks the list while ReadMsg fills a fresh message. The tests compare
 * the exact lines as well as the values read back, so a change of wire layout shows even when
 * writer and reader change together. Other tests hand-build short or damaged lists and check that
 * the reader marks, refuses or defaults them.
 */
#include <gtest/gtest.h>

#include "foundation/string_list.h"
#include "foundation/version_info.h"
#include "kernel/agents/game_messages.h"
#include "kernel/orders/order_packets.h"
#include "spells/card_pool.h"

namespace {

std::vector<std::string> Lines(const QVStringList& list) {
    return list.Lines();
}

// Reads a list into a default-constructed message, so a field the reader leaves alone keeps its
// initial value. The list's message type is not looked at here, and the caller must name M because
// it cannot be deduced from the argument.
template <class M> M RoundTrip(const QVStringList& list) {
    M back;
    SListReader in(list);
    ReadMsg(in, back);
    return back;
}

// A fixed checksum for the tests that write inits.
int TestChecksum() {
    return 4711;
}

// Puts the fixed checksum in place for the length of each test. SetChecksumSource hands back the
// source it replaces, and TearDown must restore it, or later tests in the same process would still
// get 4711.
class GameMessages : public testing::Test {
protected:
    void SetUp() override { m_saved = SetChecksumSource(&TestChecksum); }
    void TearDown() override { SetChecksumSource(m_saved); }

private:
    ChecksumSource m_saved = nullptr;
};

// A space becomes '+', and '+', '*' and '_' become "/P", "/M" and "/U". Since '/' opens an escape,
// a literal one has to be doubled: the text "/P" would otherwise go out unchanged and come back as
// "+".
TEST_F(GameMessages, FieldCodecKeepsSeparatorsOutOfTheLine) {
    struct Case {
        std::string text, field;
    } cases[] = {
        {"Red Mage", "Red+Mage"}, {"a/b", "a//b"},       {"1+1", "1/P1"},
        {"x*y", "x/My"},          {"un_der", "un/Uder"}, {"", ""},
    };
    // Both directions are held against the written-out field, so an encoder and decoder that share
    // the same mistake cannot cancel each other out.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeGmsgField(c.text), c.field);
        EXPECT_EQ(DecodeGmsgField(c.field), c.text);
    }
}

TEST_F(GameMessages, ChatLineKeepsSpacesStarsAndSlashes) {
    // Both strings contain the characters the codec escapes, and the kind is several bits at once
    // (14). The three values travel in two lines, so two of them share one.
    SChatLine line{"Mage of * / Doom", "hi * there + you", 4 | 8 | 2};
    QVStringList list;
    WriteMsg(list, line);
    EXPECT_EQ(list.GetGmsgType(), kGmsgChat);
    EXPECT_FALSE(list.IsMultiLine());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0).find(' '), std::string::npos);
    auto back = RoundTrip<SChatLine>(list);
    EXPECT_EQ(back.name, line.name);
    EXPECT_EQ(back.text, line.text);
    EXPECT_EQ(back.kind, line.kind);
}

TEST_F(GameMessages, InitsCarryVersionChecksumAndSeed) {
    SMsgRedInit_ red;
    red.name = "Ann Lee";
    red.house = 5;
    QVStringList redList;
    WriteMsg(redList, red);
    EXPECT_EQ(redList.GetGmsgType(), kGmsgRedInit);
    // Nothing here assigns the checksum: 4711 comes from TestChecksum. The name is encoded before
    // it is joined to the house, so its space is sent as '+'.
    EXPECT_EQ(Lines(redList), (std::vector<std::string>{
                                  "Ann+Lee*5", std::to_string(GetFileVersionNumber()) + "*4711"}));
    auto redBack = RoundTrip<SMsgRedInit_>(redList);
    EXPECT_EQ(redBack.name, "Ann Lee");
    EXPECT_EQ(redBack.house, 5);
    EXPECT_EQ(redBack.checksum, 4711);
    EXPECT_EQ(redBack.Greeting(), "Connected to Ann Lee");

    // The seed of a blue init made for sending is the time cut to 32 bits.
    SMsgBlueInit_ blue = SMsgBlueInit_::ForSending((std::int64_t{1} << 32) + 77);
    // 4294967296 + 77 loses its upper half and leaves 77.
    EXPECT_EQ(blue.seed, 77u);
    blue = SMsgBlueInit_::ForSending(4000000000);
    blue.name = "Bo";
    QVStringList blueList;
    WriteMsg(blueList, blue);
    EXPECT_EQ(blueList.GetGmsgType(), kGmsgBlueInit);
    // The card sets in play follow the seed.
    ASSERT_EQ(blueList.GetCount(), 4);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the seed must be written
    // and parsed as unsigned or it would turn negative or fail to read.
    EXPECT_EQ(blueList.GetAt(2), "4000000000");
    EXPECT_EQ(blueList.GetAt(3), std::to_string(LiveCardSetMask()));
    auto blueBack = RoundTrip<SMsgBlueInit_>(blueList);
    EXPECT_EQ(blueBack.seed, 4000000000u);
    EXPECT_EQ(blueBack.name, "Bo");
    EXPECT_EQ(blueBack.cardSets, LiveCardSetMask());
    // A message that was not made by ForSending starts with seed 1, and with -1 for "no card sets
    // given", the same value a refused mask leaves behind.
    EXPECT_EQ(SMsgBlueInit_().seed, 1u);
    EXPECT_EQ(SMsgBlueInit_().cardSets, -1);
    // A card-set line that is no mask of the six sets is refused: none.
    for (const char* bad : {"64", "-3", "x"}) {
        QVStringList damaged;
        damaged.SetGmsgType(kGmsgBlueInit);
        // The first three lines are the good ones from above, so only the fourth can cause the
        // refusal.
        for (int i = 0; i < 3; ++i) damaged.AddTail(blueList.GetAt(i));
        // Six sets fill bits 0 to 5, so 63 is the largest mask and 64 the first value past it; -3
        // is below the range and "x" is no number.
        damaged.AddTail(bad);
        EXPECT_EQ(RoundTrip<SMsgBlueInit_>(damaged).cardSets, -1) << bad;
    }
}

// The version is compared first and the checksum only when the versions agree. With 1747/10
// against 1700/99 both differ, yet the mismatch names the version. An empty noun means there is no
// mismatch, which is what IsCompatible reports.
TEST_F(GameMessages, CompatibilityOfInits) {
    auto make = [](int version, int checksum) {
        SMsgRedInit_ m;
        m.version = version;
        m.checksum = checksum;
        return m;
    };
    struct Case {
        int ownVersion, ownSum, otherVersion, otherSum;
        SVerMismatch expected;
    } cases[] = {
        {1747, 10, 1747, 10, {}},
        {1747, 10, 1747, 11, {"checksum", 10, 11, 0}},
        {1747, 10, 1748, 10, {"version", 1747, 1748, '<'}},
        {1747, 10, 1700, 99, {"version", 1747, 1700, '<'}},
    };
    for (const Case& c : cases) {
        SMsgRedInit_ own = make(c.ownVersion, c.ownSum);
        SMsgRedInit_ other = make(c.otherVersion, c.otherSum);
        EXPECT_EQ(own.Compare(other), c.expected) << c.otherVersion << "/" << c.otherSum;
        EXPECT_EQ(own.IsCompatible(other), c.expected.noun.empty());
    }
}

// A fresh message already holds our own version, and RoundTrip reads into a fresh one. If the
// reader left that untouched for a missing line, a peer that never stated its version could pass
// as equal.
TEST_F(GameMessages, MissingOrDamagedVersionLinesAreIncompatible) {
    SMsgRedInit_ own;
    // The same version and checksum as ours, but the line is missing, cut
    // short or not a number.
    std::string good = std::to_string(own.version) + "*" + std::to_string(own.Checksum());
    const std::vector<std::string> damaged = {std::string(), std::to_string(own.version),
                                              std::to_string(own.version) + "*x", "v*4711"};
    for (const std::string& l2 : damaged) {
        QVStringList list(kGmsgRedInit);
        list.AddTail("Ann*3");
        // The empty entry stands for a list with no second line at all, not for one whose second
        // line is empty.
        if (!l2.empty()) list.AddTail(l2);
        auto other = RoundTrip<SMsgRedInit_>(list);
        EXPECT_FALSE(own.IsCompatible(other)) << "\"" << l2 << "\"";
    }
    // The control case: the same first line with an intact second one is accepted, so the refusals
    // above come from the damage alone.
    QVStringList list(kGmsgRedInit);
    list.AddTail("Ann*3");
    list.AddTail(good);
    auto other = RoundTrip<SMsgRedInit_>(list);
    EXPECT_TRUE(own.IsCompatible(other));
}

// The body is colour*edge, the turn, then one flag each for trainings, spells and moves, where "0"
// means that the chain is absent. No mana sections follow when there are none to send.
TEST_F(GameMessages, EmptyOrdersAreFiveLines) {
    CMsgGameOrders orders;
    orders.colour = 1;
    orders.edge = true;
    orders.turn = 12;
    QVStringList list;
    WriteMsg(list, orders);
    EXPECT_EQ(list.GetGmsgType(), kGmsgOrders);
    EXPECT_TRUE(list.IsMultiLine()); // scrambled
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"1*1", "12", "0", "0", "0"}));
    CMsgGameOrders back;
    SListReader in(list);
    ReadMsg(in, back);
    EXPECT_TRUE(back.wellFormed);
    EXPECT_EQ(back.colour, 1);
    EXPECT_TRUE(back.edge);
    EXPECT_EQ(back.turn, 12);
    EXPECT_FALSE(back.train || back.spells || back.moves);
}

TEST_F(GameMessages, OrdersWithChainsRoundTrip) {
    CMsgGameOrders orders;
    orders.colour = 0;
    orders.turn = 3;
    orders.moves = std::make_unique<CMoveChain>();
    auto move = std::make_unique<CMovePacket>();
    move->from = {3, 4};
    move->to = {3, 5};
    orders.moves->Add(std::move(move));
    orders.train = std::make_unique<CTrainChain>();
    auto trainee = std::make_unique<CTrainPacket>();
    trainee->kind = 2;
    trainee->house = 16;
    trainee->position = {0, 5};
    trainee->owner = 0;
    orders.train->Add(std::move(trainee));
    QVStringList list;
    WriteMsg(list, orders);
    // A present chain is the flag "1", a packet count, then one line per packet. Here the
    // trainings take "1", "1", "2*16*0*5*0" (kind, house, position, owner), the spells are "0",
    // and the move is written with its destination before its origin: 3*5, then 3*4.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"0*0", "3", "1", "1", "2*16*0*5*0", "0", "1",
                                                     "1", "3*5*3*4"}));
    CMsgGameOrders back;
    SListReader in(list);
    ReadMsg(in, back);
    EXPECT_TRUE(back.wellFormed);
    // This must be an ASSERT, since the checks below dereference both chains.
    ASSERT_TRUE(back.moves && back.train);
    EXPECT_FALSE(back.spells);
    EXPECT_EQ(back.moves->At(0).from, CPoint(3, 4));
    EXPECT_EQ(back.moves->At(0).to, CPoint(3, 5));
    EXPECT_EQ(back.train->At(0).kind, 2);
    EXPECT_EQ(back.train->At(0).position, CPoint(0, 5));
}

// The mana choices follow the mana trainings, which are then written even
// when empty; orders without them read as before.
TEST_F(GameMessages, ManaChoicesAreASectionAfterTheTrainings) {
    CMsgGameOrders orders;
    orders.colour = 0;
    orders.turn = 4;
    orders.choices = std::make_unique<CManaChoiceChain>();
    orders.choices->Add(std::make_unique<CManaChoicePacket>(nullptr, 16, 1));
    QVStringList list;
    WriteMsg(list, orders);
    // After the three absent chains the fourth "0" is the empty mana training section. It holds
    // the place so that the next "1" is read as the choices flag, followed by a count of 1 and the
    // packet: sphere 16, -1*-1 for the null first argument, owner 1.
    EXPECT_EQ(Lines(list),
              (std::vector<std::string>{"0*0", "4", "0", "0", "0", "0", "1", "1", "16*-1*-1*1"}));
    CMsgGameOrders back;
    SListReader in(list);
    ReadMsg(in, back);
    EXPECT_TRUE(back.wellFormed);
    EXPECT_FALSE(back.mana);
    ASSERT_TRUE(back.choices);
    EXPECT_EQ(back.choices->At(0).sphere, 16);
    EXPECT_EQ(back.choices->At(0).owner, 1);
}

// Damage is reported through wellFormed after ReadMsg returns, so a caller has to test that flag
// before using the orders.
TEST_F(GameMessages, DamagedOrdersAreNotWellFormed) {
    const std::vector<std::vector<std::string>> bodies = {
        {"0*0"},                                               // no turn
        {"0*0", "x", "0", "0", "0"},                           // turn not a number
        {"0*0", "3", "1", "999999", "0", "0"},                 // packet count out of range
        {"0*0", "3", "0", "0", "1", "2", "1*1*1*1"},           // fewer packets than counted
        {"0*0", "3", "0", "0", "1", "1", "a*b"},               // packet line not numbers
        {"0*0", "3", "0", "0", "0", "0", "1", "1", "4*5"},     // short mana choice
        {"0*0", "3", "0", "0", "0", "0", "1", "2", "4*5*5*0"}, // one choice of two
    };
    // A new message for each body keeps the flag of one case from reaching the next.
    for (const auto& body : bodies) {
        QVStringList list(kGmsgOrders);
        for (const auto& l : body) list.AddTail(l);
        CMsgGameOrders back;
        SListReader in(list);
        ReadMsg(in, back);
        EXPECT_FALSE(back.wellFormed) << body.size();
    }
    // A section line other than "1" is an absent chain, not damage.
    QVStringList list(kGmsgOrders);
    // The three section lines are "x", an empty line and "0". The list ends right after them,
    // which is also fine, because the mana sections may be left out.
    for (const char* l : {"0*0", "3", "x", "", "0"}) list.AddTail(l);
    CMsgGameOrders back;
    SListReader in(list);
    ReadMsg(in, back);
    EXPECT_TRUE(back.wellFormed);
    EXPECT_FALSE(back.train || back.spells || back.moves);
}

TEST_F(GameMessages, SummaryClocksAndTurn) {
    QVStringList sum;
    WriteMsg(sum, SGameSumMsg{5, "|3|4/|2"});
    EXPECT_EQ(sum.GetGmsgType(), kGmsgSummary);
    EXPECT_TRUE(sum.IsUrgent());
    // The summary text has a line to itself and is sent as it stands: its '/' is not doubled,
    // unlike in an encoded field.
    EXPECT_EQ(Lines(sum), (std::vector<std::string>{"5", "|3|4/|2"}));
    auto sumBack = RoundTrip<SGameSumMsg>(sum);
    EXPECT_EQ(sumBack.category, 5);
    EXPECT_EQ(sumBack.text, "|3|4/|2");

    SMsgGameAtL_ atL;
    atL.turn = 7;
    atL.clock = 90;
    QVStringList l;
    WriteMsg(l, atL);
    EXPECT_EQ(l.GetGmsgType(), kGmsgClockAtL);
    // The third line is the state, which the test never sets: this type starts with 8 and the one
    // below with 9.
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"7", "90", "8"}));
    SMsgGameAtM_ atM;
    atM.turn = 7;
    atM.clock = 45;
    QVStringList m;
    WriteMsg(m, atM);
    EXPECT_EQ(Lines(m), (std::vector<std::string>{"7", "45", "9"}));
    auto mBack = RoundTrip<SMsgGameAtM_>(m);
    EXPECT_EQ(mBack.turn, 7);
    EXPECT_EQ(mBack.clock, 45);
    EXPECT_EQ(mBack.state, 9);

    // The status comes first on the wire, the text last.
    SMsgGameClock_ clock;
    // The four numbers all differ, so two fields swapped on the wire cannot go unnoticed.
    clock.status = 3;
    clock.turn = 8;
    clock.clock = 30;
    clock.state = 2;
    clock.text = "Time * up";
    QVStringList c;
    WriteMsg(c, clock);
    EXPECT_EQ(c.GetGmsgType(), kGmsgClock);
    EXPECT_TRUE(c.IsUrgent());
    // Unlike the summary text, this text goes through the field codec, so "Time * up" is sent as
    // "Time+/M+up".
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"3", "8", "30", "2", "Time+/M+up"}));
    auto cBack = RoundTrip<SMsgGameClock_>(c);
    EXPECT_EQ(cBack.status, 3);
    EXPECT_EQ(cBack.turn, 8);
    EXPECT_EQ(cBack.clock, 30);
    EXPECT_EQ(cBack.state, 2);
    EXPECT_EQ(cBack.text, "Time * up");

    QVStringList t;
    WriteTurnMsg(t, 14);
    EXPECT_EQ(t.GetGmsgType(), kGmsgTurn);
    EXPECT_TRUE(t.IsMultiLine());
    SListReader tin(t);
    EXPECT_EQ(ReadTurnMsg(tin), 14);
}

TEST_F(GameMessages, ScryAuthorisationAndEmptyBodies) {
    QVStringList scry;
    WriteMsg(scry, SScryMsg{"Ann", "one\ntwo\r\nthree"});
    EXPECT_EQ(scry.GetGmsgType(), kGmsgScry);
    // The text is split into one line per row, and "\r\n" counts as a single line end. Reading
    // joins the rows with "\n", so the "\r" does not come back.
    EXPECT_EQ(Lines(scry), (std::vector<std::string>{"Ann", "one", "two", "three"}));
    auto scryBack = RoundTrip<SScryMsg>(scry);
    EXPECT_EQ(scryBack.name, "Ann");
    EXPECT_EQ(scryBack.text, "one\ntwo\nthree");
    QVStringList empty;
    WriteMsg(empty, SScryMsg{"Ann", ""});
    // An empty text adds no line, so only the name is left.
    EXPECT_EQ(empty.GetCount(), 1);

    QVStringList auth;
    WriteMsg(auth, SAuthErrMsg{true, "Storm * Crow"});
    EXPECT_EQ(auth.GetGmsgType(), kGmsgAuthError);
    EXPECT_EQ(Lines(auth), (std::vector<std::string>{"1*Storm+/M+Crow"}));
    auto authBack = RoundTrip<SAuthErrMsg>(auth);
    EXPECT_TRUE(authBack.local);
    EXPECT_EQ(authBack.cardName, "Storm * Crow");

    for (int type : {30, 40, 41, 42, 43, 50, 51, 52, 60, 61, 70}) {
        QVStringList list;
        WriteEmptyMsg(list, type);
        EXPECT_EQ(list.GetGmsgType(), type);
        EXPECT_TRUE(list.IsEmpty());
    }
}

// Lists with a type but no lines must read without failing and leave the defaults in place, among
// them -1 for a clock's state and a summary's category.
TEST_F(GameMessages, ShortMessagesKeepInitialValues) {
    QVStringList nothing(kGmsgClock);
    auto clock = RoundTrip<SMsgGameClock_>(nothing);
    EXPECT_EQ(clock.status, 0);
    EXPECT_EQ(clock.state, -1);
    EXPECT_EQ(clock.text, "");
    auto sum = RoundTrip<SGameSumMsg>(QVStringList(kGmsgSummary));
    EXPECT_EQ(sum.category, -1);
    SWhoInit_ who;
    who.colour = 0;
    who.TurnAround();
    EXPECT_EQ(who.colour, 1);
    EXPECT_TRUE(who.edge);
    who.colour = 2;
    // A colour other than the two players' 0 and 1 is left alone; plain 1 - colour would turn 2
    // into -1.
    who.TurnAround();
    EXPECT_EQ(who.colour, 2);
}

} // namespace
