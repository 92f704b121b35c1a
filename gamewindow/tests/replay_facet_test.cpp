// The game window's replay facet re-enacts the record lines that the game
// itself writes for the local player's orders.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "foundation/tests/test_log.h"
#include "gamewindow/tests/network_fixture.h"
#include "model/kernel_records.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/vocabulary.h"
#include "spells/spell_target.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

class ReplayFacet : public NetworkGameFixture {
protected:
    void SetUp() override { Launch(); }
    ISheetLogViewer& Viewer() { return red.dlg.LogViewerFacet(); }
    // The last record line of the keyword in the log, read back.
    template <class T>
    std::unique_ptr<T> LastRecord(const LogCapture& log, const std::string& keyword) {
        std::istringstream in(log.Text());
        std::string line, last;
        while (std::getline(in, line))
            if (line.find(":kernel " + keyword + " ") != std::string::npos) last = line;
        std::unique_ptr<RKio> record = ParseKernelRecordLine(last);
        EXPECT_NE(record, nullptr) << keyword;
        return std::unique_ptr<T>(dynamic_cast<T*>(record.release()));
    }
    int HeadlessEvents(const std::string& name) {
        auto* screen = dynamic_cast<CRecordingScreen*>(&red.dlg.Screen());
        int n = 0;
        for (const std::string& e : screen ? screen->events : std::vector<std::string>{})
            n += e == name;
        return n;
    }
};

TEST_F(ReplayFacet, ATrainedRecruitIsTrainedAgainAtTheRecordedStructure) {
    LogCapture log(5);
    SGameSentry scope(red.dlg.Context());
    CGamePlayer& me = red.Me();
    CRecruitFactory* home = me.FindQuorvel();
    ASSERT_NE(home, nullptr);
    const int free = home->CountFreeNovices();
    ASSERT_GT(free, 0);
    ASSERT_TRUE(home->TrainBySlot(-1, me.GetHouseBit(), 1, QVCreature::kArcher));
    auto trained = LastRecord<SKioTrainRecruit>(log, "TRRE");
    ASSERT_TRUE(trained);
    // Undone by hand, then replayed from its line.
    CNoviceRecord* used = home->NoviceAt(trained->noviceIndex);
    ASSERT_NE(used, nullptr);
    ASSERT_TRUE(home->Train(used, me.GetHouseBit(), -1, QVCreature::kArcher));
    ASSERT_EQ(home->CountFreeNovices(), free);
    EXPECT_TRUE(Viewer().ReplayTrainRecruit(*trained));
    EXPECT_EQ(home->CountFreeNovices(), free - 1);
    EXPECT_EQ(me.GetTrainees().Size(), 1);

    // No structure there: refused. The other player's structure: taken,
    // with no effect.
    SKioTrainRecruit record = *trained;
    record.factory = {-4, -4};
    EXPECT_FALSE(Viewer().ReplayTrainRecruit(record));
    record.factory = red.Other().FindQuorvel()->GetSquare()->GetPosition();
    EXPECT_TRUE(Viewer().ReplayTrainRecruit(record));
    EXPECT_EQ(red.Other().FindQuorvel()->CountFreeNovices(),
              blue.Me().FindQuorvel()->CountFreeNovices());
    EXPECT_EQ(me.GetTrainees().Size(), 1);
}

TEST_F(ReplayFacet, ANoviceTurnedToManaIsTurnedAgainAtTheLocalQuorvel) {
    LogCapture log(5);
    SGameSentry scope(red.dlg.Context());
    CGamePlayer& me = red.Me();
    auto* keep = dynamic_cast<CKeep*>(me.FindQuorvel());
    ASSERT_NE(keep, nullptr);
    const int sphere = keep->GetFirstSphere();
    const int before = me.GetMana().GetCountOf(sphere);
    ASSERT_TRUE(keep->TrainManaBySlot(-1, me.GetHouseBit(), 1, sphere));
    auto record = LastRecord<SKioTrainMana>(log, "TRMA");
    ASSERT_TRUE(record);
    ASSERT_TRUE(keep->TrainManaBySlot(record->noviceIndex, me.GetHouseBit(), -1, sphere));
    ASSERT_EQ(me.GetMana().GetCountOf(sphere), before);
    EXPECT_TRUE(Viewer().ReplayTrainMana(*record));
    EXPECT_TRUE(keep->IsTrainingMana());
    EXPECT_EQ(me.GetMana().GetCountOf(sphere), before + 1);
    // A second turn of a novice into mana in one turn is refused.
    EXPECT_FALSE(Viewer().ReplayTrainMana(*record));
}

TEST_F(ReplayFacet, ARecordedMoveIsPlannedAgainWithItsArrow) {
    LogCapture log(5);
    SGameSentry scope(red.dlg.Context());
    CGamePlayer& me = red.Me();
    CGroup* group = nullptr;
    for (CGroup* g : me.GetGroups())
        if (g->GetSquare() && g->HasLivingCreature()) group = g;
    ASSERT_NE(group, nullptr);
    CSquare* from = group->GetSquare();
    CSquare* to = nullptr;
    for (CSquare* next : NeighbourSquares(from, SliceOrthogonal()))
        if (!to && !next->HasGroup() && group->CanMoveTo(from, next)) to = next;
    ASSERT_NE(to, nullptr);
    CompleteGroupMoveTo(group, to);
    auto record = LastRecord<SKioMoveGroup>(log, "MOVE");
    ASSERT_TRUE(record);
    CancelGroupMoveLogged(group);
    ASSERT_NE(group->GetMove()->GetDestination(), to);

    const int arrows = HeadlessEvents("DrawMoveArrow");
    EXPECT_TRUE(Viewer().ReplayMove(*record));
    EXPECT_EQ(group->GetMove()->GetDestination(), to);
    EXPECT_EQ(HeadlessEvents("DrawMoveArrow"), arrows + 1);

    // No source square: refused; a source without a group: taken, nothing
    // planned; no destination square: refused.
    SKioMoveGroup moved = *record;
    moved.from = {-3, -3};
    EXPECT_FALSE(Viewer().ReplayMove(moved));
    moved.from = to->GetPosition();
    EXPECT_TRUE(Viewer().ReplayMove(moved));
    moved = *record;
    moved.to = {-3, -3};
    EXPECT_FALSE(Viewer().ReplayMove(moved));
    EXPECT_EQ(HeadlessEvents("DrawMoveArrow"), arrows + 1);
}

TEST_F(ReplayFacet, ARecordedCastAndItsWithdrawalAreReenactedFromTheHand) {
    LogCapture log(5);
    SGameSentry scope(red.dlg.Context());
    CGamePlayer& me = red.Me();
    CSpell* spell = nullptr;
    int slot = -1;
    for (int s = 0; s < CHand::kSize && !spell; ++s)
        if (CSpell* in = red.kernel.Hand().SpellAt(s); in && in->GetNumber() == kWoundCard)
            spell = in, slot = s;
    ASSERT_NE(spell, nullptr);
    CSquare* empty = nullptr;
    for (CSquare* s : BoardSquares(red.kernel.GetBoard()))
        if (!empty && !s->HasGroup() && !s->HasStructure() && !s->IsQuorvelPart()) empty = s;
    ASSERT_NE(empty, nullptr);
    // Aimed as a drag aims it, then dropped.
    ASSERT_EQ(BindPotentTarget(spell, empty, -1, CSpell::kSquare), empty);
    ASSERT_TRUE(CMD::CastPotent(spell, empty));
    auto cast = LastRecord<SKioCastPotent>(log, "CAST");
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->handIndex, slot);
    EXPECT_EQ(cast->locator.kind, CSpell::kSquare);
    EXPECT_EQ(cast->locator.square, empty->GetPosition());
    Uncast(spell);
    auto uncast = LastRecord<SKioCastPotent>(log, "CAST");
    ASSERT_TRUE(uncast && uncast->withdrawn);
    ASSERT_EQ(empty->FindPendingSpell(kWoundCard), nullptr);
    const int mana = me.GetMana().Total();

    EXPECT_TRUE(Viewer().ReplayCast(*cast));
    EXPECT_EQ(empty->FindPendingSpell(kWoundCard), spell);
    EXPECT_TRUE(spell->IsInPlay());
    EXPECT_TRUE(Viewer().ReplayCast(*uncast));
    EXPECT_EQ(empty->FindPendingSpell(kWoundCard), nullptr);
    EXPECT_EQ(me.GetMana().Total(), mana);

    // Another name in that slot: refused, nothing changes.
    SKioCastPotent other = *cast;
    other.spellName = "Not Wound";
    EXPECT_FALSE(Viewer().ReplayCast(other));
    EXPECT_FALSE(spell->IsInPlay());
    // A target the board cannot find: kept as a potent without a target.
    SKioCastPotent lost = *cast;
    lost.locator.square = {-7, -7};
    EXPECT_FALSE(Viewer().ReplayCast(lost));
    EXPECT_TRUE(spell->IsInPlay());
    EXPECT_EQ(empty->FindPendingSpell(kWoundCard), nullptr);
}

TEST_F(ReplayFacet, ARecordedManaChoiceNeedsAStructureOnItsSquare) {
    SGameSentry scope(red.dlg.Context());
    CRecruitFactory* home = red.Me().FindQuorvel();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(Viewer().ReplayMana(SKioChooseMana(2, CPoint(-1, -1))));
    EXPECT_FALSE(Viewer().ReplayMana(SKioChooseMana(0, home->GetSquare()->GetPosition())));
    // In a game that exchanges orders the choice travels with the orders.
    const std::size_t queued = red.Me().ManaChoices().size();
    EXPECT_TRUE(Viewer().ReplayMana(SKioChooseMana(2, home->GetSquare()->GetPosition())));
    EXPECT_EQ(red.Me().ManaChoices().size(), queued + 1);
}

// In a replay the orders of a network game set the local player's choice
// and then its logged record comes: the sphere is granted once. A choice
// that only its record carries (a local game's) is set by the record.
TEST_F(ReplayFacet, AReplayGrantsALoggedManaChoiceOnceWhetherTheOrdersOrItsRecordSetIt) {
    SGameSentry scope(red.dlg.Context());
    red.kernel.SetKinds(CGameKernel::kReplayGame, CGameKernel::kRecordedOrders);
    CGamePlayer& me = red.Me();
    CRecruitFactory* home = me.FindQuorvel();
    ASSERT_NE(home, nullptr);
    const CPoint at = home->GetSquare()->GetPosition();
    const int sphere = HouseManaPair(me.GetHouse()).second;
    const int before = me.GetMana().GetCount(sphere);
    // The replayed orders apply the choice, as the orders' batch does.
    ASSERT_TRUE(ApplySquareManaChoice(home->GetSquare(), sphere, &me));
    EXPECT_EQ(me.GetMana().GetCount(sphere), before + 1);
    EXPECT_TRUE(Viewer().ReplayMana(SKioChooseMana(sphere, at)));
    EXPECT_EQ(me.GetMana().GetCount(sphere), before + 1);
    // Records with no choice of the orders before them set it each time.
    EXPECT_TRUE(Viewer().ReplayMana(SKioChooseMana(sphere, at)));
    EXPECT_TRUE(Viewer().ReplayMana(SKioChooseMana(sphere, at)));
    EXPECT_EQ(me.GetMana().GetCount(sphere), before + 3);
    EXPECT_EQ(home->GetManaSphere(), sphere);
    EXPECT_TRUE(me.ManaChoices().empty()) << "nothing queued in a replay";
    red.kernel.SetKinds(CGameKernel::kNetworkGame, CGameKernel::kLiveOrders);
}

} // namespace
} // namespace qvtest
