#include <gtest/gtest.h>

#include <algorithm>

#include "model/tests/play_fixture.h"

namespace {

using qvtest::PlayGame;
using qvtest::TestInfection;
using K = QVCreature;

// The cast modes of the casts made after the first `skip` ones.
std::vector<int> ModesFrom(const qvtest::CastingKernel& kernel, std::size_t skip) {
    std::vector<int> modes;
    for (std::size_t i = skip; i < kernel.casts.size(); ++i)
        modes.push_back(std::get<1>(kernel.casts[i]));
    return modes;
}

TEST(Infection, GroupSpellIsCopiedOntoEveryCreatureThenEnds) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher, K::kSwordsman});
    auto* square = qvtest::Record(g.At(5, 5));
    std::vector<int> executed;
    SpellRef spell(new TestInfection(950, &g.red));
    static_cast<TestInfection*>(spell.get())->modes = &executed;
    spell->SetGroup(group);
    ASSERT_TRUE(g.kernel.CastSpell(spell.get(), 0, nullptr));
    // One copy per creature; the first attempt carries 0x40.
    EXPECT_EQ(ModesFrom(g.kernel, 1), (std::vector<int>{0x60, 0x20, 0x20}));
    EXPECT_EQ(executed, (std::vector<int>{0x60, 0x20, 0x20}));
    for (QVCreature* c : group->Walk()) EXPECT_NE(c->FindSpell(950), nullptr);
    // ON_ENCHANT reaches the square once for the group spell (and once per
    // copy through each creature's outer target).
    EXPECT_EQ(std::count(square->seen.begin(), square->seen.end(), "enchant"), 4);
    EXPECT_TRUE(spell->HasEnded());
    EXPECT_TRUE(g.red.spellList && g.red.spellList->FindNode(spell.get()));
}

TEST(Infection, RefusedFirstCopyKeepsTheFirstAttemptFlagForTheNext) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher, K::kSwordsman});
    SpellRef spell(new TestInfection(951, &g.red));
    static_cast<TestInfection*>(spell.get())->refuse = group->GetFirstCreature();
    EXPECT_EQ(group->SpreadSpell(spell.get(), 0, group, nullptr), 2);
    EXPECT_EQ(ModesFrom(g.kernel, 0), (std::vector<int>{0x60, 0x60, 0x20}));
    EXPECT_EQ(group->GetFirstCreature()->FindSpell(951), nullptr);
}

TEST(Infection, SingleCopySpellStopsAfterItsFirstCopy) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    SpellRef spell(new TestInfection(952, &g.red, true));
    EXPECT_EQ(group->SpreadSpell(spell.get(), 0, group, nullptr), 1);
    EXPECT_EQ(group->CreatureAt(1)->FindSpell(952), nullptr);
}

TEST(Infection, SpreadingFromCarriersSkipsTheSecondCarrier) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman, K::kArcher});
    SpellRef original(new TestInfection(953, &g.red));
    auto carry = [&](QVCreature* c) {
        SpellRef copy = static_cast<TestInfection*>(original.get())->Clone();
        static_cast<CInfectiousCreatureSpell*>(copy.get())->SetCreature(c);
        copy->SetState(CSpell::kInEffect);
        c->AttachDirect(copy.get());
    };
    carry(group->CreatureAt(0));
    carry(group->CreatureAt(1));
    qvtest::LogCapture log(7);
    EXPECT_TRUE(group->SpreadInfections());
    EXPECT_NE(group->CreatureAt(2)->FindSpell(953), nullptr);
    // Only the third creature was cast on, from a carrier (no 0x40).
    EXPECT_EQ(ModesFrom(g.kernel, 0), (std::vector<int>{0x21}));
    // The second carrier and the new copy share the first carrier's pair.
    EXPECT_TRUE(log.Has(": SOI_: infected 1, skipped 2."));

    // Nothing to spread: no line, false.
    CGroup* clean = g.MakeGroup(g.blue, g.At(6, 6), {K::kSwordsman});
    qvtest::LogCapture quiet(7);
    EXPECT_FALSE(clean->SpreadInfections());
    EXPECT_FALSE(quiet.Has("SOI_"));
}

TEST(Infection, MinionSpellIsBoundOnlyWhenOneCreatureTakesIt) {
    PlayGame g;
    CGroup* pair = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    SpellRef both(new qvtest::TestCreatureSpell(960));
    EXPECT_TRUE(pair->ChooseCreatureTarget(both.get(), 0, nullptr));
    EXPECT_EQ(both->GetCreature(), nullptr);

    CGroup* single = g.MakeGroup(g.blue, g.At(7, 7), {K::kArcher});
    SpellRef one(new qvtest::TestCreatureSpell(961));
    EXPECT_TRUE(single->ChooseCreatureTarget(one.get(), 0, nullptr));
    EXPECT_EQ(one->GetCreature(), single->GetFirstCreature());

    // A recruit spell on a group of monsters: every creature refuses, and
    // the reasons stay.
    CGroup* monsters = g.MakeGroup(g.neutral, g.At(4, 6), {K::kMonster, K::kMonster});
    SpellRef recruitOnly(new qvtest::TestCreatureSpell(962, CSpell::kRecruit));
    ReasonList reasons;
    EXPECT_FALSE(monsters->ChooseCreatureTarget(recruitOnly.get(), 0, &reasons));
    EXPECT_EQ(reasons.size(), 2u);
}

TEST(Infection, PendingGroupSpellsGoToEveryCreature) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher});
    SpellRef spell(new TestInfection(954, &g.red));
    EXPECT_TRUE(group->AddPending(spell.get()));
    for (QVCreature* c : group->Walk()) EXPECT_NE(c->FindPendingSpell(954), nullptr);
    EXPECT_TRUE(group->RemovePending(spell.get()));
    for (QVCreature* c : group->Walk()) EXPECT_EQ(c->FindPendingSpell(954), nullptr);
    EXPECT_EQ(spell->GetGroupField(), nullptr);
}

TEST(Infection, NewcomersReceiveTheGroupsInfectionsAsPending) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher});
    auto* infection = new TestInfection(955, &g.red);
    infection->SetCreature(group->GetFirstCreature());
    infection->SetState(CSpell::kInEffect);
    group->GetFirstCreature()->AttachDirect(infection);
    group->ShareInfectionsWithNewcomers();
    EXPECT_NE(group->CreatureAt(1)->FindPendingSpell(955), nullptr);
    EXPECT_EQ(group->CreatureAt(0)->FindPendingSpell(955), nullptr);
}

// A pending node stays behind on a creature when its group spell's cast
// did not clear it. While the spell waits in the orders it bars a second
// of its number; once the spell is cast (in play or ended) it bars nothing,
// and clearing the list leaves a spell in play in its owner's list.
TEST(Infection, APendingNodeOfASpellAlreadyCastNeitherBarsNorDropsIt) {
    struct Case {
        int state;
        bool barred, listed;
    } const cases[] = {
        {CSpell::kInHand, true, false},
        {CSpell::kInEffect, false, true},
        {CSpell::kEnded, false, false},
    };
    for (const Case& c : cases) {
        PlayGame g;
        CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
        QVCreature* creature = group->GetFirstCreature();
        SpellRef pending(new TestInfection(957, &g.red));
        ASSERT_TRUE(group->AddPending(pending.get()));
        pending->SetState(c.state);
        g.red.AttachSpell(pending.get());

        SpellRef copy = static_cast<TestInfection*>(pending.get())->Clone();
        static_cast<CInfectiousCreatureSpell*>(copy.get())->SetCopy(true);
        EXPECT_EQ(creature->HasSameNumberSpell(copy.get()), c.barred) << c.state;

        creature->ClearPending();
        EXPECT_EQ(g.red.spellList && g.red.spellList->FindNode(pending.get()), c.listed)
            << c.state;
    }
}

// A newcomer's pending share of a mate's infection only refers to the mate's
// copy: emptying the newcomer's pending list (a cast on it does) must leave
// the copy on its owner's list, so that the carrier's death still undoes it.
TEST(Infection, ASharedCopyStaysOnItsOwnersListWhenAMatesPendingListEmpties) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher});
    int undos = 0;
    SpellRef spell(new TestInfection(956, &g.red));
    static_cast<TestInfection*>(spell.get())->undos = &undos;
    spell->SetGroup(group);
    ASSERT_TRUE(g.kernel.CastSpell(spell.get(), 0, nullptr));
    QVCreature* carrier = group->CreatureAt(0);
    QVCreature* mate = group->CreatureAt(1);
    SpellRef copy(carrier->FindSpell(956));
    ASSERT_TRUE(copy);
    // The mate's own copy goes first, so that the carrier's is shared.
    mate->FindSpell(956)->ExpireNow();
    ASSERT_EQ(undos, 1);
    group->ShareInfectionsWithNewcomers();
    ASSERT_EQ(mate->FindPendingSpell(956), copy.get());

    mate->ClearPendingList();
    EXPECT_NE(g.red.spellList->FindNode(copy.get()), nullptr);
    carrier->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(undos, 2);
    EXPECT_EQ(g.red.spellList->FindNode(copy.get()), nullptr);
}

} // namespace
