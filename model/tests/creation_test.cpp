/*
 * Checks how creatures come into play: recruits built from a unit class, single creatures placed
 * on a square, and monster groups summoned by a card. Tests that use the board build their own
 * PlayGame, place or summon through it, then read the result back from the square, the group, the
 * owner's graveyard or the kernel's list of casts. Headless mode, the Debug setting, the message
 * dictionary and the helper registry lie outside that game. A test must therefore set them before
 * the call that depends on them, and headless mode and the setting are put back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "model/creation.h"
#include "model/tests/play_fixture.h"
#include "platform/message_box.h"
#include "spells/spell_registry.h"

namespace {

using qvtest::PlayGame;
using qvtest::TestCreatureSpell;
using qvtest::TestInfection;
using K = QVCreature;

// The summoning card: a square spell on the square the monsters appear on.
class Summoning : public CSpell {
public:
    // GetNumber answers with the number given here, so one class can stand for different cards: 15
    // by default, 32 in GroupKindOfTheTemplate.
    explicit Summoning(CPlayer* owner, int number = 15)
        : CSpell(kSummoning, owner, kSquare), number(number) {}
    int GetNumber() const override { return number; }
    std::string GetName() const override { return "Ghouls"; }
    int number;
};

// A test helper that copies of monster spells are made from.
constexpr int kCopiedHelper = 9101;
// Each request builds a new object, which is why the second and third monsters of a group can end
// up with distinct copies of the same helper.
void RegisterCopiedHelper() {
    RegisterHelper(kCopiedHelper, [](CPlayer* owner) -> CSpell* {
        auto* s = new TestCreatureSpell(kCopiedHelper);
        s->SetOwner(owner);
        return s;
    });
}

TEST(Creation, RecruitStatBlocksByUnitClass) {
    struct Case {
        int unitClass;
        StatBlock block;
    } cases[] = {
        {0, {0, 0, 7, 0, 1, 1, 4}}, // a novice of the house
        {8, {0, 0, 7, 0, 1, 1, 4}}, {1, {2, 0, 7, 1, 1, 1, 4}},
        {2, {0, 2, 7, 0, 1, 1, 4}}, {3, {2, 2, 7, 1, 1, 1, 4}},
    };
    // The second argument comes back as the last field of each block. Class 3 joins classes 1 and
    // 2: the leading 2 and the 1 in fourth place come from class 1, the 2 in second place from
    // class 2.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeRecruitStats(c.unitClass, 4), c.block) << c.unitClass;
    EXPECT_EQ(LookUpCardStatDelta(448), (StatBlock{1, 0, 0, -1, 1, -1, 0}));
    // A card without a stat change yields the zero block, not an error.
    EXPECT_EQ(LookUpCardStatDelta(7), StatBlock::Zero());
}

TEST(Creation, RecruitClassesMakeTheirCreatures) {
    PlayGame g;
    // MakeRecruit puts the creature in no group, so the caller has to own it.
    std::unique_ptr<QVCreature> both(MakeRecruit(&g.red, 3, 2));
    ASSERT_NE(dynamic_cast<CArcher*>(both.get()), nullptr);
    EXPECT_EQ(both->GetKind(), K::kBoth);
    std::unique_ptr<QVCreature> novice(MakeRecruit(&g.red, 8, 2));
    ASSERT_NE(dynamic_cast<CWarrior*>(novice.get()), nullptr);
    // Unit class 8 is not kept as the kind: the novice is made as a warrior of kind kSwordsman.
    EXPECT_EQ(novice->GetKind(), K::kSwordsman);
    EXPECT_EQ(novice->GetStats().maxHitPoints, 7);
    EXPECT_EQ(novice->GetGroup(), nullptr);
}

TEST(Creation, RecruitOnAnEmptySquareGetsANewGroup) {
    PlayGame g;
    // The recorder has to be in place before the creature is made, or the "create" event would be
    // missed.
    auto* square = qvtest::Record(g.At(5, 5));
    // With no group given and position -1, the square decides: an empty one gets a new group, an
    // occupied one offers its own. The third argument is the unit class.
    QVCreature* recruit = MakeCreatureOnSquare(&g.red, g.At(5, 5), 2, 8, nullptr, -1);
    ASSERT_NE(recruit, nullptr);
    CGroup* group = g.At(5, 5)->GetGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(recruit->GetGroup(), group);
    EXPECT_TRUE(g.red.OwnsGroup(group));
    EXPECT_EQ(std::count(square->seen.begin(), square->seen.end(), "create"), 1);
    // A second one joins the same group.
    ASSERT_NE(MakeCreatureOnSquare(&g.red, g.At(5, 5), 1, 8, nullptr, -1), nullptr);
    EXPECT_EQ(group->CountLiving(), 2);
    EXPECT_EQ(g.At(5, 5)->CountGroups(), 1);
}

TEST(Creation, NoviceIsNeverPlaced) {
    PlayGame g;
    auto* square = qvtest::Record(g.At(5, 5));
    // Unlike a placed recruit, a novice comes back without a group to own it, so the test holds it
    // in a unique_ptr.
    std::unique_ptr<QVCreature> novice(MakeCreatureOnSquare(&g.red, g.At(5, 5), 8, 8, nullptr, -1));
    ASSERT_NE(novice, nullptr);
    EXPECT_EQ(novice->GetGroup(), nullptr);
    EXPECT_FALSE(g.At(5, 5)->HasGroup());
    EXPECT_TRUE(square->seen.empty());
}

TEST(Creation, RecruitRefusedByTheGroupLeavesPlay) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    // The answer 4 from a spell on a member refuses the newcomer.
    g.Give(group->GetFirstCreature(), 974)->joinAnswer = 4;
    EXPECT_EQ(MakeCreatureOnSquare(&g.red, g.At(5, 5), 1, 8, nullptr, -1), nullptr);
    EXPECT_EQ(group->CountLiving(), 1);
    // The null result does not mean the recruit was freed: it is removed from play and stays in a
    // dead group that its owner keeps.
    ASSERT_EQ(g.red.graveyard.size(), 1u); // the recruit's dead group
    EXPECT_TRUE(g.red.graveyard[0]->GetFirstCreature()->IsRemoved());
    // A given position adds it without asking.
    ASSERT_NE(MakeCreatureOnSquare(&g.red, g.At(5, 5), 1, 8, group, 0), nullptr);
    EXPECT_EQ(group->CountLiving(), 2);
}

TEST(Creation, CreatureKilledWhileBeingMadeDiesAtOnce) {
    PlayGame g;
    auto* square = qvtest::Record(g.At(5, 5));
    // The hook runs during the "create" event, while the creation scope is still open, so the
    // creature is gone before MakeCreatureOnSquare can return it.
    square->onCreate = [](QVCreature* c) { c->Kick(nullptr, nullptr, 3); };
    qvplatform::SetHeadlessMode(1);
    EXPECT_EQ(MakeCreatureOnSquare(&g.red, g.At(5, 5), 1, 8, nullptr, -1), nullptr);
    qvplatform::SetHeadlessMode(-1);
    // Mode 4 inside the creation scope: neither ON_DYING nor ON_DIES.
    EXPECT_EQ(std::count(square->seen.begin(), square->seen.end(), "dying"), 0);
    EXPECT_EQ(std::count(square->seen.begin(), square->seen.end(), "dies"), 0);
    // The scope must also close when the creature dies on the way.
    EXPECT_FALSE(g.game.context.IsCreating());
}

TEST(Creation, CreationScopesNest) {
    PlayGame g;
    {
        // The end of an inner scope must not end the outer one; a plain flag cleared by each
        // destructor would fail the second check.
        SCreationScope outer;
        EXPECT_TRUE(g.game.context.IsCreating());
        { SCreationScope inner; }
        EXPECT_TRUE(g.game.context.IsCreating());
    }
    EXPECT_FALSE(g.game.context.IsCreating());
}

TEST(Creation, MonstersWithoutCountsCopyTheSpellsAfterTheFirst) {
    // Copies are made by number through the registry, so the helper has to be registered before
    // the group is created.
    RegisterCopiedHelper();
    PlayGame g;
    SpellRef summoning(new Summoning(&g.red));
    summoning->SetTarget(g.At(6, 6));
    auto* given = new TestCreatureSpell(kCopiedHelper);
    auto* plague = new TestInfection(956, &g.red);
    CGroup* group = CreateMonsterGroupForCard(summoning.get(), 77, 15, {given, plague}, 3, nullptr,
                                              nullptr, 0, 0, nullptr, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(g.At(6, 6)->GetGroup(), group);
    EXPECT_TRUE(group->IsBot());
    EXPECT_EQ(group->CountLiving(), 3);
    EXPECT_EQ(group->GetFirstCreature()->GetName(), "Ghoul");
    EXPECT_EQ(group->GetFirstCreature()->FindSpell(kCopiedHelper), given);
    CSpell* second = group->CreatureAt(1)->FindSpell(kCopiedHelper);
    CSpell* third = group->CreatureAt(2)->FindSpell(kCopiedHelper);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // A spell names a single creature as its bearer, so each monster needs its own object: the
    // first gets the one passed in, the others get copies.
    EXPECT_NE(second, given);
    EXPECT_NE(second, third);
    // The infection is cast once, on the group, and spread to all three.
    int groupCasts = 0;
    // The list can hold casts of other spells too, so only those of this very object are counted.
    for (const auto& cast : g.kernel.casts)
        if (std::get<0>(cast) == plague) ++groupCasts;
    EXPECT_EQ(groupCasts, 1);
    for (QVCreature* c : group->Walk()) EXPECT_NE(c->FindSpell(956), nullptr);
}

TEST(Creation, SpellCountsGiveEachMonsterItsSlice) {
    PlayGame g;
    SpellRef summoning(new Summoning(&g.red));
    summoning->SetTarget(g.At(6, 6));
    auto* a = new TestCreatureSpell(971);
    auto* b = new TestCreatureSpell(972);
    auto* c = new TestCreatureSpell(973);
    // The counts cut the spell list in order, one count per monster: the first takes one spell
    // (a), the second the next two (b and c). Together they cover all three spells.
    std::vector<int> counts{1, 2};
    CGroup* group = CreateMonsterGroup(summoning.get(), 5, {15, 15}, {a, b, c}, nullptr, nullptr, 0,
                                       0, &counts, nullptr);
    ASSERT_NE(group, nullptr);
    QVCreature* first = group->GetFirstCreature();
    QVCreature* second = group->CreatureAt(1);
    EXPECT_EQ(first->FindSpell(971), a);
    EXPECT_EQ(first->FindSpell(972), nullptr);
    EXPECT_EQ(second->FindSpell(972), b);
    EXPECT_EQ(second->FindSpell(973), c);
}

TEST(Creation, GroupKindOfTheTemplate) {
    PlayGame g;
    SpellRef summoning(new Summoning(&g.red, 32));
    summoning->SetTarget(g.At(6, 6));
    // Kind 1: a computer-driven group that keeps the target as home.
    CGroup* homed =
        CreateBareMonsterGroup(summoning.get(), 9, 32, 1, nullptr, nullptr, 0, 0, nullptr);
    ASSERT_NE(homed, nullptr);
    EXPECT_EQ(homed->GetHomeSquare(), g.At(6, 6));
    // Kind 4: a plain player group.
    summoning->SetTarget(g.At(4, 6));
    // The target was moved because the first group still stands on (6, 6). The card's number is
    // still 32, so the kind follows the template number passed here, 417.
    CGroup* player =
        CreateBareMonsterGroup(summoning.get(), 9, 417, 1, nullptr, nullptr, 0, 0, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsBot());
    // No template: nothing.
    summoning->SetTarget(g.At(4, 7));
    EXPECT_EQ(CreateBareMonsterGroup(summoning.get(), 9, 16, 1, nullptr, nullptr, 0, 0, nullptr),
              nullptr);
    EXPECT_FALSE(g.At(4, 7)->HasGroup());
}

TEST(Creation, HuntDumpFlagFollowsTheDebugSetting) {
    PlayGame g;
    SpellRef summoning(new Summoning(&g.red));
    // The setting is written before each group is made, and the group's flag is then compared with
    // it.
    for (auto [text, dumps] : {std::pair{"xc", true}, std::pair{"mi", false}}) {
        SRegistry(nullptr, "Debug").WriteString("MoveCostMapper", text);
        // The passes use different squares, (6, 6) and then (4, 6), so the second group does not
        // meet the first.
        summoning->SetTarget(g.At(dumps ? 6 : 4, 6));
        CGroup* group =
            CreateBareMonsterGroup(summoning.get(), 1, 15, 1, nullptr, nullptr, 0, 0, nullptr);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetHuntDumpFlag(), dumps) << text;
    }
    // Other tests use the same setting, so the last text must not stay behind.
    SRegistry(nullptr, "Debug").WriteString("MoveCostMapper", "");
}

TEST(Creation, UnknownDescriptorSquawksAndFallsBack) {
    TheMessageDictionary().Entries()["CantFindMoveDesc"] = "No moves for";
    qvplatform::SetHeadlessMode(1);
    // Boxes left from earlier would spoil the counts below.
    qvplatform::ClearShownBoxes();
    // An unknown number still yields a usable descriptor; the box text is the dictionary entry
    // followed by the number and a full stop.
    const MoveDescriptor& d = LookUpMoveDescriptor(12345);
    EXPECT_TRUE(d.SameRules(DefaultMoveDescriptor()));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "No moves for 12345.");
    EXPECT_EQ(LookUpMoveDescriptor(1075).areaMode, 2);
    // Still one box: looking up a known number such as 1075 shows none.
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u);
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

TEST(Creation, PositionOrderIsRowThenColumn) {
    // The second coordinate decides first: 1 is less than 2, although 9 is greater than 0. On a
    // tie the first coordinate decides, and equal positions give false, as a strict ordering for
    // sorting requires.
    EXPECT_TRUE(BoardPositionLess({9, 1}, {0, 2}));
    EXPECT_TRUE(BoardPositionLess({1, 2}, {3, 2}));
    EXPECT_FALSE(BoardPositionLess({3, 2}, {3, 2}));
}

} // namespace
