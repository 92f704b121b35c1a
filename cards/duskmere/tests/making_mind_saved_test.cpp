// A saved game with a Lost Mine holding a group, a Belvario's Horn, a
// Beobogh's Helm with its copies and a Djinni Debate comes back as it was
// and plays on as the unsaved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/duskmere/tests/relation_support.h"
#include "foundation/tests/test_log.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "spells/custom_targeting.h"
#include "spells/event_codes.h"
#include "spells/spell_node.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

std::string State(CardGame& g, int drawsAtSave) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints();
            for (int number : {555, 556, 4226})
                if (c->FindSpell(number)) out << " " << number;
        });
    // A group held off the board counts in its player's list after a load
    // (the hop's own record), not before: the list sizes are left out.
    for (std::size_t at = text.find(" groups "); at != std::string::npos;
         at = text.find(" groups ", at + 1)) {
        std::size_t end = text.find(' ', at + 8);
        text.erase(at, end - at);
    }
    // The held group's spells rejoin the owner's list in another place.
    std::istringstream lines(text);
    std::string sorted;
    for (std::string line; std::getline(lines, line);) {
        if (std::size_t at = line.find(" spells ");
            line.rfind("player", 0) == 0 && at != line.npos) {
            std::istringstream words(line.substr(at + 8));
            std::vector<std::string> spells{std::istream_iterator<std::string>(words), {}};
            std::sort(spells.begin(), spells.end());
            line = line.substr(0, at + 7);
            for (const std::string& w : spells) line += " " + w;
        }
        sorted += line + "\n";
    }
    text = sorted;
    std::size_t at = text.rfind(" draws ");
    int draws = std::stoi(text.substr(at + 7));
    return text.substr(0, at) + " draws " + std::to_string(draws - drawsAtSave);
}

using MineBase = TVariadBoardHop<2, 4, TTestGroup<1, 12288>, ESpell<CSpell, 3, 16>>;
CGroup* Held(CardGame& g) {
    SGameSentry scope(g.context);
    auto* mine = dynamic_cast<MineBase*>(g.At(5, 5)->FindSpell(552));
    return mine ? mine->GetHeldGroup() : nullptr;
}

int Draws(CardGame& g) {
    return static_cast<int>(g.context.SharedRandomizer()->GetDrawCount());
}

int CountOn(CSpellTarget* target, int number) {
    int n = 0;
    for (CSpellNode* node = target->GetSpellList(); node; node = node->Next())
        if (!node->IsDead() && node->Spell() && node->Spell()->GetNumber() == number &&
            !node->Spell()->HasEnded())
            ++n;
    return n;
}

struct SavedMakingMindTest : ::testing::Test {
    SavedMakingMindTest() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(552, a.Red(), a.At(5, 5)));
        a.Group(a.Red(), 5, 5, 2);
        CGroup* bearer = a.Group(a.Red(), 2, 2, 1);
        EXPECT_TRUE(a.CastOn(555, a.Red(), bearer->GetFirstCreature()));
        CGroup* helmed = a.Group(a.Red(), 4, 7, 3);
        EXPECT_TRUE(a.CastOn(556, a.Red(), helmed->GetFirstCreature()));
        CSquare* town = a.At(8, 8);
        town->TakeStructure(std::make_unique<CTown>(town, a.Red(), 0, 0));
        town->GetFactory()->SetManaSphere(4);
        a.ui.chosenSphere = 8;
        EXPECT_TRUE(a.CastOn(559, a.Red(), town));
        AddHelperToTarget(a.At(7, 5), 3, a.Blue(), true, false);
        EXPECT_TRUE(a.CastOn(550, a.Blue(), a.At(7, 5)));
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedMakingMindTest, LoadsWithItsHeldGroupHornHelmAndDebateAndPlaysOn) {
    Step(a, [](CardGame& g) { ASSERT_EQ(g.At(5, 5)->GetGroup(), nullptr); });
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int atSave = Draws(a);
    ASSERT_TRUE(Held(a));
    ASSERT_TRUE(Held(b));
    EXPECT_EQ(State(b, 0), State(a, atSave));

    Step(b, [](CardGame& g) {
        // No child doubled: one horn helper, one helm copy per creature.
        EXPECT_EQ(CountOn(&g.world, 4227), 1);
        for (QVCreature* c : g.At(4, 7)->GetGroup()->Walk()) EXPECT_EQ(CountOn(c, 4226), 1);
        EXPECT_TRUE(g.At(8, 8)->FindSpell(559));
        // The monsters still hunt the bearer.
        std::vector<CGroup*> gnomes = GroupsWith(g, 4224);
        ASSERT_EQ(gnomes.size(), 1u);
        QVCreature* gnome = gnomes[0]->GetFirstCreature();
        BCustomTargetAlgorithm* algorithm = nullptr;
        gnome->AlterTargetAlgorithm(ALTER_TARGET_ALGORITHM, gnome, &algorithm);
        ASSERT_TRUE(algorithm);
        algorithm->Prepare(gnomes[0]);
        EXPECT_TRUE(algorithm->IsTarget(gnomes[0], g.At(2, 3), nullptr));
    });

    for (int turn = 0; turn < 5; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
    }
    // The held group came back in both (on the same square, by the states).
    EXPECT_EQ(Held(a), nullptr);
    EXPECT_EQ(Held(b), nullptr);
    Step(b, [](CardGame& g) { EXPECT_EQ(CountOn(&g.world, 4227), 1); });
}

} // namespace
