// The Mind cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_ii/mind.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "spells/control_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

using namespace makingmind;

// Counts the dying and removal events its monster receives.
class SDeathSpy : public ESpell<QVCreatureSpell, 3, 2> {
public:
    // The counters belong to the caller and must outlive the spell. OnDying and OnDies raise the
    // same one, so a count of zero rules out both; removal from the game is counted apart.
    SDeathSpy(CPlayer* owner, int* dying, int* removed)
        : ESpell(owner), m_dying(dying), m_removed(removed) {}
    int GetNumber() const override { return 9021; }
    int OnDying() override {
        ++*m_dying;
        return 5;
    }
    void OnDies(QVCreature*) override { ++*m_dying; }
    void OnRemoveMinionFromGame(QVCreature*) override { ++*m_removed; }

private:
    int* m_dying;
    int* m_removed;
};

// A reveal of the test: to its owner only, by the mode.
template <int Mode> class SRevealProbe : public TReveal<Mode, ESpell<CSpell, 3, 128>> {
public:
    using TReveal<Mode, ESpell<CSpell, 3, 128>>::TReveal;
    int GetNumber() const override { return 9310; }
    // The creature plays no part in the answer. The explicit this-> is needed because the base
    // class depends on the template parameter.
    bool RevealsTo(CPlayer* player, QVCreature*) override { return player == this->GetOwner(); }
};

using Control = TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 8>>;

struct MindTest : CardTest {
    // A monster group of the player on the square: a Stalking Blyk.
    CGroup* Monsters(CPlayer* player, int x, int y) {
        // A refused cast gives null instead of whatever group may already stand there, so callers
        // must check the result.
        if (!game.CastOn(59, player, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // The first square of the board, row by row, with that many
    // orthogonal neighbours on the board.
    CSquare* SquareWithNeighbours(int count) {
        // Relies on At giving null for a position off the board, also for coordinates of -1 or 12.
        // Returns null when no square has the wanted number of neighbours.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                if (!game.At(x, y)) continue;
                int n = (game.At(x - 1, y) != nullptr) + (game.At(x + 1, y) != nullptr) +
                        (game.At(x, y - 1) != nullptr) + (game.At(x, y + 1) != nullptr);
                if (n == count) return game.At(x, y);
            }
        return nullptr;
    }
    // Accepts null, so the result of a cast can be passed straight in; a refused cast then gives
    // an empty list. A child without a square target is entered as (-1, -1) to keep the count
    // right.
    std::vector<CPoint> ChildSquares(CSpell* mirage) {
        std::vector<CPoint> at;
        BChildList* list = mirage ? ChildListOf(mirage) : nullptr;
        if (!list) return at;
        for (CSpell* child : list->Children()) {
            auto* square = dynamic_cast<CSquare*>(child->GetTarget());
            at.push_back(square ? square->GetPosition() : CPoint{-1, -1});
        }
        return at;
    }
};

TEST_F(MindTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{126, "Betrayal"},       {33, "Binding Cube"},   {324, "Celestial Sphere"},
                 {20, "Civilize"},        {19, "Domesticate"},    {697, "Hypnotic Trance"},
                 {166, "Inscrutability"}, {310, "Insight"},       {135, "Kumatru Archer"},
                 {120, "Kumatru Trance"}, {134, "Master Bowyer"}, {170, "Mirage"},
                 {123, "Mirrored Armor"}, {149, "Nullify"},       {694, "Power"},
                 {59, "Stalking Blyk"},   {317, "Yfreet"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4108, 4130, 4145}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // The mirage child is made by its mother, never by number.
    EXPECT_EQ(MakeHelperSpell(4125, game.Red()), nullptr);
    EXPECT_TRUE(SpellRef(CreateSpell(4108, game.Red()))->GetEnchantFlag());
    // The bowyer's helper and its card point at each other: 4130 identifies as 134, and 134 names
    // 4130 as its helper.
    EXPECT_EQ(SpellRef(CreateSpell(4130, game.Red()))->GetIdentityNumber(), 134);
    EXPECT_FALSE(SpellRef(CreateSpell(4145, game.Red()))->GetEnchantFlag());
    EXPECT_TRUE(SpellRef(CreateSpell(310, game.Red()))->IsStackable());
    EXPECT_EQ(SpellRef(CreateSpell(20, game.Red()))->GetHelperId(), 4108);
    EXPECT_EQ(SpellRef(CreateSpell(134, game.Red()))->GetHelperId(), 4130);
    EXPECT_STREQ(YfreetTaunt(1), "Shalaballa, shalaboo!");
    // The taunts end at index 2, which is why the Yfreet test adds up indexes 0 to 2.
    EXPECT_EQ(YfreetTaunt(3), nullptr);
}

TEST_F(MindTest, CivilizeTurnsAMonsterGroupIntoATownWithoutNovices) {
    CGroup* monsters = Monsters(game.Blue(), 6, 6);
    ASSERT_TRUE(monsters);
    int dying = 0, removed = 0;
    // The counters are declared before the reference to the spy, so they are still alive when it
    // is released.
    SpellRef spy(new SDeathSpy(game.Blue(), &dying, &removed));
    ASSERT_TRUE(CastSpellOnCreatureObject(spy.get(), monsters->GetFirstCreature(), nullptr, 0));

    ASSERT_TRUE(game.CastOn(20, game.Red(), monsters));
    // The monsters leave the game without dying: the spy sees one removal and no death event.
    // Replacing the removal with a kill would fail here.
    EXPECT_EQ(dying, 0);
    EXPECT_EQ(removed, 1);
    CRecruitFactory* town = game.At(6, 6)->GetFactory();
    ASSERT_TRUE(town);
    EXPECT_EQ(town->GetOwner(), game.Neutral());
    CSpell* marker = game.At(6, 6)->FindSpell(4108);
    ASSERT_TRUE(marker);
    // The marker belongs to the caster although the town itself is neutral.
    EXPECT_EQ(marker->GetOwner(), game.Red());
    EXPECT_TRUE(game.At(6, 6)->FindSpell(4235));
    // The call still returns 4 while no novice is added, so its result does not tell whether the
    // town grew. The count has to be read separately.
    EXPECT_EQ(town->AddNovices(2, 0, false), 4);
    EXPECT_EQ(town->NoviceCount(), 0);
    // Turns are run as well, to show that the town's own growth adds no novices either.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetFactory()->NoviceCount(), 0);
}

// Drives the battle hook by hand to check each step of the passing; the next test reaches the same
// hook through a real turn.
TEST_F(MindTest, HypnoticTrancePassesFromARecruitToTheMonsterItFights) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* monsters = Monsters(game.Blue(), 4, 5);
    ASSERT_TRUE(monsters);
    QVCreature* monster = monsters->GetFirstCreature();
    // A monster already at level 0 would make the level check below meaningless.
    ASSERT_GT(monster->GetLevel(), 0);
    ASSERT_TRUE(game.CastOn(697, game.Red(), red));
    EXPECT_EQ(CountWithSpell(red, 697), 2);
    // Each group must know its opponent before the hook is called, since the trance passes to the
    // group being fought.
    Fight(red, monsters);
    // Only the first recruit's hook is called, yet the trance ends on both, taking the count from
    // 2 to 0.
    red->GetFirstCreature()->FindSpell(697)->OnBeginCombat();
    // The casting trance ends on every recruit; the monster is entranced.
    EXPECT_EQ(CountWithSpell(red, 697), 0);
    CSpell* trance = monster->FindSpell(697);
    ASSERT_TRUE(trance);
    EXPECT_TRUE(trance->GetEnchantFlag());
    // The passed trance still belongs to the original caster.
    EXPECT_EQ(trance->GetOwner(), game.Red());
    EXPECT_EQ(monster->GetLevel(), 0);
    // Recruits keep their level under a trance.
    CGroup* other = game.Group(game.Red(), 8, 8, 1);
    // Read before the cast, because the trance must leave a recruit's level as it was.
    const int level = other->GetFirstCreature()->GetLevel();
    ASSERT_TRUE(game.CastOn(697, game.Red(), other));
    EXPECT_EQ(other->GetFirstCreature()->GetLevel(), level);
}

TEST_F(MindTest, HypnoticTrancePassesInABattleOfTheTurn) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    ASSERT_TRUE(Monsters(game.Blue(), 4, 5));
    ASSERT_TRUE(game.CastOn(697, game.Red(), red));
    game.RunTurn();
    // The hunting monster met the recruit: the casting trance ended in the
    // battle's begin-combat hook. Groups are read from the board, since
    // the collection deletes a wiped-out group; a monster that lives on
    // carries the red trance at level 0.
    int redGroups = 0;
    // Positions without a square give an empty list, so the scan does not need to know the board's
    // shape.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            for (CGroup* g : game.At(x, y) ? game.At(x, y)->GetGroups() : std::vector<CGroup*>{}) {
                if (g->GetOwner() == game.Red()) {
                    ++redGroups;
                    EXPECT_EQ(CountWithSpell(g, 697), 0);
                } else if (QVCreature* m = g->GetFirstCreature(); m && m->IsAlive()) {
                    ASSERT_TRUE(m->FindSpell(697));
                    EXPECT_EQ(m->FindSpell(697)->GetOwner(), game.Red());
                    EXPECT_EQ(m->GetLevel(), 0);
                }
            }
    // Without this count, the loops above would also pass if red's group were never found.
    EXPECT_EQ(redGroups, 1);
}

// The trance is cast straight on the monsters this time. It must stay on them and must not cross
// to the recruits they fight.
TEST_F(MindTest, HypnoticTranceOnMonstersDoesNothingAtBattle) {
    CGroup* monsters = Monsters(game.Blue(), 4, 5);
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(monsters);
    ASSERT_TRUE(game.CastOn(697, game.Red(), monsters));
    SpellRef trance(monsters->GetFirstCreature()->FindSpell(697));
    ASSERT_TRUE(trance);
    // Checked before the hook, so that the same check afterwards tells something about the battle.
    ASSERT_FALSE(trance->HasEnded());
    Fight(red, monsters);
    trance->OnBeginCombat();
    EXPECT_FALSE(trance->HasEnded());
    EXPECT_EQ(CountWithSpell(red, 697), 0);
}

TEST_F(MindTest, InsightShowsEveryCreatureToItsOwnerOnly) {
    CGroup* blue = game.Group(game.Blue(), 8, 8, 2);
    QVCreature* hidden = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    // Each side hides a group first, as creatures in plain sight would not show what Insight does.
    // Blue's must become visible to red, while red's stays hidden from blue.
    ASSERT_TRUE(game.CastOn(166, game.Blue(), blue));
    ASSERT_TRUE(game.CastOn(164, game.Red(), hidden));
    EXPECT_FALSE(blue->GetFirstCreature()->IsVisibleTo(game.Red()));
    ASSERT_TRUE(game.Cast(CreateSpell(310, game.Red())));
    for (QVCreature* c : Creatures(blue)) EXPECT_TRUE(c->IsVisibleTo(game.Red()));
    EXPECT_FALSE(hidden->IsVisibleTo(game.Blue()));
    // A second Insight stands beside the first.
    ASSERT_TRUE(game.Cast(CreateSpell(310, game.Red())));
    game.RunTurn();
    EXPECT_TRUE(blue->GetFirstCreature()->IsVisibleTo(game.Red()));
}

TEST_F(MindTest, TheRevealModes) {
    QVCreature* c = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    // Mode 8 answers when a viewer is given and RevealsTo accepts it, mode 1 answers only when the
    // viewer is null, and mode 2 stays silent for both viewers tried.
    SpellRef perPlayer(new SRevealProbe<8>(game.Red()));
    SpellRef perCreature(new SRevealProbe<1>(game.Red()));
    SpellRef none(new SRevealProbe<2>(game.Red()));
    struct Case {
        CSpell* spell;
        CPlayer* viewer;
        int seen;
    } cases[] = {{perPlayer.get(), game.Red(), 1}, {perPlayer.get(), game.Blue(), 0},
                 {perCreature.get(), nullptr, 1},  {perCreature.get(), game.Red(), 0},
                 {none.get(), game.Red(), 0},      {none.get(), nullptr, 0}};
    for (const Case& k : cases) {
        // Separate counters starting at zero for each case, because the two visibility calls must
        // give the same answer independently.
        int of = 0, plain = 0;
        k.spell->AlterVisibilityOf(k.viewer, c, &of);
        k.spell->AlterVisibility(k.viewer, &plain);
        EXPECT_EQ(of, k.seen);
        EXPECT_EQ(plain, k.seen);
    }
}

TEST_F(MindTest, MirageIsCastOnlyOnItsTerrains) {
    struct Case {
        int kind;
        bool castable;
    } cases[] = {{0, true},  {1, true},  {4, true},  {12, true}, {10, true},
                 {2, false}, {3, false}, {5, false}, {7, false}};
    // Each case gets its own square in row 5, from x = 1 to x = 9, so neither terrain nor a mirage
    // from an earlier case is on the square being tested.
    int x = 1;
    for (const Case& c : cases) {
        CSquare* square = game.At(x, 5);
        ASSERT_TRUE(square) << x;
        // Kind 0 is what these squares start with, so no terrain is added for it; the check after
        // this block confirms it.
        if (c.kind != 0) {
            ASSERT_TRUE(AddTerrainToSquare(square, c.kind, nullptr, false, true));
        }
        ASSERT_EQ(square->GetTerrainKind(), c.kind);
        EXPECT_EQ(game.CastOn(170, game.Red(), square) != nullptr, c.castable) << c.kind;
        x += 1;
    }
}

TEST_F(MindTest, MirageHasAChildOnEachOrthogonalNeighbour) {
    CSpell* middle = game.CastOn(170, game.Red(), game.At(5, 5));
    ASSERT_TRUE(middle);
    std::vector<CPoint> at = ChildSquares(middle);
    ASSERT_EQ(at.size(), 4u);
    // The two distances add up to 1 for an orthogonal neighbour, as for (5, 6) with 0 + 1. A
    // diagonal such as (6, 6) would give 2.
    for (CPoint p : at) EXPECT_EQ(std::abs(p.x - 5) + std::abs(p.y - 5), 1);
    for (CSpell* child : ChildListOf(middle)->Children()) {
        EXPECT_EQ(child->GetNumber(), 4125);
        EXPECT_EQ(child->GetMother(), middle);
        EXPECT_EQ(child->GetOwner(), game.Red());
    }
    // Tries squares at the rim, where a mirage must have fewer children. A board may lack a square
    // with a given number of neighbours, so that case is skipped.
    for (int edge : {3, 2, 1}) {
        CSquare* square = SquareWithNeighbours(edge);
        if (!square) continue;
        EXPECT_EQ(ChildSquares(game.CastOn(170, game.Red(), square)).size(),
                  static_cast<std::size_t>(edge));
    }
    // Makes sure that the loop above tried at least one rim square with two or three neighbours.
    EXPECT_TRUE(SquareWithNeighbours(3) || SquareWithNeighbours(2));
}

TEST_F(MindTest, MirageDrawsANeighbourOntoItsSquareAndVanishes) {
    SpellRef mirage(game.CastOn(170, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(mirage);
    // References are taken before the turn, since the mirage ends during it and its children must
    // still be readable afterwards.
    std::vector<SpellRef> children;
    for (CSpell* child : ChildListOf(mirage.get())->Children()) children.emplace_back(child);
    // This group stands next to the mirage and is drawn in. The other, at (8, 8), touches none of
    // its child squares and must stay where it is.
    CGroup* blue = game.Group(game.Blue(), 5, 6, 2);
    CGroup* far = game.Group(game.Blue(), 8, 8, 1);
    game.RunTurn();
    EXPECT_EQ(blue->GetSquare(), game.At(5, 5));
    EXPECT_EQ(far->GetSquare(), game.At(8, 8));
    EXPECT_TRUE(mirage->HasEnded());
    for (const SpellRef& child : children) EXPECT_TRUE(child->HasEnded());
}

// The mother's life depends on its child list: losing one child shortens the list from four to
// three, and losing the last ends the mirage.
TEST_F(MindTest, MirageOutlivesAnEarlyChildAndEndsWithItsLast) {
    SpellRef mirage(game.CastOn(170, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(mirage);
    std::vector<SpellRef> children;
    for (CSpell* child : ChildListOf(mirage.get())->Children()) children.emplace_back(child);
    ASSERT_EQ(children.size(), 4u);
    children[1]->ExpireNow();
    EXPECT_FALSE(mirage->HasEnded());
    EXPECT_EQ(ChildListOf(mirage.get())->Children().size(), 3u);
    EXPECT_FALSE(children[0]->HasEnded());
    // A copy of a child is a child of the same mother.
    auto* helper = dynamic_cast<HMirage*>(children[0].get());
    ASSERT_TRUE(helper);
    // The copy must be given its mother when it is made, as it is not created through the mother's
    // own cast.
    SpellRef copy(helper->NewInstance());
    EXPECT_EQ(copy->GetMother(), mirage.get());
    EXPECT_EQ(copy->GetNumber(), 4125);
    // No group stands nearby, so a turn alone must not end the mirage.
    game.RunTurn();
    EXPECT_FALSE(mirage->HasEnded());
    // Index 1 has already expired. The copy made above is still held here, yet it does not keep
    // the mother alive once the three real children are gone.
    for (int i : {0, 2, 3}) children[static_cast<std::size_t>(i)]->ExpireNow();
    EXPECT_TRUE(mirage->HasEnded());
}

TEST_F(MindTest, MirroredArmorZeroesHitsAndBreaksOnTheSharedDraw) {
    QVCreature* bearer = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1, 1);
    CGroup* monsters = Monsters(game.Blue(), 6, 6);
    ASSERT_TRUE(monsters);
    // The armour leaves its bearer when it breaks, so a reference is needed to ask it afterwards.
    SpellRef armor(game.CastOn(123, game.Red(), bearer));
    ASSERT_TRUE(armor);
    // Untouched, and no draw: direct damage, and damage with flag 4.
    unsigned draws = Draws();
    int direct = 4, flagged = 4;
    armor->AlterDamageTaken(nullptr, &direct, 12);
    armor->AlterDamageTaken(blue->GetFirstCreature(), &flagged, 1 | 4);
    EXPECT_EQ(direct, 4);
    EXPECT_EQ(flagged, 4);
    EXPECT_EQ(Draws(), draws);
    int hits = 0;
    // A swordsman, an archer and a monster take turns by hits % 3. The archer at index 1 strikes
    // with flag 2, the others with flag 1.
    QVCreature* attackers[] = {Creatures(blue)[0], Creatures(blue)[1],
                               monsters->GetFirstCreature()};
    // When the armour breaks depends on the draws, so the loop runs until it does; the limit of
    // 200 keeps a failure from running forever.
    while (!armor->HasEnded() && hits < 200) {
        int damage = 3;
        armor->AlterDamageTaken(attackers[hits % 3], &damage, hits % 3 == 1 ? 2 : 1);
        // Holds for the breaking hit too: the armour still takes that damage before it is gone.
        EXPECT_EQ(damage, 0);
        ++hits;
        // One shared draw per hit and no more. An extra or missing draw would shift the results of
        // everything that draws later.
        EXPECT_EQ(Draws(), draws + static_cast<unsigned>(hits));
    }
    EXPECT_TRUE(armor->HasEnded());
    EXPECT_GT(hits, 0);
    // The sound is played once, for the break, and not for the hits before it.
    EXPECT_EQ(screen.sounds, std::vector<int>{30});
    EXPECT_EQ(bearer->FindSpell(123), nullptr);
}

TEST_F(MindTest, YfreetTauntsAndItsAuraCastsOnTheEnemy) {
    unsigned draws = Draws();
    game.ui.chat.clear();
    SpellRef yfreet(game.CastOn(317, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(yfreet);
    // The taunt is picked with the shared randomizer, so the cast must advance its count.
    EXPECT_GT(Draws(), draws);
    int taunts = 0;
    // Which taunt appears is left open; a sum of one means that exactly one of the three was
    // shown.
    for (int i = 0; i < 3; ++i) taunts += ChatCount(game, YfreetTaunt(i));
    EXPECT_EQ(taunts, 1);
    // The summoning does not keep its group.
    EXPECT_EQ(yfreet->GetGroupField(), nullptr);
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    CSpell* aura = group->GetFirstCreature()->FindSpell(4145);
    ASSERT_TRUE(aura);
    CGroup* blue = game.Group(game.Blue(), 5, 6, 2);
    // Cleansing Light ends the enemy's own alterations.
    QVCreature* enemy = blue->GetFirstCreature();
    // Blue puts this alteration on its own creature, giving the aura something to end.
    ASSERT_TRUE(game.CastOn(213, game.Blue(), enemy));
    ASSERT_TRUE(enemy->FindSpell(213));
    Fight(group, blue);
    // Called by hand after both opponents are set; the aura's cast reaches blue's creature and
    // removes the alteration.
    aura->OnBeginCombat();
    EXPECT_EQ(enemy->FindSpell(213), nullptr);
}

TEST_F(MindTest, BetrayalAndDomesticateHandAMonsterGroupToTheCaster) {
    CGroup* taken = Monsters(game.Blue(), 6, 6);
    CGroup* tamed = Monsters(game.Blue(), 2, 6);
    ASSERT_TRUE(taken && tamed);
    // The group has to be a bot beforehand for the later check to show that Domesticate suspends
    // it.
    ASSERT_TRUE(tamed->IsBot());
    CSpell* betrayal = game.CastOn(126, game.Red(), taken);
    ASSERT_TRUE(betrayal);
    EXPECT_EQ(taken->GetController(), game.Red());
    // Control and the player's own group list must agree, so both are checked.
    EXPECT_TRUE(game.Red()->OwnsGroup(taken));
    auto* control = dynamic_cast<Control*>(taken->GetFirstCreature()->FindSpell(126));
    ASSERT_TRUE(control);
    // Red is player 0, and the index stored in the spell is what a copy has to carry.
    EXPECT_EQ(control->GetControllerIndex(), 0);
    // A copy carries the stored index.
    SpellRef copy(control->Clone());
    ASSERT_TRUE(dynamic_cast<Control*>(copy.get()));
    EXPECT_EQ(dynamic_cast<Control*>(copy.get())->GetControllerIndex(), 0);

    ASSERT_TRUE(game.CastOn(19, game.Red(), tamed));
    EXPECT_EQ(tamed->GetController(), game.Red());
    EXPECT_FALSE(tamed->IsBot());
    // Executing again hands the group over again (its move is dropped)
    // while its creature's own controller is another player's; not when
    // the creature is the caster's already.
    CGroup* own = Monsters(game.Red(), 8, 6);
    ASSERT_TRUE(own);
    ASSERT_TRUE(game.CastOn(19, game.Red(), own));
    using Tame = TChangeOwner<3, TSuspendBot<ESpell<CInfectiousCreatureSpell, 3, 8>>>;
    struct Case {
        CGroup* group;
        CSquare* to;
        bool kept;
    } cases[] = {{tamed, game.At(2, 7), false}, {own, game.At(8, 7), true}};
    for (const Case& c : cases) {
        CompleteGroupMoveTo(c.group, c.to);
        // Confirms that a move is pending, because losing or keeping it is how the test sees
        // whether the group was handed over again.
        ASSERT_TRUE(c.group->PeekMove());
        // The cast works only while the alias matches the card's full layer stack, including the
        // bot suspension that Betrayal's type does not have.
        auto* tame = dynamic_cast<Tame*>(c.group->GetFirstCreature()->FindSpell(19));
        ASSERT_TRUE(tame);
        tame->SetControllerTo(3);
        EXPECT_EQ(c.group->PeekMove() != nullptr, c.kept);
        // In both cases the group stays red's; only the pending move differs.
        EXPECT_EQ(c.group->GetController(), game.Red());
    }
    // Betrayal is no one-turn effect: red must still control the group after two turns.
    for (int turn = 0; turn < 2; ++turn) game.RunTurn();
    EXPECT_EQ(taken->GetController(), game.Red());
}

TEST_F(MindTest, TheGroupAndRecruitCards) {
    CGroup* swords = game.Group(game.Red(), 3, 3, 2);
    CGroup* bows = game.Group(game.Red(), 4, 3, 0, 2);
    QVCreature* s = swords->GetFirstCreature();
    QVCreature* a = bows->GetFirstCreature();
    // Read before any card is cast, as the base for the bonuses below.
    const int missile = a->GetMissile(), melee = s->GetMelee();

    // Kumatru Archer: archers only, one on a recruit.
    EXPECT_EQ(game.CastOn(135, game.Red(), s), nullptr);
    ASSERT_TRUE(game.CastOn(135, game.Red(), a));
    EXPECT_EQ(a->GetMissile(), missile + 2);
    EXPECT_EQ(game.CastOn(135, game.Red(), a), nullptr);
    ASSERT_TRUE(game.CastOn(694, game.Red(), s));
    EXPECT_EQ(s->GetMelee(), melee + 1);

    // Kumatru Trance turns away every spell on a minion.
    QVCreature* t = Creatures(swords)[1];
    // Cast on the second swordsman, so that the first one's spell from above plays no part. The
    // refused armour card is one that a swordsman otherwise accepts.
    ASSERT_TRUE(game.CastOn(120, game.Red(), t));
    EXPECT_EQ(game.CastOn(93, game.Red(), t), nullptr);

    // Inscrutability hides the group from the opponent only.
    ASSERT_TRUE(game.CastOn(166, game.Red(), bows));
    EXPECT_FALSE(a->IsVisibleTo(game.Blue()));
    EXPECT_TRUE(a->IsVisibleTo(game.Red()));

    // Binding Cube: three turns without moving.
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    ASSERT_TRUE(game.CastOn(33, game.Red(), blue));
    EXPECT_EQ(blue->GetFirstCreature()->FindSpell(33)->GetRemainingTurns(), 3);
    // Three turns use up the counter of three, and the spell must then be off the creature.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_EQ(blue->GetFirstCreature()->FindSpell(33), nullptr);
}

// Mirrors the Master Smith test with the classes swapped. The card is cast before the recruits are
// made, and here blue owns both town and card, so the helper must be blue's.
TEST_F(MindTest, MasterBowyerEquipsArchersOnly) {
    CSquare* square = game.At(5, 5);
    PlaceTown(square, game.Blue());
    ASSERT_TRUE(game.CastOn(134, game.Blue(), square));
    QVCreature* archer = MakeRecruitOnSquare(square, 1, 0x2000, 0, 1.0);
    QVCreature* swordsman = MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(archer && swordsman);
    ASSERT_TRUE(archer->FindSpell(4130));
    EXPECT_EQ(archer->FindSpell(4130)->GetOwner(), game.Blue());
    EXPECT_FALSE(swordsman->FindSpell(4130));
}

TEST_F(MindTest, SummoningsAndNullify) {
    qvplatform::ClearShownBoxes();
    ASSERT_TRUE(game.CastOn(324, game.Red(), game.At(7, 7)));
    CGroup* sphere = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(sphere);
    // The summoned creature must arrive already carrying its spell.
    EXPECT_EQ(CountWithSpell(sphere, 371), 1);

    SpellRef mirage(game.CastOn(170, game.Red(), game.At(3, 8)));
    // Held because Nullify takes the mirage off the square. Blue ends a spell that red cast.
    ASSERT_TRUE(mirage);
    ASSERT_TRUE(game.CastOn(149, game.Blue(), game.At(3, 8)));
    EXPECT_TRUE(mirage->HasEnded());
    game.RunTurn();
    // The summoned group on the other square is untouched by Nullify and outlasts the turn.
    EXPECT_TRUE(game.At(7, 7)->GetGroup());
}

} // namespace
