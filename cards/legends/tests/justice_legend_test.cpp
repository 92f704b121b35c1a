// The Justice legend file in a real game: cards cast through the kernel's
// cast path and turns run by the turn runner; and its duration layer over
// small compositions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/legends/justice.h"
#include "cards/legends/justice_layers.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/event_codes.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Casts the Justice legend cards on a test board and checks the heroes, colonies, child spells and
// refusals that follow. For heroes, Hero puts helper 4173 on a creature without casting its card,
// and Kill fells it inside or outside a battle. For the Reserve, Children lists the square spells
// under a card while OnWorld counts its separate spell on the world, and the tests follow how the
// end of one brings the end of the others. Spell zooms are counted before and after a step, so the
// difference is what is compared.
std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

void PlaceTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}

// A null card or one without a child list gives an empty result. The vector is returned by value,
// so a test can end children while it walks them.
std::vector<CSpell*> Children(CSpell* card) {
    BChildList* list = card ? ChildListOf(card) : nullptr;
    return list ? list->Children() : std::vector<CSpell*>{};
}

// The live spells of the number on the world.
int OnWorld(CardGame& g, int number) {
    int n = 0;
    // An ended spell may still sit in the list, so both the node's dead mark and the spell's own
    // end are checked.
    for (CSpellNode* node = g.world.GetSpellList(); node; node = node->Next())
        if (CSpell* s = node->Spell(); s && !node->IsDead() && !s->HasEnded())
            n += s->GetNumber() == number;
    return n;
}

// Headless mode and the shown boxes are reached through free functions and not through the game,
// so the destructor resets them to keep one test from affecting the next.
struct JusticeLegendTest : ::testing::Test {
    JusticeLegendTest() { qvplatform::SetHeadlessMode(1); }
    ~JusticeLegendTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // A running total for the whole game, so tests compare two readings. The cast keeps the
    // comparison with unsigned expectations free of mixed signs.
    unsigned Zooms() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
    // A hero helper 4173 of the owner on the first creature of a group.
    QVCreature* Hero(CPlayer* owner, CPlayer* controller, int x, int y, int mates) {
        // Owner and controller are separate, so the helper can belong to one player and the
        // creature to another. With two mates the group has three creatures, the hero first.
        CGroup* group = game.Group(controller, x, y, 1 + mates);
        QVCreature* hero = group->GetFirstCreature();
        CSpell* helper = MakeHelperSpell(4173, owner);
        EXPECT_TRUE(CastSpellOnCreature(helper, hero, nullptr, 0));
        return hero;
    }
    // A blow without a source, strong enough to kill; the colony test checks that the same call
    // leaves the hero dead.
    void Kill(QVCreature* c) { c->Ding(nullptr, nullptr, 100, 12); }
    CardGame game;
};

TEST_F(JusticeLegendTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{434, "Dracha"},
                 {457, "City-State"},
                 {435, "Ebon Guardian"},
                 {436, "Justicars' Reserve"},
                 {412, "Ostracize"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // Two Reserves may lie on one square; a later test casts them so and keeps their children
    // apart.
    EXPECT_TRUE(SpellRef(CreateSpell(436, game.Red()))->IsStackable());
    SpellRef square(CreateSpell(4186, game.Red()));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->GetIdentityNumber(), 436);
    EXPECT_TRUE(SpellRef(CreateSpell(4173, game.Red())));
    // The world helper is made by its card alone; a saved game makes it back.
    EXPECT_EQ(CreateSpell(4187, game.Red()), nullptr);
    EXPECT_TRUE(SpellRef(MakeRestoreOnlySpell(4187, game.Red())));
}

// ------------------------------------------------------------ Dracha

TEST_F(JusticeLegendTest, DrachaMakesAHeroOnAFriendlyStructureOnly) {
    CSquare* town = game.At(3, 3);
    PlaceTown(town, game.Red());
    // Blue tries first, while the town is still empty, so the refusal comes from the town's owner
    // and not from a group in the way.
    EXPECT_FALSE(game.CastOn(434, game.Blue(), town));
    ASSERT_TRUE(game.CastOn(434, game.Red(), town));
    CGroup* group = town->GetGroup();
    ASSERT_TRUE(group);
    std::vector<QVCreature*> c = Creatures(group);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->GetHouseBit(), 16);
    EXPECT_EQ(c[0]->GetKind(), QVCreature::kSwordsman);
    // The hero starts at kill state 3 without having killed anyone.
    EXPECT_EQ(c[0]->GetKillState(), 3);
    CSpell* helper = c[0]->FindSpell(4173);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetIdentityNumber(), 434);
}

TEST_F(JusticeLegendTest, NoMinionSpellOfEitherPlayerReachesTheHero) {
    QVCreature* hero = Hero(game.Red(), game.Red(), 4, 4, 1);
    CSpell* helper = hero->FindSpell(4173);
    ASSERT_TRUE(helper);
    // The hero's own player is refused as well as the enemy: the veto goes by the kind of spell,
    // not by who casts it.
    for (CPlayer* caster : {game.Red(), game.Blue()}) {
        SpellRef rot(CreateSpell(97, caster));
        ReasonList reasons;
        // An answer below 5 refuses, so 4 stops the cast, and the helper gives its own name as the
        // one reason. The real cast below must agree with the answer.
        EXPECT_EQ(helper->OnAllowEnchant(rot.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{helper->GetName()});
        EXPECT_FALSE(game.CastOn(97, caster, hero));
    }
    // Group and square spells pass this veto.
    SpellRef plague(CreateSpell(176, game.Blue()));
    SpellRef reserve(CreateSpell(436, game.Blue()));
    // The reason list is optional: null is passed where only the answer counts.
    EXPECT_EQ(helper->OnAllowEnchant(plague.get(), nullptr), 5);
    EXPECT_EQ(helper->OnAllowEnchant(reserve.get(), nullptr), 5);
    EXPECT_TRUE(game.CastOn(176, game.Blue(), hero->GetGroup()));
}

TEST_F(JusticeLegendTest, AHeroFallingInABattleWithdrawsItsGroup) {
    QVCreature* hero = Hero(game.Red(), game.Red(), 4, 4, 2);
    // Taken before the death, so that the survivors can still be reached by index: mates[0] is the
    // hero, and the other two must be withdrawn.
    std::vector<QVCreature*> mates = Creatures(hero->GetGroup());
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 2);
    CBattle battle(nullptr, hero->GetGroup(), enemy);
    hero->GetGroup()->SetOpponent(enemy);
    enemy->SetOpponent(hero->GetGroup());
    // The kernel has to know of the battle before the hero dies. Without one the death takes the
    // other course, tested next, where nobody gets 4267.
    game.kernel.SetBattle(&battle);
    // The timer is set as running, and the hero's death must then stop it once and start it again
    // once.
    game.ui.battleTimerRunning = true;
    const int stops = game.ui.Count("StopBattleTimer");
    const int starts = game.ui.Count("StartBattleTimer");
    Kill(hero);
    // The battle lives in this function's frame, so the kernel must let go of it before the test
    // returns.
    game.kernel.SetBattle(nullptr);
    EXPECT_EQ(game.ui.Count("StopBattleTimer"), stops + 1);
    EXPECT_EQ(game.ui.Count("StartBattleTimer"), starts + 1);
    for (QVCreature* mate : {mates[1], mates[2]}) EXPECT_TRUE(mate->FindSpell(4267));
    for (QVCreature* foe : Creatures(enemy)) EXPECT_FALSE(foe->FindSpell(4267));
}

TEST_F(JusticeLegendTest, AHeroFallingOutsideABattleFoundsAColonyForItsController) {
    // Each case prepares the square on which the hero will die and says whether a colony is
    // expected there.
    struct Case {
        const char* where;
        std::function<void(CardGame&, CSquare*)> prepare;
        bool colony;
    };
    const Case cases[] = {
        {"an open square", [](CardGame&, CSquare*) {}, true},
        {"a town", [](CardGame& g, CSquare* s) { PlaceTown(s, g.Blue()); }, false},
        {"Quorvel grounds", [](CardGame&, CSquare* s) { s->SetKeepPart(2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A new game for each case, in place of the fixture's, so no structure or group is carried
        // over from the case before.
        CardGame g;
        CSquare* square = g.At(6, 6);
        c.prepare(g, square);
        // Red's helper on a blue creature: the colony is the controller's.
        CGroup* group = g.Group(g.Blue(), 6, 6, 2);
        QVCreature* hero = group->GetFirstCreature();
        ASSERT_TRUE(CastSpellOnCreature(MakeHelperSpell(4173, g.Red()), hero, nullptr, 0));
        CRecruitFactory* before = square->GetFactory();
        hero->Ding(nullptr, nullptr, 100, 12);
        EXPECT_FALSE(hero->IsAlive());
        EXPECT_FALSE(Creatures(group)[0]->FindSpell(4267));
        if (!c.colony) {
            // Where no colony may be founded, the square keeps the factory it had, for the town
            // that of the town itself.
            EXPECT_EQ(square->GetFactory(), before);
            EXPECT_EQ(FindColonyMarker(square), nullptr);
            continue;
        }
        ASSERT_TRUE(square->HasStructure());
        ASSERT_TRUE(square->GetFactory());
        EXPECT_EQ(square->GetFactory()->GetOwner(), g.Blue());
        CSpell* marker = FindColonyMarker(square);
        ASSERT_TRUE(marker);
        // The marker goes by the helper's owner, Red, while the colony goes by the creature's
        // controller, Blue. Its art number is that of the helper.
        EXPECT_EQ(marker->GetOwner(), g.Red());
        EXPECT_EQ(marker->GetArtNumber(), 4173);
    }
}

// ------------------------------------------------------------ Justicars' Reserve

std::vector<CSquare*> Targets(const std::vector<CSpell*>& children) {
    // Keeps the order of the children, which the test of two Reserves relies on. A target that is
    // not a square would come out as null.
    std::vector<CSquare*> out;
    for (CSpell* c : children) out.push_back(dynamic_cast<CSquare*>(c->GetTarget()));
    return out;
}

TEST_F(JusticeLegendTest, ReserveChildrenCoverTheBlockButStructuresAndGrounds) {
    PlaceTown(game.At(6, 6), game.Blue());
    game.At(4, 4)->SetKeepPart(1);
    CSpell* card = game.CastOn(436, game.Red(), game.At(5, 5));
    ASSERT_TRUE(card);
    std::vector<CSpell*> children = Children(card);
    std::vector<CSquare*> targets = Targets(children);
    // The block around (5, 5) has 3 x 3 = 9 squares. The town at (6, 6) and the grounds at (4, 4)
    // get no child, which leaves 7.
    EXPECT_EQ(children.size(), 7u);
    for (auto [x, y] : {std::pair{4, 5}, {5, 4}, {4, 6}, {5, 5}, {6, 4}, {5, 6}, {6, 5}})
        EXPECT_NE(std::find(targets.begin(), targets.end(), game.At(x, y)), targets.end())
            << x << "," << y;
    for (CSpell* child : children) {
        EXPECT_EQ(child->GetNumber(), 4186);
        EXPECT_EQ(child->GetMother(), card);
        EXPECT_EQ(child->GetRemainingTurns(), 6);
    }
    // Its world child stays out of the list.
    EXPECT_EQ(OnWorld(game, 4187), 1);

    // At the board's edge fewer squares exist.
    CSquare* edge = nullptr;
    // Takes the first x at which both (x, 0) and (x, 1) exist, since At gives null where the board
    // has no square.
    for (int x = 0; x < 12 && !edge; ++x)
        if (game.At(x, 0) && game.At(x, 1)) edge = game.At(x, 0);
    ASSERT_TRUE(edge);
    CSpell* atEdge = game.CastOn(436, game.Blue(), edge);
    ASSERT_TRUE(atEdge);
    // The row above y = 0 is missing, so at most 3 x 2 = 6 squares are left. The two squares found
    // by the search give the lower bound of 2.
    EXPECT_LE(Children(atEdge).size(), 6u);
    EXPECT_GE(Children(atEdge).size(), 2u);
}

TEST_F(JusticeLegendTest, ReserveRefusesSummoningsOnItsBlockAndElsewhere) {
    CSpell* card = game.CastOn(436, game.Red(), game.At(5, 5));
    ASSERT_TRUE(card);
    CSpell* square = Children(card).front();
    CSpell* world = game.world.FindSpell(4187);
    ASSERT_TRUE(world);
    SpellRef summoning(CreateSpell(444, game.Blue()));
    SpellRef alteration(CreateSpell(97, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(square->OnAllowEnchant(summoning.get(), &reasons), 6);
    EXPECT_EQ(world->OnAllowEnchant(summoning.get(), &reasons), 1);
    // One reason from each of the two refusals: the second call adds to the list and does not
    // replace it.
    EXPECT_EQ(reasons.size(), 2u);
    EXPECT_EQ(square->OnAllowEnchant(alteration.get(), nullptr), 5);
    EXPECT_EQ(world->OnAllowEnchant(alteration.get(), nullptr), 5);
    // Where both answer, the square helper's 6 prevails over the world's 1.
    ReasonList merged;
    EXPECT_EQ(game.At(5, 6)->SendSpellReasonEvent(ON_ALLOW_ENCHANT, summoning.get(), &merged), 6);
    EXPECT_EQ(game.At(9, 5)->SendSpellReasonEvent(ON_ALLOW_ENCHANT, summoning.get(), nullptr), 1);
    // Cast for real: a summoning away from the block fails for both
    // players. On the block the framework, for which only answers below 5
    // refuse, lets it through; other spells pass everywhere.
    EXPECT_FALSE(game.CastOn(444, game.Red(), game.At(9, 5)));
    EXPECT_FALSE(game.CastOn(444, game.Blue(), game.At(2, 6)));
    EXPECT_TRUE(game.CastOn(444, game.Blue(), game.At(5, 6)));
    EXPECT_TRUE(game.CastOn(346, game.Blue(), game.At(9, 5)));
    // A second Reserve on the same centre passes, because the helpers refuse summonings and it is
    // not one.
    EXPECT_TRUE(game.CastOn(436, game.Blue(), game.At(5, 5)));
}

TEST_F(JusticeLegendTest, ReserveEndsOnceWithItsLastSquareChild) {
    SpellRef card(game.CastOn(436, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(card);
    SpellRef world(game.world.FindSpell(4187));
    ASSERT_TRUE(world);
    std::vector<SpellRef> children;
    for (CSpell* c : Children(card.get())) children.emplace_back(c);
    ASSERT_EQ(children.size(), 9u);
    const unsigned zooms = Zooms();
    // Ends eight of the nine children and checks after each that the card goes on: one remaining
    // child is enough to keep it.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        children[i]->Expire();
        ASSERT_FALSE(card->HasEnded()) << i;
    }
    EXPECT_FALSE(world->HasEnded());
    // The last child ends the card, and the card takes its world child with it. No turn is run, so
    // the countdown plays no part.
    children.back()->Expire();
    EXPECT_TRUE(card->HasEnded());
    EXPECT_TRUE(world->HasEnded());
    // No zoom is shown when the card ends through its children; the test of the natural run-out
    // below expects one.
    EXPECT_EQ(Zooms(), zooms);
    EXPECT_EQ(OnWorld(game, 4187), 0);
    EXPECT_TRUE(game.CastOn(444, game.Blue(), game.At(9, 5)));
}

TEST_F(JusticeLegendTest, TwoReservesOnOneSquareKeepTheirOwnChildren) {
    CSpell* first = game.CastOn(436, game.Red(), game.At(5, 5));
    CSpell* second = game.CastOn(436, game.Blue(), game.At(5, 5));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    std::vector<CSpell*> a = Children(first), b = Children(second);
    ASSERT_EQ(a.size(), 9u);
    ASSERT_EQ(b.size(), 9u);
    for (CSpell* c : a) {
        EXPECT_EQ(c->GetMother(), first);
        EXPECT_EQ(std::find(b.begin(), b.end(), c), b.end());
    }
    for (CSpell* c : b) EXPECT_EQ(c->GetMother(), second);
    // Both cards go over the block in the same order, so even the sequence of squares agrees,
    // although no child is shared.
    EXPECT_EQ(Targets(a), Targets(b));
    EXPECT_EQ(OnWorld(game, 4187), 2);
}

TEST_F(JusticeLegendTest, ReserveRunsOutWithTheCardsEffectOnly) {
    SpellRef card(game.CastOn(436, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(card);
    std::vector<SpellRef> children;
    for (CSpell* c : Children(card.get())) children.emplace_back(c);
    // The Reserve lasts 6 turns, so five of them leave 6 - 5 = 1, and the sixth ends the card, its
    // square children and its world child.
    for (int turn = 0; turn < 5; ++turn) game.RunTurn();
    ASSERT_FALSE(card->HasEnded());
    EXPECT_EQ(card->GetRemainingTurns(), 1);
    const unsigned zooms = Zooms();
    game.RunTurn();
    EXPECT_TRUE(card->HasEnded());
    for (const SpellRef& c : children) EXPECT_TRUE(c->HasEnded());
    EXPECT_EQ(OnWorld(game, 4187), 0);
    // Ten spells go with the card, nine on squares and one on the world, yet just one zoom may be
    // shown.
    EXPECT_EQ(Zooms(), zooms + 1);
    EXPECT_TRUE(game.CastOn(444, game.Blue(), game.At(5, 6)));
}

// ------------------------------------------------------------ layers

template <int Z> class SZoomed : public TFiniteZoom<2, Z, ESpell<CSpell, 4, 128>> {
public:
    using TFiniteZoom<2, Z, ESpell<CSpell, 4, 128>>::TFiniteZoom;
    // Gives 9972 for Z = 1 and 9971 for Z = 0, so the trace in the test tells which variant
    // failed.
    int GetNumber() const override { return 9971 + Z; }
};

TEST_F(JusticeLegendTest, FiniteZoomShowsItsRunOutOnlyWithZOne) {
    struct Case {
        CSpell* spell;
        bool enchantWhileLasting;
        unsigned zoomsAtRunOut;
    };
    // With Z = 1 the enchant flag is off and the run-out shows one zoom; with Z = 0 the flag is on
    // and nothing is shown.
    Case cases[] = {{new SZoomed<1>(game.Red()), false, 1}, {new SZoomed<0>(game.Red()), true, 0}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.spell->GetNumber());
        c.spell->SetTarget(&game.world);
        SpellRef held(game.Cast(c.spell));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->GetEnchantFlag(), c.enchantWhileLasting);
        game.RunTurn();
        ASSERT_FALSE(held->HasEnded());
        // Read after the first of the two turns, so that only a zoom shown in the final turn is
        // counted.
        const unsigned zooms = Zooms();
        game.RunTurn();
        EXPECT_TRUE(held->HasEnded());
        EXPECT_EQ(Zooms(), zooms + c.zoomsAtRunOut);
    }
}

} // namespace
