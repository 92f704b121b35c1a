// The Abomination cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_recruits.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "cards/ambervale_i/tests/town_support.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;
using qvtest::LogCapture;

// A bare visible or hidden spell of a type, to announce to a creature.
class Announced : public QVCreatureSpell {
public:
    // The enchant flag is what makes a spell visible to a counting layer: TCountVisible skips a
    // spell whose flag is off before it adds to its count. The spell has no owner, so it suits
    // hooks that look at type and flag alone.
    Announced(int type, bool visible) : QVCreatureSpell(type, nullptr, kMinion) { SetEnchantFlag(visible); }
    int GetNumber() const override { return 990; }
};

// Takes a snapshot of the group's linked list, so a caller can kill creatures while it loops
// without following a link out of a changed list. The pointers are plain and own nothing. The
// group must not be null; an empty group gives an empty vector.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) out.push_back(c);
    return out;
}
// IsAlive is added as 0 or 1, so a dead creature that is still linked in the group counts as
// nothing.
int Living(CGroup* group) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive();
    return n;
}

// Members are built before the constructor's body and destroyed after the destructor's body, so
// headless mode spans each test's body but not the construction or teardown of the game itself.
struct AbominationTest : ::testing::Test {
    AbominationTest() { qvplatform::SetHeadlessMode(1); }
    ~AbominationTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame game;
};

// The companion rule is one for casting, not for staying: a lone creature gives no spell, while a
// bearer that loses both companions later still gets answer 5, the passing one, from
// CheckRequirements.
TEST_F(AbominationTest, AccursedMinionNeedsACompanionButStaysWhenTheGroupShrinks) {
    CGroup* alone = game.Group(game.Red(), 3, 3, 1);
    EXPECT_EQ(game.CastOn(114, game.Red(), alone->GetFirstCreature()), nullptr);
    CGroup* three = game.Group(game.Red(), 5, 5, 3);
    CSpell* minion = game.CastOn(114, game.Red(), three->GetFirstCreature());
    ASSERT_TRUE(minion);
    EXPECT_TRUE(minion->IsInEffect());
    for (QVCreature* c : Creatures(three))
        if (c != three->GetFirstCreature()) c->Kick(nullptr, nullptr, 4);
    EXPECT_EQ(minion->CheckRequirements(), 5);
    EXPECT_TRUE(minion->IsInEffect());
}

// The armour is read before the cast, so the first expected sum, armour plus 1, also shows that
// the embrace does not count its own arrival.
TEST_F(AbominationTest, BeastsEmbraceCountsOnlyVisibleAlterations) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* beast = group->GetFirstCreature();
    int armour = beast->GetArmor();
    CSpell* embrace = game.CastOn(11, game.Red(), beast);
    ASSERT_TRUE(embrace);
    // Only a visible spell of type 3 adds a point; the hidden one fails on the flag and the type 4
    // one on its type. The bonus therefore runs 1, 1, 1, 2 over the four cases.
    struct Case {
        int type;
        bool visible;
        int added;
    } cases[] = {{3, true, 1}, {3, false, 0}, {4, true, 0}, {3, true, 1}};
    int expected = 0;
    for (const Case& c : cases) {
        SpellRef other(new Announced(c.type, c.visible));
        embrace->OnEnchant(other.get());
        expected += c.added;
        // Each pass starts again from the bare armour, because the hook adds the whole count so
        // far and not just the latest step.
        int value = armour;
        embrace->AlterArmorPoints(&value);
        EXPECT_EQ(value, armour + expected) << c.type << c.visible;
    }
}

TEST_F(AbominationTest, CannibalismEatsTheMostWoundedCompanionAndNothingAlone) {
    CGroup* alone = game.Group(game.Red(), 2, 2, 1);
    ASSERT_TRUE(game.CastOn(117, game.Red(), alone->GetFirstCreature()));
    EXPECT_EQ(Living(alone), 1);

    CGroup* group = game.Group(game.Red(), 6, 6, 3);
    std::vector<QVCreature*> c = Creatures(group);
    // The wound goes to the last creature, so the victim is picked by its wounds and not by being
    // next in the list. That leaves c[1] as the one companion for the second meal.
    c[2]->Ding(nullptr, nullptr, 1, 12);
    CSpell* feast = game.CastOn(117, game.Red(), c[0]);
    ASSERT_TRUE(feast);
    EXPECT_TRUE(c[0]->IsAlive());
    EXPECT_TRUE(c[1]->IsAlive());
    EXPECT_FALSE(c[2]->IsAlive());
    // After a battle it eats again, the spell now the cause.
    feast->OnEndCombat();
    EXPECT_FALSE(c[1]->IsAlive());
    EXPECT_TRUE(c[0]->IsAlive());
}

// Three targets are tried: an archer and a summoned monster, both refused with no spell, and a
// swordsman, which is accepted. The cast alone leaves melee unchanged; the bonus comes from kills.
TEST_F(AbominationTest, DemonsTongueOnlyOnSwordsmenAndGrowsWithEachKill) {
    CGroup* archers = game.Group(game.Red(), 2, 2, 0, 1);
    EXPECT_EQ(game.CastOn(171, game.Red(), archers->GetFirstCreature()), nullptr);
    ASSERT_TRUE(game.CastOn(80, game.Red(), game.At(7, 7)));
    QVCreature* monster = game.At(7, 7)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(monster);
    EXPECT_EQ(game.CastOn(171, game.Red(), monster), nullptr);
    CGroup* swords = game.Group(game.Red(), 4, 2, 1);
    QVCreature* s = swords->GetFirstCreature();
    int melee = s->GetMelee();
    CSpell* tongue = game.CastOn(171, game.Red(), s);
    ASSERT_TRUE(tongue);
    EXPECT_EQ(s->GetMelee(), melee);
    // OnKill is called directly, with no victim, so no battle has to be run. Each call is worth
    // one point, hence melee + 2 after two.
    tongue->OnKill(s, nullptr);
    tongue->OnKill(s, nullptr);
    EXPECT_EQ(s->GetMelee(), melee + 2);
    // Without a screen the weapon images are none, asked again next time.
    EXPECT_EQ(tongue->GetWeaponArt(1, 2), nullptr);
}

TEST_F(AbominationTest, PestilenceStopsNovicesAndTheTimersReadItsTurns) {
    CSpell* plague = game.CastOn(352, game.Red(), &game.world);
    ASSERT_TRUE(plague);
    EXPECT_EQ(plague->OnStructureAddNovice(), 4);
    // The hooks write over what they are given: both values go in as 9 and come out as the spell's
    // remaining turns, the second one less for the argument 1. With 5 turns left they would be 5
    // and 4.
    int period = 9, until = 9;
    plague->AlterNovicePeriod(&period);
    plague->AlterNoviceUntil(&until, 1);
    EXPECT_EQ(period, plague->GetRemainingTurns());
    EXPECT_EQ(until, plague->GetRemainingTurns() - 1);
}

TEST_F(AbominationTest, PestilenceRemovesTheNovicesOfEveryPlayersStructures) {
    CSquare* red = game.At(3, 3);
    CSquare* blue = game.At(8, 8);
    PlaceTestTown(red, game.Red());
    PlaceTestTown(blue, game.Blue());
    // The caster is Blue, so clearing Red's 3 novices and Blue's own 2 shows that ownership plays
    // no part. The sum of 5 is asserted before the cast, since otherwise the later zeros could
    // come from towns that never had novices.
    red->GetFactory()->AddNovices(3, 1, false);
    blue->GetFactory()->AddNovices(2, 1, false);
    ASSERT_EQ(red->GetFactory()->NoviceCount() + blue->GetFactory()->NoviceCount(), 5);
    ASSERT_TRUE(game.CastOn(352, game.Blue(), &game.world));
    EXPECT_EQ(red->GetFactory()->NoviceCount(), 0);
    EXPECT_EQ(blue->GetFactory()->NoviceCount(), 0);
    // While it lasts the turns add none.
    game.RunTurn();
    EXPECT_EQ(red->GetFactory()->NoviceCount(), 0);
    EXPECT_EQ(blue->GetFactory()->NoviceCount(), 0);
}

TEST_F(AbominationTest, PossessionEndsAfterTheNextBattle) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(155, game.Blue(), group));
    // The cast names the group, but the hook is called on the copy carried by a creature. Ending
    // that one copy has to take the spell off both creatures and give control back to Red.
    CSpell* carried = group->GetFirstCreature()->FindSpell(155);
    ASSERT_TRUE(carried);
    // The reference keeps the copy valid after it leaves its creature, so HasEnded can still be
    // asked.
    SpellRef held(carried);
    carried->OnPostCombat();
    EXPECT_TRUE(carried->HasEnded());
    for (QVCreature* c : Creatures(group)) EXPECT_EQ(c->FindSpell(155), nullptr);
    EXPECT_EQ(group->GetController(), game.Red());
}

TEST_F(AbominationTest, AltarOfBloodEndsWhenAGroupEntersOrTheStructureChangesHands) {
    CSquare* square = game.At(5, 5);
    PlaceTestTown(square, game.Red());
    // The reference is taken straight from the cast, because OnEnter ends the altar and the test
    // goes on to ask it whether it has ended.
    SpellRef entered(game.CastOn(12, game.Red(), square));
    ASSERT_TRUE(entered);
    CGroup* visitor = game.Group(game.Blue(), 5, 6, 1);
    entered->OnEnter(visitor, square);
    EXPECT_TRUE(entered->HasEnded());

    // Captured: it pays for the trainees once more, then ends.
    SpellRef captured(game.CastOn(12, game.Red(), square));
    ASSERT_TRUE(captured);
    square->GetFactory()->ChangeOwner(game.Blue(), false);
    {
        // The recruit has to be made inside this scope to count as trained; the altar passes over
        // one made outside it.
        STraineeScope training;
        ASSERT_TRUE(MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0));
    }
    captured->OnPreMovePhase();
    EXPECT_TRUE(captured->HasEnded());
    CSpell* mana = game.world.FindSpell(4274);
    ASSERT_TRUE(mana);
    // The mana goes to Blue, who holds the structure when the phase runs, and not to Red, who cast
    // the altar. One trainee gives a charge of 2.
    EXPECT_EQ(mana->GetOwner(), game.Blue());
    EXPECT_EQ(mana->GetCharge(), 2);
}

// Control and ownership are separate here: Blue controls the group while Red still owns it, which
// is why the two players' spells get different answers below. Answer 4 refuses and 5 lets pass.
TEST_F(AbominationTest, PossessionHandsTheGroupToTheCasterAndItsCloneKeepsIt) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    CSpell* possession = game.CastOn(155, game.Blue(), group);
    ASSERT_TRUE(possession);
    EXPECT_EQ(group->GetController(), game.Blue());
    EXPECT_EQ(possession->OnPlanRecruitJoinGroup(), 4);
    CSquare* square = game.At(6, 5);
    EXPECT_EQ(possession->OnPlanMove(group, square), 5);
    // No move into a structure may be planned.
    CSquare* town = game.At(4, 5);
    PlaceTestTown(town, game.Red());
    EXPECT_EQ(possession->OnPlanMove(group, town), 4);
    // The caster's own visible spells are refused, the owner's pass.
    ReasonList reasons;
    // These spells are created but not cast; they serve as questions to the hook. A refusal also
    // appends the refusing spell's name to the reasons.
    SpellRef own(CreateSpell(11, game.Blue()));
    EXPECT_EQ(possession->OnAllowEnchant(own.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Possession");
    SpellRef theirs(CreateSpell(11, game.Red()));
    EXPECT_EQ(possession->OnAllowEnchant(theirs.get(), &reasons), 5);

    // The group's creatures carry its copies, which hold the controller.
    CSpell* carried = group->GetFirstCreature()->FindSpell(155);
    ASSERT_TRUE(carried);
    possession = carried;
    // Starting at -1 makes an untouched value visible: the hook must write 1 here, and the clone
    // must write the same.
    int imposed = -1;
    possession->AlterOwner(group->GetFirstCreature(), &imposed);
    EXPECT_EQ(imposed, 1);
    // Another test has Possession last five turns, so 3 is a value that a freshly made spell would
    // not have. The clone can show it only by copying the state of its source.
    possession->SetRemainingTurns(3);
    // FindSpell gives a plain CSpell pointer, while NewInstance is called through the infectious
    // creature spell, hence the checked cast.
    auto* infectious = dynamic_cast<CInfectiousCreatureSpell*>(possession);
    ASSERT_TRUE(infectious);
    SpellRef clone(infectious->NewInstance());
    EXPECT_EQ(clone->GetRemainingTurns(), 3);
    int controller = -1;
    clone->AlterOwner(group->GetFirstCreature(), &controller);
    EXPECT_EQ(controller, 1);
}

// Only the middle creature carries a spell, so the survivor is decided by that and not by its
// place at either end of the group.
TEST_F(AbominationTest, RainOfBloodSparesEnchantedCreatures) {
    CGroup* group = game.Group(game.Red(), 5, 5, 3);
    std::vector<QVCreature*> c = Creatures(group);
    ASSERT_TRUE(game.CastOn(11, game.Red(), c[1]));
    ASSERT_TRUE(game.CastOn(104, game.Blue(), group));
    EXPECT_FALSE(c[0]->IsAlive());
    EXPECT_TRUE(c[1]->IsAlive());
    EXPECT_FALSE(c[2]->IsAlive());
}

TEST_F(AbominationTest, MalochHorrorSummonsAFlyingMonster) {
    CSpell* horror = game.CastOn(325, game.Red(), game.At(4, 4));
    ASSERT_TRUE(horror);
    ASSERT_TRUE(game.At(4, 4)->HasGroup());
    QVCreature* monster = game.At(4, 4)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(monster->FindSpell(371));
    EXPECT_TRUE(monster->HasWalkAbility(32));
}

// Of five creatures one is left: the bearer lives, its two companions and both enemies die, and
// the spell ends itself.
TEST_F(AbominationTest, AccursedMinionBlowsUpBothGroupsAtItsNextBattle) {
    CGroup* red = game.Group(game.Red(), 5, 5, 3);
    CGroup* blue = game.Group(game.Blue(), 5, 6, 2);
    QVCreature* self = red->GetFirstCreature();
    CSpell* minion = game.CastOn(114, game.Red(), self);
    ASSERT_TRUE(minion);
    SpellRef held(minion);
    LogCapture log(7);
    // Opponents are set on both sides by hand, since OnBeginCombat is called directly and no
    // battle sets them up.
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    minion->OnBeginCombat();
    EXPECT_TRUE(log.Has("Dispelling: Accursed Minion &"));
    EXPECT_TRUE(minion->HasEnded());
    EXPECT_TRUE(self->IsAlive());
    EXPECT_EQ(Living(red), 1);
    EXPECT_EQ(Living(blue), 0);
}

// The altar pays a charge of 2 for each trained recruit, so three give 6. Unlike a captured altar,
// this one goes on after paying.
TEST_F(AbominationTest, AltarOfBloodSacrificesTheTrainedRecruitsForMana) {
    CSquare* square = game.At(5, 5);
    PlaceTestTown(square, game.Red());
    CSpell* altar = game.CastOn(12, game.Red(), square);
    ASSERT_TRUE(altar);
    SpellRef held(altar);
    std::vector<QVCreature*> trained;
    {
        STraineeScope training;
        for (int i = 0; i < 3; ++i) trained.push_back(MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0));
    }
    // Made with the same arguments as the others but after the scope has closed, so the scope is
    // the one difference that spares it.
    QVCreature* late = MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(late);
    altar->OnPreMovePhase();
    for (QVCreature* c : trained) {
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->IsAlive());
    }
    EXPECT_TRUE(late->IsAlive());
    CSpell* mana = game.world.FindSpell(4274);
    ASSERT_TRUE(mana);
    EXPECT_EQ(mana->GetCharge(), 6);
    EXPECT_EQ(mana->GetSpellType(), CSpell::kConjuration);
    // The helper adds its charge for its owner alone: Red's 0 becomes 6 and Blue's stays 0, with
    // the same sphere mask in both questions.
    int value = 0;
    mana->AlterMana(game.Red(), &value, HouseManaMask(HouseIndexFromBit(64)));
    EXPECT_EQ(value, 6);
    value = 0;
    mana->AlterMana(game.Blue(), &value, HouseManaMask(HouseIndexFromBit(64)));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(altar->HasEnded());
}

// Unlike the test that ends the spell through a battle, this one lets it run out through whole
// turns with no fight.
TEST_F(AbominationTest, PossessionEndsAfterFiveTurnsAndControlReturns) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(155, game.Blue(), group));
    EXPECT_EQ(group->GetController(), game.Blue());
    for (int turn = 0; turn < 5; ++turn) game.RunTurn();
    EXPECT_EQ(group->GetFirstCreature()->FindSpell(155), nullptr);
    EXPECT_EQ(group->GetController(), game.Red());
}

TEST_F(AbominationTest, SwampLandPavesItsSquare) {
    CSquare* square = game.At(3, 3);
    ASSERT_TRUE(game.CastOn(84, game.Red(), square));
    EXPECT_EQ(square->GetTerrainKind(), 7);
}

TEST_F(AbominationTest, UnholyAuraRefusesHitsOfBareRecruitsOnly) {
    CGroup* holy = game.Group(game.Red(), 2, 2, 1);
    CGroup* foes = game.Group(game.Blue(), 2, 3, 2);
    CSpell* aura = game.CastOn(707, game.Red(), holy->GetFirstCreature());
    ASSERT_TRUE(aura);
    // f[0] stays bare and f[1] gets a spell, so the same question is answered 4 for the first and
    // 5 for the second. Damage with no attacker passes too, so the aura has to cope with a null
    // pointer.
    std::vector<QVCreature*> f = Creatures(foes);
    ASSERT_TRUE(game.CastOn(11, game.Blue(), f[1]));
    EXPECT_EQ(aura->OnTakeDamage(f[0], 3), 4);
    EXPECT_EQ(aura->OnTakeDamage(f[1], 3), 5);
    EXPECT_EQ(aura->OnTakeDamage(nullptr, 3), 5);
}

// The stigma works both ways in time: it ends the spell the creature already carries, and a later
// minion spell from the creature's own side gets no cast at all.
TEST_F(AbominationTest, ArcaneStigmaDispelsAndBarsMinionSpells) {
    CGroup* group = game.Group(game.Red(), 2, 2, 1);
    QVCreature* c = group->GetFirstCreature();
    CSpell* embrace = game.CastOn(11, game.Red(), c);
    ASSERT_TRUE(embrace);
    SpellRef held(embrace);
    ASSERT_TRUE(game.CastOn(160, game.Blue(), c));
    EXPECT_TRUE(embrace->HasEnded());
    EXPECT_EQ(game.CastOn(117, game.Red(), c), nullptr);
}

TEST_F(AbominationTest, BogHorrorsMonsterCarriesThePlagueHelper) {
    CSpell* horror = game.CastOn(80, game.Red(), game.At(4, 4));
    ASSERT_TRUE(horror);
    CGroup* group = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->GetFirstCreature());
    EXPECT_TRUE(group->GetFirstCreature()->FindSpell(4140));
}

// Paving at one of the four moments, and house mana, outside any card.
template <int Code> class PaveAt : public TPave<Code, 7, ESpell<CSpell, 2, 16>> {
public:
    using TPave<Code, 7, ESpell<CSpell, 2, 16>>::TPave;
    int GetNumber() const override { return 992; }
};
class ManaOfAbomination : public TAddMana<THouseMana<0, 64>, ESpell<CSpell, 2, 128>> {
public:
    using TAddMana::TAddMana;
    int GetNumber() const override { return 993; }
};

// Layer rules that no Abomination card reaches, over small compositions.
class VetoOwnCaster : public TSquander<TCmpCaster<1>, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TSquander::TSquander;
    int GetNumber() const override { return 994; }
    // This name is the text a refusal puts in the reason list, so the test can tell which spell
    // refused.
    std::string GetName() const override { return "Veto"; }
};
// Makes one monster for the neutral player; its card's number names the monster.
class NeutralMonster
    : public TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 80; }
};
// At the start of battle the enemy group's first creature goes through the predicate and the
// policy, and then the maker builds a spell for the caster's owner, cast in full and not plainly.
// The base is spelled out in the inherited constructor because a dependent base's short name is
// not looked up.
template <class Maker>
class CastsAtBattle
    : public TCastOnBeginCombat<SIsTrue, SCastAlways, Maker, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TCastOnBeginCombat<SIsTrue, SCastAlways, Maker, ESpell<QVCreatureSpell, 3, 3>>::TCastOnBeginCombat;
    int GetNumber() const override { return 995; }
};
// The code -101 waits for the death that empties the group, not simply for the death of the
// spell's own creature.
class PaveWhenWipedOut : public TPave<-101, 7, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TPave::TPave;
    int GetNumber() const override { return 996; }
};

TEST_F(AbominationTest, SquanderWithCasterComparisonRefusesOnlyTheCastersOwnSpells) {
    QVCreature* c = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    auto* veto = new VetoOwnCaster(game.Red());
    veto->SetCreature(c);
    ASSERT_TRUE(game.Cast(veto));
    ReasonList reasons;
    SpellRef own(CreateSpell(11, game.Red())), theirs(CreateSpell(11, game.Blue()));
    EXPECT_EQ(veto->OnAllowEnchant(own.get(), &reasons), 4);
    EXPECT_EQ(reasons, (ReasonList{"Veto"}));
    EXPECT_EQ(veto->OnAllowEnchant(theirs.get(), &reasons), 5);
    // Still one reason, left from the first question: a spell that passes adds none.
    EXPECT_EQ(reasons.size(), 1u);
    // Through the kernel: the owner's next spell is refused, the other's holds.
    EXPECT_EQ(game.CastOn(124, game.Red(), c), nullptr);
    EXPECT_TRUE(game.CastOn(124, game.Blue(), c));
}

// CreateGroup lends the spell to the relation's player through a scoped owner while the monsters
// are made, and the owner is put back when that scope closes. Hence the group is Neutral's while
// the maker is Red's again.
TEST_F(AbominationTest, AMonsterGroupOfRelationFourIsTheNeutralPlayersAndTheCasterKeepsTheSpell) {
    CSquare* square = game.At(4, 6);
    auto* maker = new NeutralMonster(game.Red());
    maker->SetTarget(square);
    SpellRef held(maker);
    ASSERT_TRUE(game.Cast(maker));
    CGroup* group = square->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetOwner(), game.Neutral());
    EXPECT_TRUE(group->GetFirstCreature());
    EXPECT_EQ(maker->GetOwner(), game.Red());
}

TEST_F(AbominationTest, CastOnBeginCombatCastsAGroupSpellAndAMinionSpellOnTheEnemy) {
    // The lambdas capture nothing, so they convert to plain function pointers. Their return type
    // is written out because each would otherwise return its own class's pointer and not fit the
    // field.
    struct Case {
        const char* what;
        CSpell* (*make)(CPlayer*);
    } cases[] = {
        {"group spell", [](CPlayer* p) -> CSpell* { return new CastsAtBattle<TMakeSpell<104, 0>>(p); }},
        {"minion spell",
         [](CPlayer* p) -> CSpell* { return new CastsAtBattle<TVisible<TMakeSpell<11, 0>, 1>>(p); }},
    };
    int column = 2;
    for (const Case& c : cases) {
        CGroup* own = game.Group(game.Red(), column, 4, 1);
        CGroup* enemy = game.Group(game.Blue(), column, 5, 2);
        // The second pair of groups stands three columns further on, at column 5, clear of the
        // first pair at column 2.
        column += 3;
        CSpell* caster = c.make(game.Red());
        // Both makers build a class derived from QVCreatureSpell, so the downcast holds. It must
        // stay a real cast through the class hierarchy, since the CSpell part does not sit at the
        // start of a cast-on object.
        static_cast<QVCreatureSpell*>(caster)->SetCreature(own->GetFirstCreature());
        SpellRef held(caster);
        ASSERT_TRUE(game.Cast(caster)) << c.what;
        own->SetOpponent(enemy);
        enemy->SetOpponent(own);
        std::vector<QVCreature*> foes = Creatures(enemy);
        caster->OnBeginCombat();
        // The label is wrapped in a string because comparing two char pointers would compare
        // addresses, not text.
        if (std::string(c.what) == "group spell") {
            // The full cast: Rain of Blood's effect, the bare creatures die.
            EXPECT_EQ(Living(enemy), 0);
        } else {
            // The made spell lands on the first enemy creature alone and belongs to Red, the
            // caster's owner, although its bearer is Blue's.
            CSpell* made = foes[0]->FindSpell(11);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->GetOwner(), game.Red());
            EXPECT_EQ(foes[1]->FindSpell(11), nullptr);
        }
    }
}

TEST_F(AbominationTest, PaveWhenTheGroupIsWipedOutWaitsForTheLastCreature) {
    CGroup* group = game.Group(game.Red(), 6, 3, 2);
    std::vector<QVCreature*> c = Creatures(group);
    auto* pave = new PaveWhenWipedOut(game.Red());
    pave->SetCreature(c[0]);
    SpellRef held(pave);
    ASSERT_TRUE(game.Cast(pave));
    // The square is looked up before the deaths, so the terrain can be read once the group is
    // gone.
    CSquare* square = game.At(6, 3);
    // Its creature dies while a companion lives: no paving.
    pave->OnDies(nullptr);
    EXPECT_NE(square->GetTerrainKind(), 7);
    // The last creature's death wipes the group out.
    c[1]->Kick(nullptr, nullptr, 1);
    // The bearer has to fall last: its own death is then the one that wipes out the group. With
    // both creatures dead the square turns to terrain 7.
    c[0]->Kick(nullptr, nullptr, 1);
    EXPECT_EQ(square->GetTerrainKind(), 7);
}

TEST_F(AbominationTest, PaveWorksOnlyAtItsOwnMoment) {
    // Moments: 0 execution, 1 a completed summoning, 2 after all battles.
    for (int moment = 0; moment < 3; ++moment) {
        CSquare* a = game.At(2 + moment, 2);
        CSquare* b = game.At(2 + moment, 4);
        CSquare* c = game.At(2 + moment, 6);
        SpellRef exec(new PaveAt<-100>(game.Red())), summon(new PaveAt<13>(game.Red())),
            after(new PaveAt<32>(game.Red()));
        exec->SetTarget(a), summon->SetTarget(b), after->SetTarget(c);
        for (CSpell* s : {exec.get(), summon.get(), after.get()}) {
            if (moment == 0) s->Execute();
            if (moment == 1) s->OnSummoning(nullptr);
            if (moment == 2) s->OnAllCombatOver();
        }
        EXPECT_EQ(a->GetTerrainKind() == 7, moment == 0) << moment;
        EXPECT_EQ(b->GetTerrainKind() == 7, moment == 1) << moment;
        EXPECT_EQ(c->GetTerrainKind() == 7, moment == 2) << moment;
    }
}

TEST_F(AbominationTest, HouseManaAddsTheChargeForTheHousesSpheresOnly) {
    SpellRef mana(new ManaOfAbomination(game.Red()));
    mana->SetCharge(6);
    int spheres = HouseManaMask(HouseIndexFromBit(64));
    // The bit doubles from 1 to 32, so six single spheres are asked in turn. Starting each value
    // at 1 shows that the charge of 6 is added and does not replace it: 7 for a sphere of the
    // house, 1 for another.
    for (int sphere = 1; sphere <= 32; sphere <<= 1) {
        int value = 1;
        mana->AlterMana(game.Red(), &value, sphere);
        EXPECT_EQ(value, (sphere & spheres) ? 7 : 1) << sphere;
    }
    int value = 0;
    // The house's full mask is used here, so the 0 comes from Blue not owning the spell and not
    // from a sphere that fails to match.
    mana->AlterMana(game.Blue(), &value, spheres);
    EXPECT_EQ(value, 0);
}

} // namespace
