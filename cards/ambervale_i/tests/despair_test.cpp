// The Despair cards and their layers in a real game: cast through the
// kernel's cast path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/despair.h"
#include "cards/ambervale_i/despair_layers.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/attack_split.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "testsupport/card_game.h"
#include "town_support.h"

namespace {

using qvtest::CardGame;
using qvtest::LogCapture;

// A null group counts as empty, so a size check on a group that was not made fails as an
// expectation and does not crash. The list is a copy, and its indices hold while members die.
std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

// Keeps the ids in the order played, so comparing with a one-element list also proves that no
// other sound was heard.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

// Same arrangement as any test that lends out its own screen: the constructor installs the member,
// and the destructor withdraws it before the member is destroyed.
struct DespairTest : ::testing::Test {
    DespairTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~DespairTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Links the groups both ways without starting a battle. Tests then call OnBeginCombat by hand,
    // and the spells find the enemy through this link.
    void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    // Gives null when the owner has no group there. It is the way to the monsters a card has made,
    // as CastOn gives back the card.
    CGroup* GroupOnSquare(CSquare* square, CPlayer* owner) {
        for (CGroup* g : square->GetGroups())
            if (g->GetOwner() == owner) return g;
        return nullptr;
    }
    unsigned Zooms() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
    // Counts draws from the generator shared by the game. Comparing it before and after shows that
    // a choice came from there, and for Disorient how many draws it took.
    unsigned Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    SoundScreen screen;
    CardGame game;
};

TEST_F(DespairTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{37, "Albatross"},         {71, "Banshee"},        {210, "Bleak Isle"},
                 {72, "Changelings"},       {55, "Disorient"},      {686, "Fear"},
                 {132, "Forsaken"},         {185, "Harrowing Cry"}, {14, "Insurrection"},
                 {297, "Pantogar's Curse"}, {40, "Revenants"},      {712, "Spectre's Curse"},
                 {100, "Stupefy"},          {60, "Trolls"},         {82, "Vicious Strength"},
                 {121, "Whipping Boy"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4143, 4273, 4272, 4126, 4271}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // 4107 cannot be created by number, unlike the helpers above. Creatures get it through a cast
    // of card 121.
    EXPECT_EQ(CreateSpell(4107, game.Red()), nullptr);
    EXPECT_EQ(SpellRef(CreateSpell(72, game.Red()))->GetHelperId(), 4126);
    EXPECT_EQ(SpellRef(CreateSpell(210, game.Red()))->GetHelperId(), 4272);
    // Disorient is built on its helper but is a card and an enchantment.
    EXPECT_TRUE(SpellRef(CreateSpell(55, game.Red()))->GetEnchantFlag());
    EXPECT_FALSE(SpellRef(CreateSpell(4271, game.Red()))->GetEnchantFlag());
    EXPECT_TRUE(SpellRef(CreateSpell(297, game.Red()))->IsStackable());
    EXPECT_EQ(SpellRef(CreateSpell(4126, game.Red()))->GetIdentityNumber(), 72);
}

TEST_F(DespairTest, AlbatrossHurtsTheHostsMatesAtEveryCommencePhase) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    CSpell* albatross = game.CastOn(37, game.Blue(), c[0]);
    ASSERT_TRUE(albatross);
    game.ui.Clear();
    // The phase hook is called directly, so no other part of a turn can add wounds. The host is
    // spared and each mate takes 1, although the card was cast by the other side.
    albatross->OnCommencePhase();
    EXPECT_EQ(c[0]->GetWounds(), 0);
    EXPECT_EQ(c[1]->GetWounds(), 1);
    EXPECT_EQ(c[2]->GetWounds(), 1);
    EXPECT_EQ(Zooms(), 0u);
    // Alone in its group: nothing.
    QVCreature* lone = game.Group(game.Red(), 6, 6, 1)->GetFirstCreature();
    CSpell* other = game.CastOn(37, game.Blue(), lone);
    ASSERT_TRUE(other);
    other->OnCommencePhase();
    EXPECT_EQ(lone->GetWounds(), 0);
}

// Charge amounts on both groups.
class ChargeDamage : public TDamagesGroups<-1, -1, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TDamagesGroups::TDamagesGroups;
    int GetNumber() const override { return 9902; }
};

TEST_F(DespairTest, DamageByAChargeOfZeroOrLessDealsNothing) {
    CGroup* a = game.Group(game.Red(), 4, 4, 2);
    CGroup* b = game.Group(game.Blue(), 4, 5, 2);
    SpellRef spell(new ChargeDamage(game.Red()));
    auto* damage = static_cast<ChargeDamage*>(spell.get());
    // A charge of -1 must not be taken as healing or as damage. The same creatures are used again
    // with charge 2, and exactly 2 wounds then show that nothing was left over from these rounds.
    for (int charge : {0, -1}) {
        damage->SetCharge(charge);
        damage->DamageGroups(a, b);
        for (QVCreature* c : Creatures(a)) EXPECT_EQ(c->GetWounds(), 0) << charge;
        for (QVCreature* c : Creatures(b)) EXPECT_EQ(c->GetWounds(), 0) << charge;
    }
    damage->SetCharge(2);
    damage->DamageGroups(a, b);
    for (QVCreature* c : Creatures(a)) EXPECT_EQ(c->GetWounds(), 2);
    for (QVCreature* c : Creatures(b)) EXPECT_EQ(c->GetWounds(), 2);
}

TEST_F(DespairTest, TheBansheeKillsASharedRandomEnemyAsItsAttacker) {
    ASSERT_TRUE(game.CastOn(71, game.Red(), game.At(4, 4)));
    CGroup* banshees = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(banshees);
    QVCreature* banshee = banshees->GetFirstCreature();
    // The wail is a spell carried by the monster, so the test finds it there and calls its combat
    // hook itself.
    CSpell* wail = banshee->FindSpell(4143);
    ASSERT_TRUE(wail);
    // No enemy: nothing, and no objection.
    EXPECT_EQ(wail->OnBeginCombat(), 5);
    EXPECT_TRUE(screen.sounds.empty());

    CGroup* blue = game.Group(game.Blue(), 4, 5, 2, 1);
    std::vector<QVCreature*> c = Creatures(blue);
    // Until now the Banshee had no opponent and the hook did nothing. With this link the same call
    // has three candidates.
    Fight(banshees, blue);
    unsigned draws = Draws();
    std::vector<std::string> names;
    // The victim is drawn at random, so the expected log line is built for each candidate before
    // the call. Each line names the Banshee as the killer.
    for (QVCreature* m : c)
        names.push_back(m->Description() + " dies :blame " + banshee->Description());
    LogCapture log(5);
    EXPECT_EQ(wail->OnBeginCombat(), 5);
    EXPECT_EQ(screen.sounds, std::vector<int>{22});
    EXPECT_GT(Draws(), draws);
    int dead = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (!c[i]->IsAlive()) {
            ++dead;
            EXPECT_TRUE(log.Has(names[i]));
        }
    // Exactly one of the three dies, whichever was drawn.
    EXPECT_EQ(dead, 1);
}

TEST_F(DespairTest, DisorientMovesTheGroupToASharedRandomNeighbour) {
    CGroup* group = game.Group(game.Blue(), 5, 5, 2);
    // Gives the group a planned move from (5,5) to (5,6), which the card then has to replace.
    CompleteGroupMoveTo(group, game.At(5, 6));
    unsigned draws = Draws();
    ASSERT_TRUE(game.CastOn(55, game.Red(), group));
    // Exactly one draw, so a draw that hits the planned square is replaced and not repeated.
    EXPECT_EQ(Draws(), draws + 1);
    CSquare* to = group->GetMove()->GetDestination();
    ASSERT_TRUE(to);
    // Never the planned square: that one became the square it starts from.
    EXPECT_NE(to, game.At(5, 6));
    // The neighbours of (5,5) are (4,5), (6,5), (5,4) and (5,6). The last is the planned square
    // and is swapped for (5,5), which is why the starting square is an allowed result.
    EXPECT_TRUE(to == game.At(5, 5) || to == game.At(4, 5) || to == game.At(6, 5) ||
                to == game.At(5, 4));

    // The destination rule itself.
    SpellRef card(CreateSpell(55, game.Red()));
    using Move = TRandomMove<4, 0, ESpell<CInfectiousCreatureSpell, 2, 12>>;
    auto* move = dynamic_cast<Move*>(card.get());
    ASSERT_TRUE(move);
    // The cast has changed the destination, so the move is planned again to give the rule a known
    // starting point.
    CompleteGroupMoveTo(group, game.At(5, 6));
    CSquare* from = group->GetMove()->GetSource();
    EXPECT_EQ(move->AdjustDestination(game.At(5, 6), group), from);
    // A drawn square other than the planned one passes through unchanged.
    EXPECT_EQ(move->AdjustDestination(game.At(4, 5), group), game.At(4, 5));
    // The helper keeps a drawn square.
    SpellRef helper(CreateSpell(4271, game.Red()));
    // The helper shares the card's layer but does not swap: given the planned square, it returns
    // that square.
    EXPECT_EQ(dynamic_cast<Move*>(helper.get())->AdjustDestination(game.At(5, 6), group),
              game.At(5, 6));
}

TEST_F(DespairTest, WhippingBoyTakesTheStrikesOnItsMatesButNotCardDamage) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    QVCreature* striker = game.Group(game.Blue(), 4, 5, 1)->GetFirstCreature();
    int max = c[0]->GetMaxHitPoints();
    CSpell* card = game.CastOn(121, game.Red(), c[0]);
    ASSERT_TRUE(card);
    // Compared with the maximum measured before the cast; the bonus belongs to the chosen
    // creature.
    EXPECT_EQ(c[0]->GetMaxHitPoints(), max + 4);
    for (QVCreature* m : c) EXPECT_TRUE(m->FindSpell(4107));
    EXPECT_EQ(ChildListOf(card)->Children().size(), 3u);

    // A hand strike and a missile strike on a mate land on the Whipping Boy,
    // as card damage (flags 12): his own copy saw those flags.
    using Saves = TSavesEnumDamage<ESpell<CInfectiousCreatureSpell, 3, 12>>;
    // The layer is looked up on the Whipping Boy's own copy, because that is where the redirected
    // damage arrives. The type must match the one the helper is built on, or the cast gives null.
    auto* boysCopy = dynamic_cast<Saves*>(c[0]->FindSpell(4107));
    ASSERT_TRUE(boysCopy);
    for (auto [flavour, mate] : {std::pair{1, c[1]}, std::pair{2, c[2]}}) {
        int before = c[0]->GetWounds();
        // Reset before each strike, so the 12 read afterwards must come from this one.
        boysCopy->savedDamageFlags = 0;
        // The mate's armour is added so that 2 points get through it. With armour A the strike is
        // 2 + A, and the Whipping Boy ends with 2 more wounds while the mate has none.
        mate->TakeDamage_(striker, 2 + mate->GetArmor(), flavour);
        EXPECT_EQ(mate->GetWounds(), 0) << flavour;
        EXPECT_EQ(c[0]->GetWounds(), before + 2) << flavour;
        EXPECT_EQ(boysCopy->savedDamageFlags, 12) << flavour;
    }
    // Card damage stays where it fell, also on the mates just struck: the
    // flags of their last strikes do not redirect it.
    int boy = c[0]->GetWounds();
    // Struck by missile a moment ago, c[2] now takes card damage. It must keep these 2 wounds
    // itself, and the next lines ask the same of c[1] after its hand strike.
    c[2]->Ding(nullptr, nullptr, 2, 12);
    EXPECT_EQ(c[2]->GetWounds(), 2);
    c[1]->Ding(nullptr, nullptr, 1, 12);
    EXPECT_EQ(c[1]->GetWounds(), 1);
    EXPECT_EQ(c[0]->GetWounds(), boy);
    // A strike on the Whipping Boy itself is his own.
    c[0]->TakeDamage_(striker, 1 + c[0]->GetArmor(), 1);
    // After two redirected strikes of 2 he had 4 wounds, so this one makes 5.
    EXPECT_EQ(c[0]->GetWounds(), boy + 1);

    // Struck to death through a mate: the striker is named.
    std::string blame = c[0]->Description() + " dies :blame " + striker->Description();
    LogCapture log(5);
    // The whole 100 goes over to the Whipping Boy. The mate lives, and the log must still name the
    // striker although he hit someone else.
    c[1]->TakeDamage_(striker, 100, 1);
    EXPECT_TRUE(c[1]->IsAlive());
    EXPECT_FALSE(c[0]->IsAlive());
    EXPECT_TRUE(log.Has(blame));
}

TEST_F(DespairTest, FearAndHarrowingCryReachTheWholeGroupAndCloneTheirClass) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    int level = c[0]->GetLevel();
    ASSERT_TRUE(game.CastOn(185, game.Red(), group));
    for (QVCreature* m : c) {
        EXPECT_EQ(m->GetLevel(), level - 1);
        // The loss of a level is carried by a separate spell, 4111, with charge -1, and each
        // member must have its own.
        CSpell* level4111 = m->FindSpell(4111);
        ASSERT_TRUE(level4111);
        EXPECT_EQ(level4111->GetCharge(), -1);
    }
    ASSERT_TRUE(game.CastOn(686, game.Red(), group));
    // Taken from the second member and not the first, which shows that Fear spread through the
    // group.
    auto* fear = dynamic_cast<CInfectiousCreatureSpell*>(c[1]->FindSpell(686));
    ASSERT_TRUE(fear);
    // 4 is the refusing answer to a planned move.
    EXPECT_EQ(fear->OnPlanMove(group, game.At(4, 5)), 4);
    // Changed before cloning, so the clone must take over the state of this copy and not start
    // afresh.
    fear->SetRemainingTurns(1);
    SpellRef fearClone = fear->Clone();
    EXPECT_EQ(fearClone->GetNumber(), 686);
    EXPECT_EQ(fearClone->GetRemainingTurns(), 1);
    using CantMove = TCantMove<ESpell<CInfectiousCreatureSpell, 4, 12>>;
    // Clone was called through the base type CInfectiousCreatureSpell, so this checks that the
    // result has the full class and still bars movement.
    EXPECT_TRUE(dynamic_cast<CantMove*>(fearClone.get()));

    SpellRef cry(CreateSpell(185, game.Red()));
    SpellRef cryClone = dynamic_cast<CInfectiousCreatureSpell*>(cry.get())->Clone();
    EXPECT_EQ(cryClone->GetNumber(), 185);
    EXPECT_EQ(cryClone->GetName(), "Harrowing Cry");

    // Fear is refused on a group in a structure.
    CSquare* town = game.At(7, 7);
    PlaceTestTown(town, game.Blue());
    CGroup* inside = game.Group(game.Blue(), 7, 7, 1);
    // The group stands in its own town, and the refused cast gives null.
    EXPECT_EQ(game.CastOn(686, game.Red(), inside), nullptr);
}

TEST_F(DespairTest, ChangelingsAndBleakIsleEquipTheStructuresRecruits) {
    CSquare* square = game.At(5, 5);
    PlaceTestTown(square, game.Red());
    ASSERT_TRUE(game.CastOn(72, game.Blue(), square));
    // A swordsman raised away from the town, against whom the recruit with the changeling is
    // measured.
    QVCreature* plain = game.Group(game.Red(), 2, 2, 1)->GetFirstCreature();
    // The recruit is made after the cast: the card on the town equips it as it appears.
    QVCreature* recruit = MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(recruit);
    CSpell* changeling = recruit->FindSpell(4126);
    ASSERT_TRUE(changeling);
    // Made for the structure's owner, not the caster.
    EXPECT_EQ(changeling->GetOwner(), game.Red());
    EXPECT_EQ(recruit->GetMelee(), plain->GetMelee() - 1);
    EXPECT_EQ(recruit->GetMaxHitPoints(), plain->GetMaxHitPoints() - 3);

    CSquare* isle = game.At(8, 5);
    PlaceTestTown(isle, game.Blue());
    CGroup* group = game.Group(game.Blue(), 8, 5, 2);
    ASSERT_TRUE(game.CastOn(210, game.Red(), isle));
    // Those already in the town get helper 4272, while recruits made there later get 4273.
    for (QVCreature* m : Creatures(group)) EXPECT_TRUE(m->FindSpell(4272));
    EXPECT_TRUE(Layers::HasWalkAbility(group->GetFirstCreature(), 2));
    // The land next to the town changes too; two neighbours are sampled, and both must be terrain
    // kind 2.
    EXPECT_EQ(game.At(8, 6)->GetTerrainKind(), 2);
    EXPECT_EQ(game.At(7, 5)->GetTerrainKind(), 2);
    // A second cast on the group would give it no second helper.
    SpellRef again(CreateSpell(210, game.Red()));
    // The rule is called directly. The group already carries 4272, so the answer is null and
    // nothing is to be cast; it has no 4273, so that call gives the group back as the target.
    EXPECT_EQ(SCastGroupOnce{}(again.get(), group, 4272), nullptr);
    EXPECT_EQ(SCastGroupOnce{}(again.get(), group, 4273), group);
    QVCreature* islander = MakeRecruitOnSquare(isle, 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(islander);
    EXPECT_TRUE(islander->FindSpell(4273));
    // Again the owner is the town's and not the caster's: red cast the card, and the helper is
    // blue.
    EXPECT_EQ(islander->FindSpell(4273)->GetOwner(), game.Blue());
}

TEST_F(DespairTest, StructureWhoseRefusesANeutralTownAndAnEmptySquare) {
    TCheckStructureWhose<3> check;
    SpellRef spell(CreateSpell(210, game.Red()));
    CSquare* empty = game.At(3, 3);
    CSquare* neutral = game.At(5, 5);
    CSquare* red = game.At(7, 7);
    CSquare* blue = game.At(9, 7);
    PlaceTestTown(neutral, game.Neutral());
    PlaceTestTown(red, game.Red());
    PlaceTestTown(blue, game.Blue());
    // With no target at all the check passes. It refuses a square without a structure and one with
    // a neutral town, and accepts the towns of both players, the caster's own included.
    EXPECT_TRUE(check(spell.get(), nullptr));
    EXPECT_FALSE(check(spell.get(), empty));
    EXPECT_FALSE(check(spell.get(), neutral));
    EXPECT_TRUE(check(spell.get(), red));
    EXPECT_TRUE(check(spell.get(), blue));
    // The same two refusals must also hold on the ordinary cast path, where they show as null.
    EXPECT_EQ(game.CastOn(210, game.Red(), neutral), nullptr);
    EXPECT_EQ(game.CastOn(210, game.Red(), empty), nullptr);
}

TEST_F(DespairTest, InsurrectionClearsTheNovicesAndBarsNewOnesUntilEntered) {
    CSquare* square = game.At(5, 5);
    PlaceTestTown(square, game.Red());
    // Without novices in the town beforehand, the count of 0 after the cast would prove nothing.
    square->GetFactory()->AddNovices(3, 1, false);
    ASSERT_GT(square->GetFactory()->NoviceCount(), 0);
    CSpell* insurrection = game.CastOn(14, game.Blue(), square);
    ASSERT_TRUE(insurrection);
    // Entering the town ends the spell, and the reference keeps it readable afterwards.
    SpellRef held(insurrection);
    EXPECT_EQ(square->GetFactory()->NoviceCount(), 0);
    // 4 refuses the new novice, as long as the spell lasts.
    EXPECT_EQ(insurrection->OnStructureAddNovice(), 4);
    // The hook is called directly with a group standing next to the town, so nothing has to move
    // there. The group belongs to the town's owner, and its entry is enough to end the spell.
    insurrection->OnEnter(game.Group(game.Red(), 5, 6, 1), square);
    EXPECT_TRUE(insurrection->HasEnded());
}

// Both weapons (flavour 3) and Attacks attacks a turn.
template <int Attacks> class BothWeapons : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9903; }
    // Both hooks write over the value that comes in, so the split tested below depends on this
    // spell's numbers and not on what the creature had.
    void AlterWeaponFlavor(int* v) override { *v = 3; }
    void AlterAttacksPerTurn(int* v) override { *v = Attacks; }
};

TEST_F(DespairTest, MeleeCursesNeedAMeleeAttack) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2, 1);
    // Two swordsmen and then the archer, so c[2] is the archer. c[1] is left without curses for
    // the cases with both weapons.
    std::vector<QVCreature*> c = Creatures(group);
    int melee = c[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(82, game.Red(), c[0]));
    // A second cast on the same creature adds up: 1 + 1 gives melee + 2, and Pantogar's Curse then
    // takes 1 away.
    ASSERT_TRUE(game.CastOn(82, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), melee + 2);
    ASSERT_TRUE(game.CastOn(297, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), melee + 1);
    // The archer fights with its missile weapon only.
    EXPECT_EQ(AttackSplit(c[2]).melee, 0);
    EXPECT_EQ(game.CastOn(297, game.Red(), c[2]), nullptr);
    EXPECT_EQ(game.CastOn(82, game.Red(), c[2]), nullptr);

    // Both weapons: half the attacks, rounded down, are melee.
    auto* one = new BothWeapons<1>(game.Red());
    // The target is set by hand, because this spell is made directly and not through CastOn.
    one->SetCreature(c[1]);
    ASSERT_TRUE(game.Cast(one));
    // One attack halved and rounded down is 0 melee and 1 missile. The creature can use a melee
    // weapon but has no melee attack in the turn, so the curse is refused.
    EXPECT_EQ(AttackSplit(c[1]).melee, 0);
    EXPECT_EQ(AttackSplit(c[1]).missile, 1);
    EXPECT_EQ(game.CastOn(297, game.Red(), c[1]), nullptr);
    // Ended before the next one is cast, so that a single spell sets the number of attacks.
    one->Expire();
    auto* two = new BothWeapons<2>(game.Red());
    two->SetCreature(c[1]);
    ASSERT_TRUE(game.Cast(two));
    // Two attacks give 1 melee and 1 missile, and the same curse is now accepted.
    EXPECT_EQ(AttackSplit(c[1]).melee, 1);
    EXPECT_TRUE(game.CastOn(297, game.Red(), c[1]));
}

TEST_F(DespairTest, TheOtherCards) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 1);
    QVCreature* c = group->GetFirstCreature();
    int level = c->GetLevel();
    ASSERT_TRUE(game.CastOn(100, game.Red(), c));
    EXPECT_EQ(c->GetLevel(), level - 1);
    CSpell* spectre = game.CastOn(712, game.Red(), c);
    ASSERT_TRUE(spectre);
    spectre->OnCommencePhase();
    // The wound falls on the carrier itself, unlike Albatross, which spares its host.
    EXPECT_EQ(c->GetWounds(), 1);
    CSpell* forsaken = game.CastOn(132, game.Red(), c);
    ASSERT_TRUE(forsaken);
    CSquare* town = game.At(4, 5);
    PlaceTestTown(town, game.Red());
    // A move into a town is refused with 4, even though the town is on the caster's side.
    EXPECT_EQ(forsaken->OnPlanMove(group, town), 4);
    EXPECT_EQ(forsaken->GetRemainingTurns(), 3);
    for (int number : {40, 60}) {
        // Each card gets a square of its own, (7,8) for 40 and (8,8) for 60, so the two groups of
        // three are counted apart.
        CSquare* at = game.At(number == 40 ? 7 : 8, 8);
        ASSERT_TRUE(game.CastOn(number, game.Red(), at)) << number;
        EXPECT_EQ(Creatures(GroupOnSquare(at, game.Red())).size(), 3u) << number;
    }
}

TEST_F(DespairTest, BogHorrorCastsAVisiblePlagueOnTheWholeEnemyGroup) {
    ASSERT_TRUE(game.CastOn(80, game.Red(), game.At(4, 4)));
    CGroup* horrors = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(horrors);
    CSpell* plague = horrors->GetFirstCreature()->FindSpell(4140);
    ASSERT_TRUE(plague);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    std::vector<QVCreature*> c = Creatures(blue);
    int max = c[0]->GetMaxHitPoints();
    // The plague looks for its victims through this link, so it must be set before the combat hook
    // is called.
    Fight(horrors, blue);
    game.ui.Clear();
    EXPECT_EQ(plague->OnBeginCombat(), 5);
    // Each enemy must carry its own 176, and with the enchantment flag set.
    for (QVCreature* m : c) {
        CSpell* carried = m->FindSpell(176);
        ASSERT_TRUE(carried);
        EXPECT_TRUE(carried->GetEnchantFlag());
        EXPECT_EQ(m->GetMaxHitPoints(), max - 2);
    }
    // Three creatures are affected, but the spell is shown a single time for the group.
    EXPECT_EQ(Zooms(), 1u);
}

} // namespace

namespace {

// Every Death and Despair card cast on a board of its own, then turns run.
TEST_F(DespairTest, EveryDeathAndDespairCardCastsAndTheTurnsRunOn) {
    CPlayer* red = game.Red();
    CPlayer* blue = game.Blue();
    CSquare* redTown = game.At(2, 5);
    CSquare* blueTown = game.At(9, 5);
    PlaceTestTown(redTown, red);
    PlaceTestTown(blueTown, blue);
    // Gives the red town novices, so that Insurrection has something to clear.
    redTown->GetFactory()->AddNovices(2, 1, false);
    // The next free square. It runs over columns 3 to 8 and then down a row, which keeps clear of
    // the towns in columns 2 and 9. The 26 casts that need a place fill rows 3 to 6 and end on
    // (3,7) and (4,7).
    int x = 3, y = 3;
    // A fresh blue group for each card, on its own square.
    auto fresh = [&](int swordsmen, int archers = 0) {
        CGroup* g = game.Group(blue, x, y, swordsmen, archers);
        if (++x > 8) x = 3, ++y;
        return g;
    };
    auto square = [&] {
        // Takes the current square before moving on, and shares x and y with fresh, so no two
        // cards get the same place.
        CSquare* s = game.At(x, y);
        if (++x > 8) x = 3, ++y;
        return s;
    };
    // The pointer is compared with null and not followed, because some cards may have ended long
    // before the check.
    struct Cast {
        int number;
        CSpell* spell;
    };
    std::vector<Cast> casts;
    // Results are collected and not asserted at once. A card that fails does not stop the others,
    // and the check at the end reports it by number.
    auto on = [&](int number, CSpell* spell) { casts.push_back({number, spell}); };
    for (int number : {97, 167, 24, 701, 692, 37, 132, 297, 712, 100, 82, 121, 137})
        on(number, game.CastOn(number, red, fresh(2)->GetFirstCreature()));
    for (int number : {136, 176, 55, 686, 185}) on(number, game.CastOn(number, red, fresh(3, 1)));
    CSquare* skeletons = nullptr;
    for (int number : {207, 15, 109, 41, 346, 71, 40, 60}) {
        CSquare* at = square();
        // Slay Monster needs a monster group as its target, so the Skeleton's square is remembered
        // for it.
        if (number == 41) skeletons = at;
        on(number, game.CastOn(number, blue, at));
    }
    on(691, game.CastOn(691, red, redTown));
    on(72, game.CastOn(72, red, redTown));
    on(14, game.CastOn(14, blue, redTown));
    on(210, game.CastOn(210, red, blueTown));
    CGroup* monsters = GroupOnSquare(skeletons, blue);
    ASSERT_TRUE(monsters);
    on(690, game.CastOn(690, red, monsters));
    // Cast last, because it kills swordsmen and archers across the board and would take away the
    // targets of other cards.
    on(333, game.CastOn(333, red, &game.world));
    for (const Cast& c : casts) EXPECT_TRUE(c.spell) << c.number;
    // 13 on single creatures, 5 on groups, 8 on squares, 4 on towns, then Slay Monster and
    // Apocalypse. The sum catches a card dropped from one of the lists.
    EXPECT_EQ(casts.size(), 32u);
    int turn = game.orders.turn;
    // Lets all these spells meet the phases of real turns together; the turn number must then have
    // risen by exactly 3.
    for (int i = 0; i < 3; ++i) game.RunTurn();
    EXPECT_EQ(game.orders.turn, turn + 3);
}

} // namespace
