#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "foundation/archive.h"
#include "foundation/randomizer.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/tests/model_fixture.h"

namespace {

using qvtest::ModelGame;
using K = QVCreature;

std::vector<int> Kinds(int n, int kind = K::kSwordsman) {
    return std::vector<int>(static_cast<std::size_t>(n), kind);
}

std::string Text(const CSpellTarget& t) {
    std::ostringstream out;
    t.Describe(out);
    return out.str();
}

TEST(Group, RoomAndCounts) {
    ModelGame g;
    CGroup* full = g.MakeGroup(g.red, g.At(5, 5), Kinds(8));
    EXPECT_EQ(full->CountLiving(), 8);
    EXPECT_FALSE(full->HasRoom());
    // Novices (class 8) and the dead do not count toward the eight.
    CGroup* mixed = g.MakeGroup(g.red, g.At(6, 6), Kinds(7));
    QVCreature* novice = g.MakeCreature(g.red, 8, StatBlock{}).release();
    novice->SetKind(8);
    mixed->AddCreature(novice, -1);
    EXPECT_EQ(mixed->CountLiving(), 7);
    EXPECT_TRUE(mixed->HasRoom());
    EXPECT_EQ(mixed->CountLivingOfClass(8), 1);
    mixed->CreatureAt(0)->SetDying();
    EXPECT_EQ(mixed->CountLiving(), 6);
    EXPECT_EQ(mixed->TotalHitPoints(), 7 * 4); // the whole chain, the novice has none
    EXPECT_TRUE(mixed->IsPlayerGroup());
    EXPECT_FALSE(mixed->IsBot());
}

TEST(Group, MergeLimits) {
    ModelGame g;
    CGroup* five = g.MakeGroup(g.red, g.At(5, 5), Kinds(5));
    CGroup* four = g.MakeGroup(g.red, g.At(5, 6), Kinds(4));
    CGroup* other4 = g.MakeGroup(g.red, g.At(6, 6), Kinds(4));
    EXPECT_FALSE(five->CanMerge(four)); // 5 + 4 > 8
    EXPECT_TRUE(four->CanMerge(other4));
    EXPECT_TRUE(four->CanMerge(nullptr));
    // A spell on a member that refuses newcomers stops the merge.
    g.Give(other4->GetFirstCreature(), 920)->joinAnswer = 4;
    EXPECT_FALSE(four->CanMerge(other4));
    // Monster groups merge only when both bear the merge helper.
    CGroup* monsters = g.MakeGroup(g.red, g.At(4, 4), {K::kMonster});
    EXPECT_FALSE(monsters->CanMerge(four));

    CGroup* a = g.MakeGroup(g.red, g.At(3, 3), Kinds(3));
    CGroup* b = g.MakeGroup(g.red, g.At(3, 4), Kinds(2, K::kArcher));
    QVCreature* aFirst = a->GetFirstCreature();
    ASSERT_TRUE(b->TryMerge(a));
    EXPECT_EQ(a->CountLiving(), 5);
    EXPECT_EQ(a->GetFirstCreature(), aFirst);
    EXPECT_EQ(a->CreatureAt(4)->GetKind(), K::kArcher);
    EXPECT_EQ(a->CreatureAt(4)->GetGroup(), a);
    // The emptied group left its square and was buried.
    EXPECT_FALSE(g.At(3, 4)->HasGroup());
    EXPECT_EQ(g.red.graveyard.back(), b);
}

TEST(Group, MonstersJoinWithoutTheJoinEvent) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.blue, g.At(5, 5), Kinds(2));
    g.Give(group->GetFirstCreature(), 921)->joinAnswer = 4;
    auto recruit = g.MakeCreature(g.blue, K::kSwordsman, StatBlock{});
    EXPECT_FALSE(group->Admit(recruit.get(), -1));
    auto monster = g.MakeCreature(g.blue, K::kMonster, StatBlock{});
    EXPECT_TRUE(group->Admit(monster.release(), 0));
    EXPECT_TRUE(group->GetFirstCreature()->IsMonster());
}

TEST(Group, ChainRemovalAndWalk) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), Kinds(3));
    QVCreature* first = group->GetFirstCreature();
    QVCreature* second = first->GetNext();
    group->RemoveCreature(first);
    EXPECT_EQ(group->GetFirstCreature(), second);
    EXPECT_EQ(second->GetPrevious(), nullptr);
    EXPECT_EQ(first->GetGroup(), nullptr);
    EXPECT_EQ(group->IndexOfCreature(first), -1);
    delete first;
    // The walk starts at the first creature whatever its state, then goes
    // to living ones only.
    second->SetDying();
    EXPECT_EQ(group->Walk().size(), 2u);
    second->GetNext()->SetDying();
    EXPECT_EQ(group->Walk().size(), 1u);
    EXPECT_EQ(group->CreatureAt(1), nullptr);
    EXPECT_EQ(group->CreatureAt(-1), nullptr);
    // Insertion by position: 0 in front, past the end appended.
    QVCreature* front = g.MakeCreature(g.red, K::kArcher, StatBlock{}).release();
    group->AddCreature(front, 0);
    QVCreature* back = g.MakeCreature(g.red, K::kArcher, StatBlock{}).release();
    group->AddCreature(back, 9);
    EXPECT_EQ(group->GetFirstCreature(), front);
    EXPECT_EQ(group->IndexOfCreature(back), 3);
    QVCreature* middle = g.MakeCreature(g.red, K::kArcher, StatBlock{}).release();
    group->AddCreature(middle, 1);
    EXPECT_EQ(group->IndexOfCreature(middle), 1);
    EXPECT_EQ(middle->GetPrevious(), front);
    EXPECT_EQ(middle->GetNext(), second);
}

TEST(Group, DescriptionsAndTheirReader) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(8, 9), Kinds(2));
    const std::string n = std::to_string(group->GetInstanceIndex());
    EXPECT_EQ(group->GetInstanceIndex(), group->GetRandomizer()->GetInstanceIndex());
    EXPECT_EQ(Text(*group), "Group $" + n + " <08, 09>");
    EXPECT_EQ(Text(*g.At(4, 0)), "Square <04, 00>");
    CDeadGroup dead(&g.red, nullptr);
    EXPECT_EQ(Text(dead), "Group $0 <-1, -1>");

    struct Case {
        std::string text;
        bool ok;
        STargetReference ref;
    } cases[] = {
        {"Whirlpool", true, {STargetReference::kWhirlpool, {-1, -1}, -1}},
        {"  Globe.", true, {STargetReference::kWorld, {-1, -1}, -1}},
        {"Square <04, 00>", true, {STargetReference::kSquare, {4, 0}, -1}},
        {Text(*group), true, {STargetReference::kSquare, {8, 9}, -1}},
        {Text(*group->CreatureAt(1)), true, {STargetReference::kMinion, {8, 9}, 1}},
        {"Minion %5 $-1#-1", false, {}},
        {"Square <12, 00>", false, {}},
        {"Square 4 0", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        STargetReference ref;
        EXPECT_EQ(ReadTargetReference(in, ref), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(ref, c.ref) << c.text;
    }
}

TEST(Group, Facing) {
    ModelGame g;
    struct Case {
        int code;
        SFacing facing;
    } cases[] = {{0, {0, 1}}, {1, {1, 1}}, {2, {1, -1}}, {3, {0, -1}}, {5, {5, 1}}};
    for (const Case& c : cases) EXPECT_EQ(FacingFromCode(c.code), c.facing) << c.code;
    // Red's groups start facing up the board, the others down it, on both clients.
    for (int view : {0, 1}) {
        g.game.kernel.view = view;
        EXPECT_EQ(g.MakeGroup(g.red, g.At(5, 5 + view), Kinds(1))->GetFacingCode(), 0);
        EXPECT_EQ(g.MakeGroup(g.blue, g.At(6, 5 + view), Kinds(1))->GetFacingCode(), 2);
    }
    CGroup* group = g.MakeGroup(g.red, g.At(3, 5), Kinds(1));
    EXPECT_EQ(FaceToward(group, g.At(4, 5)), 1);
    EXPECT_EQ(group->GetFacing(), (SFacing{1, 1}));
    EXPECT_EQ(FaceToward(group, g.At(9, 9)), -1); // no direction: unchanged
    EXPECT_EQ(group->GetFacingCode(), 1);
    // The planned move turns the group and knows its step.
    CGroupMove* move = group->GetMove();
    EXPECT_TRUE(move->Stays());
    EXPECT_EQ(move->SetDestination(g.At(3, 4)), 0);
    EXPECT_EQ(group->GetFacingCode(), 0);
    EXPECT_EQ(move->GetDelta(), CSize(0, -1));
    EXPECT_TRUE(move->IsValid());
    group->CancelMove();
    EXPECT_EQ(group->PeekMove(), nullptr);
}

TEST(Group, RecordsRoundTrip) {
    std::vector<std::uint8_t> bytes, empty;
    std::uint32_t state = 0;
    int number = 0;
    {
        ModelGame g;
        CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher});
        group->SetFacing(FacingFromCode(2));
        group->SetBotFlag(true);
        group->GetRandomizer()->Draw(50, "CGroup");
        state = group->GetRandomizer()->GetState();
        number = group->GetInstanceIndex();
        group->SetHomeSquare(g.At(6, 6));
        XQ::CArchive ar;
        ar.WriteObject(group);
        bytes = ar.Buffer();
        CGroup* none = CGroup::ConstructForPlayer(&g.blue, nullptr);
        XQ::CArchive ar2;
        ar2.WriteObject(none);
        empty = ar2.Buffer();
    }
    ModelGame h;
    {
        XQ::CArchive in(bytes);
        std::unique_ptr<CGroup> group = ReadGroupObject(in);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetOwner(), &h.red);
        EXPECT_EQ(group->GetFacing(), (SFacing{1, -1}));
        EXPECT_TRUE(group->GetBotFlag());
        EXPECT_EQ(group->GetRandomizer()->GetState(), state);
        EXPECT_EQ(group->GetInstanceIndex(), number);
        EXPECT_EQ(group->GetHomeSquare(), h.At(6, 6));
        ASSERT_NE(group->CreatureAt(1), nullptr);
        EXPECT_EQ(group->CreatureAt(1)->GetGroup(), group.get());
        EXPECT_EQ(group->GetFirstCreature()->GetPrevious(), nullptr);
    }
    {
        // No creatures: the flag byte 0 and no creature object.
        XQ::CArchive in(empty);
        std::unique_ptr<CGroup> group = ReadGroupObject(in);
        EXPECT_EQ(group->GetFirstCreature(), nullptr);
        EXPECT_EQ(group->GetOwner(), &h.blue);
        EXPECT_EQ(empty[2 + 2 + 2 + 6 + 8], 0); // tag, schema, name, two ints
    }
    // A facing code outside 0..3 is refused.
    std::vector<std::uint8_t> bad = empty;
    std::size_t facingAt = 2 + 2 + 2 + 6 + 8 + 1 + 1;
    bad[facingAt] = 4;
    XQ::CArchive in(bad);
    EXPECT_THROW(ReadGroupObject(in), XQ::CArchiveException);
}

// A monster group's randomizer starts from the seed its spell gives, a
// clock reading well above the randomizer's modulus; it draws from there
// alike on both clients, and a saved game must load it back as it was.
TEST(Group, AMonsterGroupSeededFromAClockReadingReloads) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t draws[3] = {};
    const std::uint32_t seed = 1600001234u;
    {
        ModelGame g;
        CGroup* group = CGroup::ConstructMonsterGroup(&g.neutral, g.At(5, 5),
                                                      DefaultMoveDescriptor(), seed, g.At(5, 5));
        XQ::CArchive ar;
        ar.WriteObject(group);
        bytes = ar.Buffer();
        for (std::uint32_t& d : draws) d = group->GetRandomizer()->Draw(99, "CGroup");
    }
    ModelGame h;
    XQ::CArchive in(bytes);
    std::unique_ptr<CGroup> group = ReadGroupObject(in);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetRandomizer()->GetState(), seed);
    for (std::uint32_t d : draws) EXPECT_EQ(group->GetRandomizer()->Draw(99, "CGroup"), d);
}

// The winner of a fight keeps the loser as its opponent until the fight's
// display ends, and a group of an earlier fight may still hold it too; once
// the loser has left the game and been freed, the winner's next merge reads
// its opponent's creatures.
TEST(Group, AGroupLeavingTheGameIsNobodysOpponentAnyMore) {
    ModelGame g;
    CGroup* winner = g.MakeGroup(g.red, g.At(5, 5), Kinds(2));
    CGroup* earlier = g.MakeGroup(g.red, g.At(4, 6), Kinds(1));
    CGroup* loser = g.MakeGroup(g.blue, g.At(5, 6), Kinds(1));
    CGroup* onlooker = g.MakeGroup(g.blue, g.At(8, 8), Kinds(1));
    earlier->SetOpponent(loser);
    winner->SetOpponent(loser);
    loser->SetOpponent(winner);
    onlooker->SetOpponent(earlier);
    loser->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(winner->GetOpponent(), nullptr);
    EXPECT_EQ(earlier->GetOpponent(), nullptr);
    EXPECT_EQ(onlooker->GetOpponent(), earlier);
    g.blue.PurgeGraveyard();

    CGroup* home = g.MakeGroup(g.red, g.At(6, 5), Kinds(1));
    winner->MergeInto(home);
    EXPECT_EQ(home->CountLiving(), 3);
}

// However a group goes, no group is left holding it as opponent: also one
// on no player's list (a group moving, or held off the board by a spell),
// which a search of the players' groups does not find.
TEST(Group, NoOpponentLinkOutlivesTheGroupItNames) {
    ModelGame g;
    CGroup* listed = g.MakeGroup(g.red, g.At(5, 5), Kinds(2));
    CGroup* unlisted = g.MakeGroup(g.red, g.At(4, 4), Kinds(1));
    g.red.groups.erase(std::find(g.red.groups.begin(), g.red.groups.end(), unlisted));
    CGroup* gone = g.MakeGroup(g.blue, g.At(5, 6), Kinds(1));
    listed->SetOpponent(gone);
    unlisted->SetOpponent(gone);
    gone->SetOpponent(listed);
    // Another opponent later: the first no longer counts the group as a holder.
    CGroup* other = g.MakeGroup(g.blue, g.At(8, 8), Kinds(1));
    listed->SetOpponent(other);
    listed->SetOpponent(gone);
    g.blue.groups.erase(std::find(g.blue.groups.begin(), g.blue.groups.end(), gone));
    g.At(5, 6)->RemoveGroup(gone);
    delete gone;
    EXPECT_EQ(listed->GetOpponent(), nullptr);
    EXPECT_EQ(unlisted->GetOpponent(), nullptr);
    // A group holding another that goes first leaves nothing behind either.
    other->SetOpponent(listed);
    g.blue.groups.erase(std::find(g.blue.groups.begin(), g.blue.groups.end(), other));
    g.At(8, 8)->RemoveGroup(other);
    delete other;
    listed->SetOpponent(nullptr);
    CGroup* home = g.MakeGroup(g.red, g.At(6, 5), Kinds(1));
    unlisted->MergeInto(home);
    EXPECT_EQ(home->CountLiving(), 2);
}

TEST(Group, EndOfTurnAndController) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), Kinds(2));
    group->SetMoveDelta({1, 0});
    group->GetFirstCreature()->SetCurrentArmor(0);
    group->GetFirstCreature()->SetArmorPoints(2);
    group->EndOfTurn();
    EXPECT_EQ(group->GetMoveDelta(), CSize(0, 0));
    EXPECT_EQ(group->GetFirstCreature()->GetCurrentArmor(), 2);
    EXPECT_EQ(group->GetController(), &g.red);
    EXPECT_EQ(group->GetOwningPlayer(), &g.red);
    group->GetFirstCreature()->SetController(&g.blue);
    group->SyncController(&g.red);
    EXPECT_EQ(group->CreatureAt(1)->GetController(), &g.blue);
    EXPECT_TRUE(g.blue.OwnsGroup(group));
    g.red.Release(group).release(); // filed with blue now; blue deletes it
}

} // namespace
