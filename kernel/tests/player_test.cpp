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
    // Buried in the middle of a fight: the opponent links go with it.
    CGroup* foe = MakeGroup(red, At(5, 6), 1);
    g->SetOpponent(foe);
    foe->SetOpponent(g);
    blue.BuryGroup(g);
    EXPECT_EQ(g->GetOpponent(), nullptr);
    EXPECT_EQ(foe->GetOpponent(), nullptr);
    blue.BuryGroup(g);
    EXPECT_FALSE(blue.OwnsGroup(g));
    EXPECT_EQ(blue.GetGraveyard().size(), 2u);
    EXPECT_EQ(store.Count(), 3); // with the foe
    blue.PurgeGraveyard();
    EXPECT_TRUE(blue.GetGraveyard().empty());
    EXPECT_EQ(store.Count(), 1);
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

// The record holds the colour flag and the owned spells as a saved list;
// loading reads the list and makes none of its spells, which the objects
// they sit on restore.
TEST_F(PlayerTest, SavedRecordKeepsTheColourFlagAndASpellListThatLoadingDrops) {
    SpellRef spell(new Listener(&red));
    red.AttachSpell(spell.get());
    XQ::CArchive out;
    red.Serialize(out);
    const std::size_t redEnd = out.Buffer().size();
    blue.Serialize(out);
    const std::vector<std::uint8_t>& bytes = out.Buffer();
    // Red: the flag, then a CSpellNode object whose one record names 931.
    ASSERT_GT(redEnd, 8u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1, bytes.begin() + 3),
              (std::vector<std::uint8_t>{0xFF, 0xFF}));
    const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(redEnd));
    EXPECT_NE(text.find("CSpellNode"), std::string::npos);
    const std::uint8_t number[] = {931 & 0xFF, 931 >> 8, 0, 0};
    EXPECT_NE(text.find(std::string(number, number + 4)), std::string::npos);
    // Blue owns no spell: the flag and the empty object tag.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(redEnd),
                                        bytes.end()),
              (std::vector<std::uint8_t>{0, 0, 0}));

    XQ::CArchive in(out.Buffer());
    CGamePlayer a, b;
    const int castsBefore = kernel.Count("CastSpell");
    a.Serialize(in);
    b.Serialize(in);
    EXPECT_EQ(a.GetColourIndex(), 0);
    EXPECT_EQ(b.GetColourIndex(), 1);
    EXPECT_EQ(a.GetSpellList(), nullptr);
    EXPECT_EQ(kernel.Count("CastSpell"), castsBefore);
    EXPECT_EQ(CSpellNode::Count(red.GetSpellList()), 1);
    EXPECT_TRUE(in.AtEnd());

    XQ::CArchive cut(std::vector<std::uint8_t>{1, 0});
    EXPECT_THROW(a.Serialize(cut), XQ::CArchiveException);
}

// Stand-ins for the screen's pictures: distinct addresses, never drawn.
struct SFakePictures {
    static CDIB* At(int slot) { return reinterpret_cast<CDIB*>(&marks[slot]); }
    static inline std::vector<std::string> asked;
    static inline std::uint64_t marks[64] = {};
    static constexpr SPlayerImageSource source{
        [](int house, bool mask) {
            asked.push_back("keep " + std::to_string(house) + (mask ? " mask" : ""));
            return At(house * 2 + (mask ? 1 : 0));
        },
        [](int colour) {
            asked.push_back("colour " + std::to_string(colour));
            return At(30 + colour);
        },
        [](int houseBit, int action, int direction) {
            asked.push_back("figure " + std::to_string(houseBit) + " " + std::to_string(action) +
                            std::to_string(direction));
            return At(40 + (houseBit == 2048 ? 4 : 0) + action * 2 + direction);
        }};
    SFakePictures() : before(SetPlayerImageSource(&source)) { asked.clear(); }
    ~SFakePictures() { SetPlayerImageSource(before); }
    const SPlayerImageSource* before;
};

TEST_F(PlayerTest, AHouseBringsItsKeepColourAndFigurePictures) {
    SFakePictures pictures;
    red.SetHouse(3); // Hope
    EXPECT_EQ(SFakePictures::asked,
              (std::vector<std::string>{"colour 0", "keep 3", "keep 3 mask", "figure 2048 00",
                                        "figure 2048 01", "figure 2048 10", "figure 2048 11"}));
    EXPECT_EQ(red.GetHouseBit(), 2048);
    EXPECT_EQ(red.GetKeepImage(), SFakePictures::At(6));
    EXPECT_EQ(red.GetKeepMaskImage(), SFakePictures::At(7));
    EXPECT_EQ(red.GetColourImage(), SFakePictures::At(30));
    EXPECT_EQ(red.GetHouseImage(1, 0), SFakePictures::At(46)); // row-major
    EXPECT_EQ(red.GetHouseImage(2, 0), nullptr);
    EXPECT_EQ(red.GetHouseImage(0, -1), nullptr);

    // The neutral player takes its colour picture only, and shows the
    // figures of the local player's opponent.
    blue.SetHouse(1);
    SFakePictures::asked.clear();
    neutral.SetHouse(1);
    EXPECT_EQ(SFakePictures::asked, (std::vector<std::string>{"colour 2"}));
    EXPECT_EQ(neutral.GetKeepImage(), nullptr);
    EXPECT_EQ(neutral.GetHouseImage(0, 1), blue.GetHouseImage(0, 1));
    EXPECT_NE(neutral.GetHouseImage(0, 1), nullptr);
    kernel.view = 1;
    EXPECT_EQ(neutral.GetHouseImage(0, 1), red.GetHouseImage(0, 1));
    kernel.view = 0;

    // Without a source (a headless game) a player keeps no pictures.
    SetPlayerImageSource(nullptr);
    red.SetHouse(3);
    EXPECT_EQ(red.GetKeepImage(), nullptr);
    EXPECT_EQ(red.GetHouseImage(1, 0), nullptr);
}

} // namespace
