#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/message_dictionary.h"
#include "kernel/orders/game_summary.h"
#include "kernel/tests/lockstep_fixture.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"

namespace {

using qvtest::ClientGame;
using qvtest::KernelLog;
using qvtest::LockstepPair;

class SquareSpell : public CSpell {
public:
    SquareSpell(int n, int mask) : CSpell(kConjuration, nullptr, mask), number(n) {}
    int GetNumber() const override { return number; }
    int GetTerrainKind() const override { return GetTargetType() == kTerrain ? 3 : -1; }
    int number;
};

void Attach(CSpellTarget* target, int number, int mask) {
    auto* s = new SquareSpell(number, mask);
    s->SetTarget(target);
    s->SetState(CSpell::kInEffect);
    target->AttachDirect(s);
}

// The same position, in canonical squares, on either client.
void SetUpBoard(ClientGame& g) {
    SGameSentry scope(g.game.context);
    CSquare* busy = g.At(5, 6);
    Attach(busy, 32, CSpell::kTerrain);
    Attach(busy, 300, CSpell::kSquare);
    Attach(busy, 301, CSpell::kSquare);
    g.MakeGroup(g.red, busy, {1, 1, 2});
    Attach(g.At(2, 6), 33, CSpell::kTerrain); // terrain only
    g.MakeGroup(g.blue, g.At(8, 3), {1, 2});
    g.MakeFactory(g.blue, g.At(8, 2));
    Attach(g.At(8, 3)->GetGroup()->GetFirstCreature(), 444, CSpell::kMinion);
}

int CountOf(const std::string& text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

TEST(GameSummary, ItemsOfASquareByCategory) {
    ClientGame g(true);
    SetUpBoard(g);
    SGameSentry scope(g.game.context);
    SGameSum_ sum(true);
    sum.Compute(g.board.get());
    // Every row after the first starts with a marker in every category.
    for (int c = 0; c < SGameSum_::kCategories; ++c)
        EXPECT_EQ(CountOf(sum.DetailText(c), '/'), 11) << c;
    // Row 6: two square spells at column 5 (the terrain spells count only
    // as terrain), then 0.
    EXPECT_EQ(sum.DetailText(2), "//////|5|300|301|0/////");
    // Three hit-point values and a 0 per group; the blue group of row 3 at
    // column 8, the red group of row 6 at column 5.
    EXPECT_EQ(sum.DetailText(5), "///|8|4|4|0///|5|4|4|4|0/////");
    EXPECT_EQ(sum.DetailText(4), "///|8|12///|5|3/////");
    EXPECT_EQ(sum.DetailText(3), "//|8|14/////////");
    EXPECT_EQ(sum.DetailText(6), "///|8|444|0////////");
    // The blue town of row 2: no mana made yet, no novices waiting.
    EXPECT_EQ(sum.DetailText(7), "///////////");
    EXPECT_EQ(sum.DetailText(8), "//|8|0/////////");
    std::string terrain = sum.DetailText(1);
    EXPECT_EQ(static_cast<int>(terrain.size()), 94 + 11);
    EXPECT_EQ(CountOf(terrain, TerrainKindSymbol(3)), 2);
    // The terse text: each category's sum plus 11, categories 1 to 8.
    int hp = 0;
    for (int v : sum.Items(5)) hp += v;
    EXPECT_EQ(sum.Value(5), hp + 11);
    std::string terse = sum.TerseText();
    EXPECT_EQ(CountOf(terse, '|'), 8);
    EXPECT_NE(terse.find("|" + std::to_string(hp + 11) + "|"), std::string::npos);
    EXPECT_TRUE(sum.ReadRemote(terse));
    for (int c = 1; c < SGameSum_::kCategories; ++c) EXPECT_EQ(sum.RemoteValue(c), sum.Value(c));
    EXPECT_FALSE(sum.ReadRemote("|1|2"));
}

TEST(GameSummary, BothClientsSumAnEqualGameAlike) {
    ClientGame red(true), blue(false);
    SetUpBoard(red);
    SetUpBoard(blue);
    SGameSum_ redSum(true), blueSum(false);
    {
        SGameSentry scope(red.game.context);
        redSum.Compute(red.board.get());
    }
    {
        SGameSentry scope(blue.game.context);
        blueSum.Compute(blue.board.get());
    }
    EXPECT_EQ(redSum.TerseText(), blueSum.TerseText());
    for (int c = 0; c < SGameSum_::kCategories; ++c)
        EXPECT_EQ(redSum.DetailText(c), blueSum.DetailText(c)) << c;
}

// A summary made again (as the check reuses the last one) forgets its
// items, sums, row marks, remote values and walk: it reads as a new one.
TEST(GameSummary, ARestartedSummaryReadsAsANewOne) {
    ClientGame red(true), blue(false);
    SetUpBoard(red);
    SetUpBoard(blue);
    SGameSum_ fresh(false), reused(true);
    {
        SGameSentry scope(red.game.context);
        reused.Compute(red.board.get());
        ASSERT_TRUE(reused.ReadRemote("|1|2|3|4|5|6|7|8"));
        reused.walk = 4;
    }
    SGameSentry scope(blue.game.context);
    fresh.Compute(blue.board.get());
    reused.Restart(false);
    EXPECT_EQ(reused.walk, 0);
    for (int c = 1; c < SGameSum_::kCategories; ++c) EXPECT_EQ(reused.RemoteValue(c), 0) << c;
    reused.Compute(blue.board.get());
    EXPECT_EQ(reused.TerseText(), fresh.TerseText());
    for (int c = 0; c < SGameSum_::kCategories; ++c)
        EXPECT_EQ(reused.DetailText(c), fresh.DetailText(c)) << c;
}

class SummaryExchange : public testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        TheMessageDictionary().Entries()["OutOfSync"] = "Out of step.";
        SetUpBoard(pair.red);
        SetUpBoard(pair.blue);
        for (int side : {0, 1}) pair.Client(side).agent.NextTurn();
    }
    void TearDown() override { qvplatform::SetHeadlessMode(-1); }
    void Exchange() {
        pair.red.SendSummary();
        pair.blue.SendSummary();
        pair.link.Pump();
    }
    std::vector<qvtest::ChatLine> Chat(int side) { return pair.Client(side).game.ui.chat; }

    LockstepPair pair;
};

TEST_F(SummaryExchange, EqualGamesAreOk) {
    KernelLog log(4);
    Exchange();
    EXPECT_EQ(log.CountOf("CHECKSUM: ok"), 2);
    EXPECT_FALSE(log.Has("CHECKSUM: error!"));
    for (int side : {0, 1}) {
        EXPECT_TRUE(Chat(side).empty());
        EXPECT_EQ(pair.Client(side).check.Finished(), 1);
        EXPECT_EQ(pair.Client(side).check.Reported(), 0);
        pair.Client(side).Run([] { EXPECT_EQ(GetCurrentSummary(), nullptr); });
    }
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(SummaryExchange, ALostHitPointIsFoundAndReported) {
    KernelLog log(4);
    pair.blue.At(5, 6)->GetGroup()->GetFirstCreature()->SetHitPoints(3);
    Exchange();
    EXPECT_EQ(log.CountOf("CHECKSUM: error!"), 2);
    EXPECT_EQ(log.CountOf("OOS{"), 2);
    EXPECT_EQ(log.CountOf("OOS}"), 2);
    EXPECT_TRUE(log.Has("Minion HP:"));
    ASSERT_EQ(Chat(0).size(), 1u);
    EXPECT_EQ(Chat(0)[0].speaker, "Checksum Error");
    EXPECT_EQ(Chat(0)[0].text, "[Turn 1]: Minion HP differs by 1!");
    ASSERT_EQ(Chat(1).size(), 1u);
    EXPECT_EQ(Chat(1)[0].text, "[Turn 1]: Minion HP differs by -1!");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].title, "Game Synchronization Error");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Out of step.");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].flags, MB_ICONEXCLAMATION);
    for (int side : {0, 1}) EXPECT_EQ(pair.Client(side).check.Reported(), 1);

    // The next turn's summaries are compared with each other, not with what
    // is left of this exchange.
    qvplatform::ClearShownBoxes();
    pair.blue.At(5, 6)->GetGroup()->GetFirstCreature()->SetHitPoints(4);
    for (int side : {0, 1}) pair.Client(side).agent.NextTurn();
    Exchange();
    EXPECT_EQ(log.CountOf("CHECKSUM: ok"), 2);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(SummaryExchange, TwoCategoriesGiveTwoLinesInOrder) {
    {
        SGameSentry scope(pair.blue.game.context);
        pair.blue.At(5, 6)->GetGroup()->GetFirstCreature()->SetHitPoints(3);
        Attach(pair.blue.At(7, 7), 305, CSpell::kSquare);
    }
    Exchange();
    for (int side : {0, 1}) {
        ASSERT_EQ(Chat(side).size(), 2u) << side;
        EXPECT_NE(Chat(side)[0].text.find("Square spells differs by"), std::string::npos);
        EXPECT_NE(Chat(side)[1].text.find("Minion HP differs by"), std::string::npos);
        EXPECT_EQ(pair.Client(side).check.Reported(), 1);
    }
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 2u);
}

TEST_F(SummaryExchange, AStructuresManaAndNovicesAreCompared) {
    {
        // On blue's client only, the town makes Clarity and has a novice.
        SGameSentry scope(pair.blue.game.context);
        CRecruitFactory* town = pair.blue.At(8, 2)->GetFactory();
        town->SetManaSphere(4);
        town->AddNovices(1, 0, false);
        ASSERT_EQ(town->NoviceCount(), 1);
    }
    Exchange();
    for (int side : {0, 1}) {
        ASSERT_EQ(Chat(side).size(), 2u) << side;
        EXPECT_NE(Chat(side)[0].text.find("Mana differs by"), std::string::npos);
        EXPECT_NE(Chat(side)[1].text.find("Novices differs by"), std::string::npos);
        EXPECT_EQ(pair.Client(side).check.Reported(), 1);
    }
}

TEST_F(SummaryExchange, ASyncErrorNamesItsCause) {
    ReportSyncError("a forged move");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Out of step. Cause: a forged move");
}

TEST_F(SummaryExchange, OnlyNetworkGamesSendSummariesButEveryGameLogsIt) {
    KernelLog log(4);
    pair.link.KeepSent(true);
    pair.red.game.kernel.gameKind = 1;
    pair.blue.game.kernel.ordersLive = false;
    Exchange();
    EXPECT_TRUE(pair.link.Sent().empty());
    EXPECT_TRUE(pair.red.orders.comparisons.empty());
    // Each side logs its summary of the turn: alike, as the game is.
    const std::string text = log.Text();
    const std::size_t at = text.find("GAMESUM(1): |");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(log.CountOf(line), 2) << text;
    // Behind the one time stamp of its line ("YYYY/MM/DD HH:MM:SS  ").
    const std::size_t start = text.rfind('\n', at);
    EXPECT_EQ(at - (start == std::string::npos ? 0 : start + 1), 21u) << text;
}

TEST_F(SummaryExchange, ASummaryFromOneSideWaits) {
    pair.red.SendSummary();
    pair.link.Pump();
    // Blue has red's text only; red has its own only.
    EXPECT_TRUE(pair.red.orders.comparisons.empty());
    EXPECT_TRUE(pair.blue.orders.comparisons.empty());
    EXPECT_FALSE(pair.blue.agent.RemoteSummary().empty());
    pair.blue.SendSummary();
    pair.link.Pump();
    ASSERT_EQ(pair.red.orders.comparisons.size(), 1u);
    EXPECT_EQ(std::get<0>(pair.red.orders.comparisons[0]), -1);
    EXPECT_EQ(pair.blue.orders.comparisons.size(), 1u);
}

// A remote value past the bound is no summary of a board: refused as
// unreadable and reported, with no arithmetic on it.
TEST_F(SummaryExchange, AnExtremeRemoteValueIsReportedNotSubtracted) {
    KernelLog log(4);
    pair.red.SendSummary();
    pair.blue.agent.SendSummary(-1, "|2147483647|-2147483648|0|0|0|0|0|0");
    pair.link.Pump();
    EXPECT_TRUE(log.Has("CHECKSUM: unreadable summary of the other client"));
    EXPECT_EQ(pair.red.check.Reported(), 1);
    EXPECT_TRUE(Chat(0).empty());

    SGameSum_ sum(true);
    EXPECT_TRUE(sum.ReadRemote("|16777216|-16777216|0|0|0|0|0|0"));
    EXPECT_FALSE(sum.ReadRemote("|16777217|0|0|0|0|0|0|0"));
}

// A peer that sends its summary under another category, or none at all,
// is reported as out of step instead of never being compared.
TEST_F(SummaryExchange, ASummaryThatDoesNotPairIsASyncError) {
    KernelLog log(4);
    pair.red.SendSummary();
    pair.blue.agent.SendSummary(3, "|1|1|1|1|1|1|1|1");
    pair.link.Pump();
    EXPECT_TRUE(log.Has("CHECKSUM: the other client answered category -1 with category 3"));
    for (int side : {0, 1}) EXPECT_EQ(pair.Client(side).check.Reported(), 1) << side;
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u) << "one on each client";
    EXPECT_EQ(qvplatform::ShownBoxes()[0].title, "Game Synchronization Error");

    // The next turn: blue sends nothing; red's summary of the turn after
    // finds its own last one unanswered.
    qvplatform::ClearShownBoxes();
    for (int side : {0, 1}) pair.Client(side).agent.NextTurn();
    pair.red.SendSummary();
    pair.link.Pump();
    EXPECT_EQ(pair.red.check.Reported(), 1) << "waits until the next turn";
    for (int side : {0, 1}) pair.Client(side).agent.NextTurn();
    pair.red.SendSummary();
    pair.link.Pump();
    EXPECT_TRUE(log.Has("was not answered by the next"));
    EXPECT_EQ(pair.red.check.Reported(), 2);
    EXPECT_EQ(pair.blue.check.Reported(), 2) << "blue holds red's unanswered text too";
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 2u);
}

} // namespace
