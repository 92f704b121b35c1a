// The kernel's player: mana changes and their reconciliation, the spells it
// owns, its groups and graveyard, and its saved record.
#include "kernel/game/game_player.h"

#include <gtest/gtest.h>

#include "foundation/archive.h"
#include "foundation/tests/test_log.h"
#include "kernel/tests/player_fixture.h"
#include "spells/event_codes.h"
#include "spells/spell_node.h"

namespace {

using namespace qvtest;

struct PlayerTest : ::testing::Test, PlayerGame {};

// A spell of a player's list that counts what it hears.
class Listener : public TestCard {
public:
    explicit Listener(CPlayer* owner)
        : TestCard(kTestWorld, owner, CSpell::kConjuration, CSpell::kWorld) {}
    void OnCommencePhase() override { ++commenced; }
    void Undo() override { ++undone; }
    void AlterMana(CPlayer*, int* value, int sphere) override {
        if (sphere == 1) *value += 10;
    }
    int commenced = 0;
    int undone = 0;
};

TEST_F(PlayerTest, ManaChangesBelowZero) {
    CSpellCost mana;
    mana.SetCount(1, 1); // 1 Order left
    red.SetMana(mana);

    // While orders are given: the last potent using the sphere is uncast
    // first, and the change is made anyway.
    kernel.canReconcileMana = true;
    {
        LogCapture log;
        red.AddMana(1, -2);
        EXPECT_TRUE(log.Has("CP::AM(Order, -2) = -1, uncasting last potent!\n"));
        EXPECT_TRUE(log.Has("  uncasting failed\n"));
    }
    EXPECT_EQ(kernel.Count("UncastLastPotentUsing"), 1);
    EXPECT_EQ(red.GetMana().GetCount(1), -1);
    EXPECT_EQ(red.GetManaFloored().GetCount(1), 0);

    // While the turn executes: nothing at all.
    red.SetMana(mana);
    kernel.canReconcileMana = false;
    red.AddMana(1, -2);
    EXPECT_EQ(red.GetMana().GetCount(1), 1);
    red.AddMana(1, 3);
    EXPECT_EQ(red.GetMana().GetCount(1), 4);
    EXPECT_EQ(game.ui.Count("RedrawPlayerMana"), 2);
}

TEST_F(PlayerTest, PayingRefundingAndAffording) {
    SpellRef spell = MakePotent(red, At(5, 5), 1, 2); // 2 Order
    EXPECT_FALSE(red.CanAffordSpell(spell.get()));
    CSpellCost mana;
    mana.SetCount(1, 2);
    red.SetMana(mana);
    EXPECT_TRUE(red.CanAffordSpell(spell.get()));
    red.PaySpellCost(spell.get());
    red.PaySpellCost(spell.get());
    EXPECT_EQ(red.GetMana().GetCount(1), -2); // counts may go below zero
    EXPECT_FALSE(red.CanAffordSpell(spell.get()));
    red.RefundSpellCost(spell.get());
    EXPECT_EQ(red.GetMana().GetCount(1), 0);
}

// The owner's client paid while ordering, the other client did not: once
// the orders are in, both hold the same mana.
TEST_F(PlayerTest, SettledManaIsTheSameOnBothClients) {
    CGamePlayer here(1, &store), there(1, &store);
    SpellRef spell = MakePotent(here, At(5, 5), 1, 2);
    here.PaySpellCost(spell.get());
    CSpellCost ordered = spell->GetEffectiveCost();
    here.SettleMana(ordered);
    there.SettleMana(ordered);
    EXPECT_TRUE(here.GetMana().Equals(there.GetMana()));
    EXPECT_EQ(here.GetMana().GetCount(1), -2);
}

TEST_F(PlayerTest, SpellsAreExpiredOnceAndPurged) {
    EXPECT_EQ(red.SendEvent(ON_COMMENCE_PHASE), 5); // no spells
    SpellRef spell(new Listener(&red));
    SpellRef other(new Listener(&red));
    red.AttachSpell(spell.get());
    red.AttachSpell(spell.get());
    red.AttachSpell(other.get());
    EXPECT_EQ(CSpellNode::Count(red.GetSpellList()), 2);
    red.SendEvent(ON_COMMENCE_PHASE);
    EXPECT_EQ(static_cast<Listener*>(spell.get())->commenced, 1);

    int amount = 1;
    red.AlterMana(&red, &amount, 1);
    EXPECT_EQ(amount, 21);

    EXPECT_TRUE(red.ExpireSpell(spell.get()));
    EXPECT_FALSE(red.ExpireSpell(spell.get()));
    EXPECT_EQ(static_cast<Listener*>(spell.get())->undone, 1);
    red.SendEvent(ON_COMMENCE_PHASE); // a dead node hears nothing
    EXPECT_EQ(static_cast<Listener*>(spell.get())->commenced, 1);
    EXPECT_EQ(red.PurgeDeadSpells(), 1);
    EXPECT_EQ(red.PurgeDeadSpells(), 0);
    EXPECT_EQ(CSpellNode::Count(red.GetSpellList()), 1);
    EXPECT_TRUE(red.RemoveSpellNode(other.get()));
    EXPECT_FALSE(red.RemoveSpellNode(other.get()));
    EXPECT_EQ(red.GetSpellList(), nullptr);
}

TEST_F(PlayerTest, GroupsPassBetweenListsAndTheGraveyardOwnsTheDead) {
    CGroup* g = MakeGroup(red, At(5, 5), 2);
    EXPECT_TRUE(red.OwnsGroup(g));
    g->GetMove()->SetDestination(At(5, 6));
    red.SetMove(g);

    // A change of controller: forgotten by every player, then taken.
    red.RemoveGroup(g);
    EXPECT_FALSE(red.OwnsGroup(g));
    EXPECT_FALSE(red.IsMoving(g));
    blue.AddGroup(g);
    EXPECT_TRUE(blue.OwnsGroup(g));
    EXPECT_EQ(store.Count(), 1);

    // A creature dies into a dead group; the emptied group is buried.
    QVCreature* c = g->CreatureAt(0);
    g->RemoveCreature(c);
    blue.BuryCreature(c);
    At(5, 5)->RemoveGroup(g);
    blue.BuryGroup(g);
    blue.BuryGroup(g);
    EXPECT_FALSE(blue.OwnsGroup(g));
    EXPECT_EQ(blue.GetGraveyard().size(), 2u);
    EXPECT_EQ(store.Count(), 2);
    blue.PurgeGraveyard();
    EXPECT_TRUE(blue.GetGraveyard().empty());
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(PlayerTest, InitiativeDeltaIsTakenOnce) {
    red.AddInitiativeDelta(1);
    red.AddInitiativeDelta(1);
    red.AddInitiativeDelta(-1);
    EXPECT_EQ(red.TakeInitiativeDelta(), 1);
    EXPECT_EQ(red.TakeInitiativeDelta(), 0);
}

TEST_F(PlayerTest, ClearingLogsWhatItDeletes) {
    MakeGroup(red, At(5, 5), 1);
    SpellRef spell(new Listener(&red));
    red.AttachSpell(spell.get());
    LogCapture log;
    EXPECT_TRUE(red.ClearSpells());
    EXPECT_TRUE(red.ClearGroups());
    EXPECT_TRUE(red.ClearFactories());
    EXPECT_TRUE(log.Has("ClearSpells[Red]{ 931 }.\n")) << log.Text();
    EXPECT_TRUE(log.Has("ClearGroups[Red]\n"));
    EXPECT_TRUE(log.Has("  Groups: Purging 1 nodes.\n"));
    EXPECT_TRUE(log.Has("ClearFactories[Red]\n"));
    EXPECT_EQ(static_cast<Listener*>(spell.get())->undone, 0); // not undone
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(PlayerTest, SavedRecordKeepsTheColourFlagAndNoSpells) {
    SpellRef spell(new Listener(&red));
    red.AttachSpell(spell.get());
    XQ::CArchive out;
    red.Serialize(out);
    blue.Serialize(out);
    // One flag byte, then the empty object tag, for each player.
    EXPECT_EQ(out.Buffer(), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0}));

    XQ::CArchive in(out.Buffer());
    CGamePlayer a, b;
    a.Serialize(in);
    b.Serialize(in);
    EXPECT_EQ(a.GetColourIndex(), 0);
    EXPECT_EQ(b.GetColourIndex(), 1);
    EXPECT_EQ(a.GetSpellList(), nullptr);
    EXPECT_TRUE(in.AtEnd());

    XQ::CArchive cut(std::vector<std::uint8_t>{1, 0});
    EXPECT_THROW(a.Serialize(cut), XQ::CArchiveException);
}

} // namespace
