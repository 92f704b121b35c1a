// Games saved with the set's carried, parked, armed and zoned spells of
// several houses at once load into a fresh game and play on as the unsaved
// game does: nothing held is lost or doubled, and what waits comes back when
// it would have.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/hope.h"
#include "cards/legends/mind.h"
#include "cards/legends/tests/card_saved_state.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/board_hop.h"
#include "spells/mother_layers.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::NextDrawIs;
using qvtest::Step;

std::vector<CSquare*> Squares(CardGame& g) {
    std::vector<CSquare*> out;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y)) out.push_back(s);
    return out;
}

// The live spells of the number on the world.
int OnWorld(CardGame& g, int number) {
    int n = 0;
    for (CSpellNode* node = g.world.GetSpellList(); node; node = node->Next())
        if (CSpell* s = node->Spell(); s && !node->IsDead() && !s->HasEnded())
            n += s->GetNumber() == number;
    return n;
}

// A mother's children as number@square/turns, marking any whose mother
// link is not the mother.
std::string Children(CSpell* mother) {
    std::string out;
    BChildList* list = mother ? ChildListOf(mother) : nullptr;
    for (CSpell* child : list ? list->Children() : std::vector<CSpell*>{}) {
        auto* square = dynamic_cast<CSquare*>(child->GetTarget());
        CPoint at = square ? square->GetPosition() : CPoint{-1, -1};
        out += " " + std::to_string(child->GetNumber()) + "@" + std::to_string(at.x) + "," +
               std::to_string(at.y) + "/" + std::to_string(child->GetRemainingTurns()) +
               (child->GetMother() == mother ? "" : "!orphan");
    }
    return out;
}

std::string GroupText(CGroup* group) {
    if (!group) return " none";
    std::string out;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
        out += " " + std::to_string(c->GetKind()) + "/" + std::to_string(c->GetHitPoints());
    return out + " of " + std::to_string(PlayerIndexOf(group->GetController()));
}

// The sorted saved state with its draws counted from the given count, and
// each square's terrain, group and card spells of the numbers.
std::string Summary(CardGame& g, unsigned drawsFrom, std::initializer_list<int> squareSpells) {
    std::string text = qvtest::CardSavedState(g);
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " draws " +
           std::to_string(g.context.SharedRandomizer()->GetDrawCount() - drawsFrom) + "\n";
    for (CSquare* s : Squares(g)) {
        text += std::to_string(s->GetTerrainKind());
        for (int number : squareSpells)
            if (s->FindSpell(number)) text += "/" + std::to_string(number);
        text += s->GetGroup() ? "g " : ". ";
    }
    return text;
}

// Reseeds the shared randomizer so that its next draw below n is the value.
// ------------------------------------------------------------ carried, parked, armed

// The Karkara's crew helper; none when no Karkara stands on the board.
CSpell* Carrier(CardGame& g) {
    for (CSquare* s : Squares(g))
        if (CGroup* group = s->GetGroup())
            for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
                if (CSpell* carrier = c->FindSpell(4283)) return carrier;
    return nullptr;
}

CSpell* Dweller(CardGame& g) {
    return g.world.FindSpell(449);
}

int DiomesiaChildren(CardGame& g) {
    CGroup* group = g.At(4, 4)->GetGroup();
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (CSpell* helper = c->FindSpell(4175)) {
            BChildList* list = ChildListOf(helper);
            return list ? static_cast<int>(list->Children().size()) : -1;
        }
    return -1;
}

std::string CarriedSummary(CardGame& g, unsigned drawsFrom) {
    std::string text = Summary(g, drawsFrom, {429, 430, 4180});
    SGameSentry scope(g.context);
    text += "\ndiomesia " + std::to_string(DiomesiaChildren(g));
    text += "\nleechwood" + Children(g.At(3, 6)->FindSpell(429));
    CSpell* carrier = Carrier(g);
    text += "\ncarrier " + std::to_string(carrier != nullptr);
    CSpell* dweller = Dweller(g);
    text += "\ndweller " + std::to_string(dweller != nullptr) +
            GroupText(dweller ? LochDwellerParkedGroup(dweller) : nullptr);
    return text;
}

TEST(LegendSetSavedTest, CarriedCrewParkedDwellerArmedLandLeechwoodAndDiomesiaPlayOn) {
    Headless headless;
    CardGame a{777};
    Step(a, [](CardGame& g) {
        g.kernel.GetBoard()->AssignTerrainZones(3);
        ASSERT_TRUE(g.CastOn(450, g.Red(), g.Group(g.Red(), 4, 4, 2, 1)));
        for (CPoint p : {CPoint(2, 6), CPoint(3, 6), CPoint(3, 7)})
            AddHelperToTarget(g.At(p.x, p.y), 1, g.Neutral(), false, true);
        for (CPoint p : {CPoint(8, 8), CPoint(7, 8), CPoint(9, 8), CPoint(8, 7)})
            AddHelperToTarget(g.At(p.x, p.y), 3, g.Neutral(), false, true);
        ASSERT_TRUE(g.CastOn(429, g.Red(), g.At(3, 6)));
        CSpell* land = g.CastOn(430, g.Blue(), g.At(8, 8));
        ASSERT_TRUE(land);
        g.Group(g.Blue(), 8, 8, 2);
        // The turn start arms the Jumping Land; the saved game keeps it armed.
        NextDrawIs(100, 10);
        g.RunTurn();
        ASSERT_FALSE(land->HasEnded());
        ASSERT_TRUE(g.CastOn(417, g.Red(), g.Group(g.Red(), 6, 3, 3)));
        ASSERT_TRUE(g.CastOn(449, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    Step(a, [](CardGame& g) {
        ASSERT_TRUE(Carrier(g));
        EXPECT_EQ(DiomesiaChildren(g), 3);
    });

    qvtest::LogCapture log(9);
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_FALSE(log.Has("Synchronization Error"));
    const unsigned fromA = a.context.SharedRandomizer()->GetDrawCount();
    const unsigned fromB = b.context.SharedRandomizer()->GetDrawCount();
    ASSERT_EQ(CarriedSummary(b, fromB), CarriedSummary(a, fromA));
    Step(b, [](CardGame& g) {
        EXPECT_EQ(g.kernel.GetBoard()->GetRealm(), 3);
        // One carrier with its crew off the board, one parked beast.
        CSpell* carrier = Carrier(g);
        ASSERT_TRUE(carrier);
        EXPECT_EQ(g.At(6, 3)->GetGroup(), carrier->GetCreature()->GetGroup());
        ASSERT_TRUE(Dweller(g));
        CGroup* beast = LochDwellerParkedGroup(Dweller(g));
        ASSERT_TRUE(beast);
        EXPECT_EQ(beast->Walk().size(), 1u);
        EXPECT_TRUE(g.At(8, 8)->FindSpell(430));
    });

    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(CarriedSummary(b, fromB), CarriedSummary(a, fromA)) << "turn " << turn;
    }
    // The armed land jumped in the first turn after the load.
    Step(b, [](CardGame& g) {
        EXPECT_NE(g.At(8, 8)->GetTerrainKind(), 3);
        EXPECT_FALSE(g.At(8, 8)->FindSpell(430));
    });
    // The loaded carrier gives its crew back where it stands, as the
    // unsaved one does.
    auto release = [](CardGame& g) {
        CSpell* carrier = Carrier(g);
        ASSERT_TRUE(carrier);
        CSquare* square = carrier->GetCreature()->GetGroup()->GetSquare();
        SpellRef held(carrier);
        carrier->Expire();
        ASSERT_TRUE(square->GetGroup());
        EXPECT_EQ(square->GetGroup()->Walk().size(), 3u);
        EXPECT_EQ(square->GetGroup()->GetController(), g.Red());
    };
    Step(a, release);
    Step(b, release);
    EXPECT_EQ(CarriedSummary(b, fromB), CarriedSummary(a, fromA));

    // Geomancy after the load rolls the terrain of the unsaved game.
    auto geomancy = [](CardGame& g) { ASSERT_TRUE(g.Cast(CreateSpell(460, g.Blue()))); };
    Step(a, geomancy);
    Step(b, geomancy);
    EXPECT_EQ(CarriedSummary(b, fromB), CarriedSummary(a, fromA));
    Step(a, [](CardGame& g) { g.RunTurn(); });
    Step(b, [](CardGame& g) { g.RunTurn(); });
    EXPECT_EQ(CarriedSummary(b, fromB), CarriedSummary(a, fromA));
}

// A parked Loch Dweller comes back parked: its recast keeps the type its
// cast gave it, so the summoning does not end on the load.
TEST(LegendSetSavedTest, AParkedLochDwellerComesBackParked) {
    Headless headless;
    CardGame a{777};
    Step(a, [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(449, g.Red(), static_cast<CSpellTarget*>(&g.world)));
        ASSERT_TRUE(LochDwellerParkedGroup(Dweller(g)));
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(CarriedSummary(b, 0), CarriedSummary(a, 0));
    Step(b, [](CardGame& g) {
        ASSERT_TRUE(Dweller(g));
        CGroup* beast = LochDwellerParkedGroup(Dweller(g));
        ASSERT_TRUE(beast);
        EXPECT_EQ(beast->Walk().size(), 1u);
    });
}

// A rule on the world over every monster (red's, whoever summoned it).
class SMonstersAreRed : public CSpell {
public:
    explicit SMonstersAreRed(CPlayer* owner) : CSpell(kConjuration, owner, kWorld) {}
    int GetNumber() const override { return 944; }
    std::string GetName() const override { return "Monsters Are Red"; }
    void AlterOwner(QVCreature* creature, int* value) override {
        if (creature && creature->IsMonster()) *value = 0;
    }
};

// A Loch Dweller that rose for a fight and sank again is held where a fresh
// one is, on the parking square off the board: a rule of the world reaches
// it, and no square's. A reloaded game holds it there too, so the world's
// rule gives its controller alike (it once kept the square it fought from,
// which the saved record does not keep, and the reloaded beast heard no
// rule at all).
TEST(LegendSetSavedTest, ALochDwellerBetweenFightsHearsTheWorldAlikeAfterAReload) {
    Headless headless;
    CardGame a{777};
    Step(a, [](CardGame& g) {
        // A Water square to rise on, a red swordsman beside it to rise for.
        AddTerrainToSquare(g.At(3, 6), 2, nullptr, false, true);
        g.Group(g.Red(), 3, 7, 1);
        ASSERT_TRUE(g.CastOn(449, g.Blue(), static_cast<CSpellTarget*>(&g.world)));
        ASSERT_TRUE(LochDwellerParkedGroup(Dweller(g)));
        Dweller(g)->OnPreCombatPhase();
        ASSERT_FALSE(LochDwellerParkedGroup(Dweller(g)));
        ASSERT_TRUE(g.At(3, 6)->GetGroup());
        Dweller(g)->OnAllCombatOver();
        ASSERT_TRUE(LochDwellerParkedGroup(Dweller(g)));
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    for (CardGame* g : {&a, &b}) {
        SCOPED_TRACE(g == &a ? "unsaved" : "reloaded");
        Step(*g, [](CardGame& game) {
            CGroup* beast = LochDwellerParkedGroup(Dweller(game));
            ASSERT_TRUE(beast);
            EXPECT_EQ(beast->GetSquare(), BoardHop::SquareAt({0, 0}));
            EXPECT_EQ(PlayerIndexOf(beast->GetController()), 1);
            game.world.AttachDirect(new SMonstersAreRed(game.Red()));
            EXPECT_EQ(PlayerIndexOf(beast->GetController()), 0);
        });
    }
    EXPECT_EQ(CarriedSummary(b, 0), CarriedSummary(a, 0));
}

// ------------------------------------------------------------ curses, songs, rules and reserves

CSpell* Song(CardGame& g) {
    CGroup* trolls = g.At(5, 5)->GetGroup();
    return trolls ? trolls->GetFirstCreature()->FindSpell(443) : nullptr;
}
CSpell* ZanaHero(CardGame& g) {
    CGroup* group = g.At(6, 9)->GetGroup();
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (CSpell* hero = c->FindSpell(4162)) return hero;
    return nullptr;
}
CSpell* Militia(CardGame& g) {
    return g.At(10, 5)->FindSpell(456);
}
CSpell* Reserve(CardGame& g) {
    return g.At(6, 2)->FindSpell(436);
}

std::string ZonedSummary(CardGame& g, unsigned drawsFrom) {
    std::string text = Summary(g, drawsFrom, {436, 4186, 4153, 4125});
    SGameSentry scope(g.context);
    CSpell* song = Song(g);
    text += "\nsong" + Children(song);
    if (BChildList* list = song ? ChildListOf(song) : nullptr)
        for (CSpell* siren : list->Children()) text += "\n siren" + Children(siren);
    text += "\nrules " + std::to_string(OnWorld(g, 4179)) + " held " +
            std::to_string(ZanaHero(g) && ZanaRuleOf(ZanaHero(g)));
    CSpell* militia = Militia(g);
    text += "\nmilitia " + std::to_string(militia != nullptr) +
            GroupText(militia ? MilitiaParkedGroup(militia) : nullptr);
    text += "\nreserve" + Children(Reserve(g)) + " world " + std::to_string(OnWorld(g, 4187));
    return text;
}

TEST(LegendSetSavedTest, CursesGazesSongZanaMilitiaAndReservePlayOn) {
    Headless headless;
    CardGame a{919};
    Step(a, [](CardGame& g) {
        // Nihil's curses on a blue attacker.
        CSquare* town = g.At(3, 3);
        town->TakeStructure(std::make_unique<CTown>(town, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(438, g.Red(), town));
        QVCreature* hero = town->GetGroup()->GetFirstCreature();
        QVCreature* attacker = g.Group(g.Blue(), 8, 3, 1)->GetFirstCreature();
        attacker->SetMelee(9);
        hero->TakeDamage_(attacker, 1, 1);
        hero->TakeDamage_(attacker, 1, 1);
        ASSERT_TRUE(attacker->FindSpell(4177));
        // A gorgon's gazes on a blue swordsman.
        ASSERT_TRUE(g.CastOn(439, g.Red(), g.At(2, 8)));
        CSpell* gaze = g.At(2, 8)->GetGroup()->GetFirstCreature()->FindSpell(4280);
        ASSERT_TRUE(gaze);
        QVCreature* gazed = g.Group(g.Blue(), 9, 8, 1)->GetFirstCreature();
        gazed->SetMelee(6);
        gaze->OnStrikeEnemy(gazed);
        gaze->OnStrikeEnemy(gazed);
        // A Siren Song on a troll, a sturdy blue group two squares away.
        ASSERT_TRUE(g.CastOn(60, g.Red(), g.At(5, 5)));
        for (QVCreature* c : g.At(5, 5)->GetGroup()->Walk())
            CastSpellOnCreatureObject(MakeHelperSpell(4253, g.Red()), c, nullptr, 0);
        ASSERT_TRUE(g.CastOn(443, g.Red(), g.At(5, 5)->GetGroup()->GetFirstCreature()));
        for (QVCreature* c : g.Group(g.Blue(), 5, 7, 2)->Walk()) {
            c->SetMaxHitPoints(500);
            c->SetHitPoints(500);
        }
        // Zana's rule over a blue herd.
        ASSERT_TRUE(g.CastOn(441, g.Blue(), g.At(8, 10)));
        ASSERT_TRUE(g.CastOn(414, g.Red(), g.Group(g.Red(), 6, 9, 2)));
        EXPECT_EQ(g.At(8, 10)->GetGroup()->GetController(), g.Red());
        // A Militia parked off its town.
        g.At(10, 5)->TakeStructure(std::make_unique<CTown>(g.At(10, 5), g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(456, g.Red(), g.At(10, 5)));
        ASSERT_TRUE(MilitiaParkedGroup(Militia(g)));
        // The Reserve last: it bars the summonings above.
        ASSERT_TRUE(g.CastOn(436, g.Red(), g.At(6, 2)));
    });
    std::string songBefore, reserveBefore;
    Step(a, [&](CardGame& g) {
        songBefore = Children(Song(g));
        reserveBefore = Children(Reserve(g));
    });

    qvtest::LogCapture log(9);
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_FALSE(log.Has("Synchronization Error"));
    const unsigned fromA = a.context.SharedRandomizer()->GetDrawCount();
    const unsigned fromB = b.context.SharedRandomizer()->GetDrawCount();
    ASSERT_EQ(ZonedSummary(b, fromB), ZonedSummary(a, fromA));
    Step(b, [&](CardGame& g) {
        // Every mother has its children once, none doubled or orphaned.
        EXPECT_EQ(Children(Song(g)), songBefore);
        EXPECT_EQ(ChildListOf(Song(g))->Children().size(), 4u);
        for (CSpell* siren : ChildListOf(Song(g))->Children())
            EXPECT_EQ(ChildListOf(siren)->Children().size(), 4u);
        EXPECT_EQ(Children(Reserve(g)), reserveBefore);
        EXPECT_EQ(ChildListOf(Reserve(g))->Children().size(), 9u);
        EXPECT_EQ(OnWorld(g, 4187), 1);
        EXPECT_EQ(OnWorld(g, 4179), 1);
        EXPECT_EQ(g.At(8, 10)->GetGroup()->GetController(), g.Red());
        EXPECT_TRUE(g.At(8, 3)->GetGroup()->GetFirstCreature()->FindSpell(4177));
        // The militia waits off the board with its four men, none made again.
        EXPECT_EQ(g.At(10, 5)->GetGroup(), nullptr);
        CGroup* parked = MilitiaParkedGroup(Militia(g));
        ASSERT_TRUE(parked);
        EXPECT_EQ(parked->Walk().size(), 4u);
    });

    for (int turn = 0; turn < 2; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(ZonedSummary(b, fromB), ZonedSummary(a, fromA)) << "turn " << turn;
    }
    // An enemy beside the town: the militia comes out and back in both.
    auto enemy = [](CardGame& g) {
        g.Group(g.Blue(), 11, 5, 1);
        g.RunTurn();
    };
    Step(a, enemy);
    Step(b, enemy);
    ASSERT_EQ(ZonedSummary(b, fromB), ZonedSummary(a, fromA));
    Step(b, [](CardGame& g) {
        EXPECT_EQ(g.At(11, 5)->GetGroup(), nullptr);
        EXPECT_TRUE(MilitiaParkedGroup(Militia(g)));
    });
    // Zana's hero dies: the loaded rule ends as the unsaved one does; the
    // Reserve and the curses run out alike.
    for (CardGame* g : {&a, &b})
        Step(*g, [](CardGame& game) { ZanaHero(game)->GetCreature()->Kick(nullptr, nullptr, 3); });
    for (int turn = 0; turn < 4; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(ZonedSummary(b, fromB), ZonedSummary(a, fromA)) << "late turn " << turn;
    }
    Step(b, [](CardGame& g) {
        EXPECT_EQ(OnWorld(g, 4179), 0);
        EXPECT_EQ(g.At(8, 3)->GetGroup()->GetFirstCreature()->FindSpell(4177), nullptr);
    });
}

} // namespace
