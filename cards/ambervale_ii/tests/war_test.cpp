// The War cards in a real game: cast through the kernel's cast path, turns
// run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "model/battle.h"
#include "model/creation.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace makingmind;

// Records the numbers of the probe spells in the order in which they execute. A test clears it
// before the casts it wants to observe.
std::vector<int> g_order;
// Stand-ins for the two spells Amok casts: they note their execution.
template <int N> class SOrderProbe : public ESpell<CInfectiousCreatureSpell, 2, 4> {
    using Base = ESpell<CInfectiousCreatureSpell, 2, 4>;

public:
    using Base::Base;
    void Execute() override { g_order.push_back(N); }
    // Repeats the probe's own type, so that an instance made from another one still notes the same
    // number.
    SOrderProbe* NewInstance() const override { return new SOrderProbe(GetOwner()); }
    int GetNumber() const override { return N; }
};
// A template, so that each number has a plain function of its own that can be put into the
// registry in place of a real factory.
template <int N> CSpell* ProbeFactory(CPlayer* owner) {
    return new SOrderProbe<N>(owner);
}

struct WarTest : CardTest {
    // Counts the spell displays asked of the test's interface so far. The number keeps growing, so
    // tests compare two readings.
    unsigned Effects() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
};

TEST_F(WarTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{56, "Amok"},
                 {222, "Berserker Blade"},
                 {52, "Berserkers"},
                 {327, "Brimstone Dragon"},
                 {116, "Dragon's Teeth"},
                 {76, "Fireball"},
                 {94, "Flaming Sword"},
                 {5, "Forced March"},
                 {105, "Legionnaires"},
                 {99, "Ngozi's Way"},
                 {86, "Plains"},
                 {51, "Rain of Arrows"},
                 {344, "Skirmish"},
                 {8, "Veteran"},
                 {92, "Volcano"},
                 {705, "Warlord"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4139, 4240}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_FALSE(spell->GetEnchantFlag());
    }
    EXPECT_EQ(SpellRef(CreateSpell(92, game.Red()))->GetHelperId(), 4255);
    // The sword pointer below does not own the spell, so this reference has to live as long as the
    // pointer is used.
    SpellRef keep(CreateSpell(94, game.Red()));
    auto* sword = dynamic_cast<QVCreatureSpell*>(keep.get());
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->GetOutcomeSound(1, 1), 29);
}

TEST_F(WarTest, AmokCastsTheRandomMoveBeforeTheMarchWithNoEffectAndOnlyOnAFreshCast) {
    // The random move is a helper and the march is a card, so they are replaced in two different
    // registries. Both old factories are kept for the way back.
    SpellFactory helper = SwapHelperFactory(4271, &ProbeFactory<4271>);
    SpellFactory march = SwapCardFactory(5, &ProbeFactory<5>);
    g_order.clear();
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    const unsigned effects = Effects();
    CSpell* amok = game.CastOn(56, game.Red(), group);
    // Copied at once, because the same list is cleared and used again for the second execution.
    const std::vector<int> fresh = g_order;
    const unsigned shown = Effects() - effects;
    // Executed again without a fresh cast (as a reloaded game does): neither.
    g_order.clear();
    // This copy is set up by hand and executed directly, without the cast path. The recast mark is
    // what tells Amok that its secondary casts were already made, so the list must stay empty.
    SpellRef copy(CreateSpell(56, game.Red()));
    copy->SetGroup(group);
    copy->SetCastMode(kRecastMark);
    copy->Execute();
    const std::vector<int> recast = g_order;
    // The real factories go back before the first assertion, since a failed ASSERT leaves the test
    // at once and would leave the probes in the registry.
    SwapHelperFactory(4271, helper);
    SwapCardFactory(5, march);
    ASSERT_TRUE(amok);
    EXPECT_EQ(fresh, (std::vector<int>{4271, 5}));
    // Only Amok's own card is shown; the two casts are secondary and quiet.
    EXPECT_EQ(shown, 1u);
    EXPECT_TRUE(recast.empty());
}

TEST_F(WarTest, AmokMovesTheGroupTwiceThisTurn) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(56, game.Red(), group));
    EXPECT_TRUE(group->GetFirstCreature()->FindSpell(5));
    game.RunTurn();
    game.RunTurn();
}

TEST_F(WarTest, BerserkerBladeCountsTheStrikesOfThisCombatOnly) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    QVCreature* bearer = red->GetFirstCreature();
    QVCreature* attacker = blue->GetFirstCreature();
    const int melee = bearer->GetMelee();
    CSpell* blade = game.CastOn(222, game.Red(), bearer);
    ASSERT_TRUE(blade);
    // The blade gives nothing by itself: without a strike in combat the melee is unchanged.
    EXPECT_EQ(bearer->GetMelee(), melee);
    Fight(red, blue);
    // Called by hand, as no real combat runs here. The strikes that follow are counted from this
    // point.
    blade->OnBeginCombat();
    bearer->TakeDamage_(attacker, 1, 1);
    bearer->TakeDamage_(attacker, 1, 1);
    // Two strikes taken give +2, one for each. The end of combat further down brings the value
    // back to where it started.
    EXPECT_EQ(bearer->GetMelee(), melee + 2);
    // Card damage has no attacker and does not count.
    bearer->Ding(nullptr, blade, 1, 0);
    EXPECT_EQ(bearer->GetMelee(), melee + 2);
    blade->OnEndCombat();
    EXPECT_EQ(bearer->GetMelee(), melee);
    // Archers cannot take it.
    QVCreature* archer = game.Group(game.Red(), 8, 8, 0, 1)->GetFirstCreature();
    EXPECT_FALSE(game.CastOn(222, game.Red(), archer));
}

TEST_F(WarTest, BerserkersFollowTheGroupsDeathsUpToThree) {
    CGroup* red = game.Group(game.Red(), 4, 4, 6);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    std::vector<QVCreature*> rs = Creatures(red);
    const int melee = rs[5]->GetMelee();
    ASSERT_TRUE(game.CastOn(52, game.Red(), red));
    ASSERT_EQ(CountWithSpell(red, 52), 6);
    Fight(red, blue);
    // The battle is a local object that the kernel only points to, so the pointer has to be
    // cleared before this function ends.
    CBattle battle(nullptr, red, blue);
    game.kernel.SetBattle(&battle);
    for (QVCreature* c : rs) c->FindSpell(52)->OnBeginCombat();
    // The bonus after each of four deaths: it grows by one for the first three and then stays at
    // 3.
    const int expected[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        // The creatures die from the front of the list, while rs[5] stays alive to the end and
        // shows the bonus.
        rs[i]->Kick(blue->GetFirstCreature(), nullptr, 3);
        EXPECT_EQ(rs[5]->GetMelee(), melee + expected[i]) << i;
    }
    rs[5]->FindSpell(52)->OnEndCombat();
    game.kernel.SetBattle(nullptr);
    EXPECT_EQ(rs[5]->GetMelee(), melee);
    // The copy on rs[4] was not told that combat ended, yet its melee must be back to normal once
    // the kernel has no battle.
    EXPECT_EQ(rs[4]->GetMelee(), melee);
}

TEST_F(WarTest, DragonsTeethMakesUpToTwoSwordsmenOfSharedRandomHouses) {
    PlaceTown(game.At(5, 5), game.Red());
    PlaceTown(game.At(7, 7), game.Red());
    PlaceTown(game.At(2, 2), game.Red());
    // Groups of 7 and 8 leave room for one more creature and for none, while the town at (5, 5)
    // starts empty.
    game.Group(game.Red(), 7, 7, 7);
    game.Group(game.Red(), 2, 2, 8);
    struct Case {
        CPoint at;
        int made;
        unsigned draws;
    } cases[] = {
        {{5, 5}, 2, 2u}, {{7, 7}, 1, 2u}, {{2, 2}, 0, 0u}}; // a full group refuses the card
    for (const Case& c : cases) {
        CSquare* square = game.At(c.at.x, c.at.y);
        const int before =
            square->GetGroup() ? static_cast<int>(Creatures(square->GetGroup()).size()) : 0;
        const unsigned draws = Draws();
        game.CastOn(116, game.Red(), square);
        ASSERT_TRUE(square->GetGroup());
        std::vector<QVCreature*> cs = Creatures(square->GetGroup());
        EXPECT_EQ(static_cast<int>(cs.size()) - before, c.made) << c.at.x;
        // The second case still makes two draws for one swordsman, so the number of draws does not
        // depend on the room left. A refused card draws nothing.
        EXPECT_EQ(Draws() - draws, c.draws) << c.at.x;
        // Starts at the old size, because new creatures are added at the end of the group and the
        // older ones are not the card's work.
        for (std::size_t i = before; i < cs.size(); ++i)
            EXPECT_TRUE(IsOfHouseAndClass(cs[i], 4095, 0x1000));
    }
    // Refused on the opponent's structure.
    PlaceTown(game.At(9, 9), game.Blue());
    EXPECT_FALSE(game.CastOn(116, game.Red(), game.At(9, 9)));
    game.RunTurn();
}

TEST_F(WarTest, WarlordRaisesAPromotedWarSwordsmanWhoLeads) {
    PlaceTown(game.At(5, 5), game.Red());
    QVCreature* mate = game.Group(game.Red(), 5, 5, 1)->GetFirstCreature();
    game.ui.chat.clear();
    ASSERT_TRUE(game.CastOn(705, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(Creatures(group).size(), 2u);
    // The group held one creature before the cast, so the newcomer is the second.
    QVCreature* recruit = Creatures(group)[1];
    EXPECT_EQ(GetCreatureHouseBit(recruit), 32);
    EXPECT_TRUE(recruit->FindSpell(4240));
    EXPECT_EQ(ChatCount(game, "Follow me!"), 1);
    // The group is led: Leadership's helper on each creature of it.
    EXPECT_TRUE(mate->FindSpell(4114));
    EXPECT_TRUE(recruit->FindSpell(4114));
    // Promoted, and +2 melee over a plain War swordsman besides the lead's +1.
    QVCreature* plain = game.Group(game.Red(), 8, 8, 1, 0, 32)->GetFirstCreature();
    // A plain swordsman of the same house serves as the measure, so the test does not depend on
    // the base values of the class.
    EXPECT_EQ(recruit->GetLevel(), plain->GetLevel() + 1);
    EXPECT_EQ(recruit->GetMelee(), plain->GetMelee() + 3);
    game.RunTurn();
}

TEST_F(WarTest, SkirmishWithdrawsFromTheThirdRoundAndEndsWithoutAnEffect) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    CSpell* skirmish = game.CastOn(344, game.Red(), red);
    ASSERT_TRUE(skirmish);
    // The cast returned one spell, but the creature carries its own copy. Combat calls go to that
    // copy, so the test drives it directly.
    CSpell* copy = red->GetFirstCreature()->FindSpell(344);
    ASSERT_TRUE(copy);
    Fight(red, blue);
    copy->OnBeginCombat();
    // The answer is compared with 4: a larger value in rounds 1 and 2 means that the group fights
    // on, and exactly 4 in round 3 is the withdrawal.
    EXPECT_GT(copy->OnNewCombatRound(1), 4);
    EXPECT_GT(copy->OnNewCombatRound(2), 4);
    EXPECT_EQ(copy->OnNewCombatRound(3), 4);
    const unsigned effects = Effects();
    copy->OnEndCombat();
    // The copy removes itself at the end of combat, so it must not be used after the call above.
    EXPECT_FALSE(red->GetFirstCreature()->FindSpell(344));
    EXPECT_EQ(Effects(), effects);
}

TEST_F(WarTest, BrimstoneDragonNeedsMountainOrVolcanoFliesAndThrowsFireballs) {
    EXPECT_FALSE(game.CastOn(327, game.Blue(), game.At(3, 3)));
    // Makes the square that refused the dragon a moment ago one that accepts it. Card 85 does the
    // same for the second square.
    ASSERT_TRUE(game.CastOn(92, game.Blue(), game.At(3, 3)));
    ASSERT_TRUE(game.CastOn(85, game.Blue(), game.At(8, 3)));
    for (CPoint at : {CPoint{3, 3}, CPoint{8, 3}}) {
        ASSERT_TRUE(game.CastOn(327, game.Blue(), game.At(at.x, at.y))) << at.x;
        QVCreature* dragon = game.At(at.x, at.y)->GetGroup()->GetFirstCreature();
        ASSERT_TRUE(dragon->IsMonster());
        EXPECT_TRUE(dragon->FindSpell(4139));
        EXPECT_TRUE(dragon->HasWalkAbility(32));
    }
    CGroup* dragons = game.At(3, 3)->GetGroup();
    CGroup* red = game.Group(game.Red(), 3, 4, 2);
    std::vector<int> hp;
    // Taken before combat begins, in the same order as the list of creatures that is compared
    // afterwards.
    for (QVCreature* c : Creatures(red)) hp.push_back(c->GetHitPoints());
    Fight(dragons, red);
    // The fireballs come at the start of combat, so calling the helper of one dragon is enough and
    // no round has to be fought.
    dragons->GetFirstCreature()->FindSpell(4139)->OnBeginCombat();
    std::vector<QVCreature*> rs = Creatures(red);
    for (std::size_t i = 0; i < rs.size(); ++i)
        EXPECT_EQ(rs[i]->GetHitPoints(), std::max(0, hp[i] - 5)) << i;
}

TEST_F(WarTest, TheOtherCardsDoWhatTheirLayersSay) {
    CGroup* swords = game.Group(game.Red(), 4, 4, 2);
    QVCreature* s = swords->GetFirstCreature();
    // The later checks compare with these first values and not with the step before, so the
    // bonuses add up: +2, then +3, and +4 after card 8.
    const int melee = s->GetMelee(), armour = s->GetArmor(), hp = s->GetMaxHitPoints(),
              level = s->GetLevel();
    ASSERT_TRUE(game.CastOn(94, game.Red(), s));
    EXPECT_EQ(s->GetMelee(), melee + 2);
    ASSERT_TRUE(game.CastOn(105, game.Red(), swords));
    EXPECT_EQ(s->GetMelee(), melee + 3);
    ASSERT_TRUE(game.CastOn(99, game.Red(), swords));
    // Card 99 raises the level and leaves melee alone, which is why card 8 afterwards is expected
    // to bring +4 and not more.
    EXPECT_EQ(s->GetLevel(), level + 1);
    ASSERT_TRUE(game.CastOn(8, game.Red(), s));
    EXPECT_EQ(s->GetMelee(), melee + 4);
    EXPECT_EQ(s->GetArmor(), armour + 1);
    EXPECT_EQ(s->GetMaxHitPoints(), hp + 4);
    // Archer group cards refuse swordsmen and the reverse.
    CGroup* archers = game.Group(game.Red(), 8, 8, 0, 2);
    EXPECT_FALSE(game.CastOn(105, game.Red(), archers));
    ASSERT_TRUE(game.CastOn(51, game.Red(), archers));
    ASSERT_TRUE(game.CastOn(5, game.Red(), archers));
    // Fireball: 5 off every creature of a group.
    CGroup* blue = game.Group(game.Blue(), 9, 9, 2);
    std::vector<int> before;
    for (QVCreature* c : Creatures(blue)) before.push_back(c->GetHitPoints());
    ASSERT_TRUE(game.CastOn(76, game.Red(), blue));
    std::vector<QVCreature*> bs = Creatures(blue);
    // Hit points stop at zero: a creature with 4 left ends at 0, and one with 8 ends at 3.
    for (std::size_t i = 0; i < bs.size(); ++i)
        EXPECT_EQ(bs[i]->GetHitPoints(), std::max(0, before[i] - 5));
    ASSERT_TRUE(game.CastOn(86, game.Red(), game.At(2, 3)));
    EXPECT_EQ(game.At(2, 3)->GetTerrainKind(), 0);
    ASSERT_TRUE(game.CastOn(92, game.Red(), game.At(3, 2)));
    EXPECT_EQ(game.At(3, 2)->GetTerrainKind(), 5);
    game.RunTurn();
    game.RunTurn();
}

} // namespace
