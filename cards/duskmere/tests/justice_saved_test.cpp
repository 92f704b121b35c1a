// A saved game with a guardian beside its ward and hounds on the hunt comes
// back as it was: the relations name their partners again, the hunters aim
// as before, and the game plays on, breaks included, as the unsaved one.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "spells/layer_state.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Each creature's life, hit points and, for every relation it carries, where
// its partner stands. A saved game keeps the randomizer, not its count: the
// draws are counted from the save.
std::string State(CardGame& g, int drawsAtSave) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints();
            for (int number : {4207, 4208, 4209, 4210, 4260}) {
                IPactRelation* r = FindPactRelation(c, number);
                CGroup* partner = r ? r->GetPartner() : nullptr;
                if (!c->FindSpell(number)) continue;
                out << " " << number;
                if (partner && partner->GetSquare()) {
                    CPoint at = partner->GetSquare()->GetPosition();
                    out << "->" << at.x << "," << at.y;
                }
            }
        });
    std::size_t at = text.rfind(" draws ");
    int draws = std::stoi(text.substr(at + 7));
    return text.substr(0, at) + " draws " + std::to_string(draws - drawsAtSave);
}

int Draws(CardGame& g) {
    return static_cast<int>(g.context.SharedRandomizer()->GetDrawCount());
}

CGroup* Only(CardGame& g, int number) {
    std::vector<CGroup*> groups = GroupsWith(g, number);
    return groups.size() == 1 ? groups[0] : nullptr;
}

struct SavedJusticeTest : ::testing::Test {
    SavedJusticeTest() {
        SGameSentry scope(a.context);
        a.Group(a.Red(), 5, 5, 2);
        a.Group(a.Blue(), 8, 8, 2);
        EXPECT_TRUE(a.CastOn(537, a.Red(), a.At(5, 5)->GetGroup()));
        EXPECT_TRUE(a.CastOn(536, a.Red(), a.At(8, 8)->GetGroup()));
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedJusticeTest, LoadsWithItsPartnersAndPlaysOnAsTheSavedGame) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int atSave = Draws(a);
    const std::string before = State(a, atSave);
    EXPECT_EQ(State(b, 0), before);
    EXPECT_NE(before.find("4209->8,8"), std::string::npos) << before;
    EXPECT_NE(before.find("4208->"), std::string::npos) << before;

    Step(b, [](CardGame& g) {
        CGroup* pack = Only(g, 4209);
        CGroup* guard = Only(g, 4207);
        ASSERT_TRUE(pack && guard);
        CGroup* hunted = g.At(8, 8)->GetGroup();
        CGroup* ward = g.At(5, 5)->GetGroup();
        for (IPactRelation* r : Relations(pack, 4209)) EXPECT_EQ(r->GetPartner(), hunted);
        for (IPactRelation* r : Relations(hunted, 4210)) EXPECT_EQ(r->GetPartner(), pack);
        for (IPactRelation* r : Relations(guard, 4207)) EXPECT_EQ(r->GetPartner(), ward);
        for (IPactRelation* r : Relations(ward, 4208)) EXPECT_EQ(r->GetPartner(), guard);
        // The hunters aim where they did.
        QVCreature* first = pack->GetFirstCreature();
        BCustomTargetAlgorithm* algorithm = nullptr;
        first->FindSpell(4209)->AlterTargetAlgorithm(first, &algorithm);
        ASSERT_TRUE(algorithm);
        algorithm->Prepare(pack);
        EXPECT_TRUE(algorithm->IsTarget(pack, g.At(8, 7), nullptr));
        EXPECT_FALSE(algorithm->IsTarget(pack, g.At(6, 6), nullptr));
    });

    // Both play on: the ward walks off, its guardian follows.
    for (CardGame* g : {&a, &b})
        Step(*g,
             [](CardGame& game) { CompleteGroupMoveTo(game.At(5, 5)->GetGroup(), game.At(5, 6)); });
    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
    }
    // A break after the load acts as it would have.
    for (CardGame* g : {&a, &b})
        Step(*g, [](CardGame& game) {
            CGroup* pack = Only(game, 4209);
            ASSERT_TRUE(pack);
            CGroup* hunted = Relations(pack, 4209)[0]->GetPartner();
            ASSERT_TRUE(hunted);
            for (QVCreature* c : hunted->Walk()) c->Kick(nullptr, nullptr, 3);
            EXPECT_FALSE(pack->HasLivingCreature());
        });
    EXPECT_EQ(State(b, 0), State(a, atSave));
    Step(a, [](CardGame& g) { g.RunTurn(); });
    Step(b, [](CardGame& g) { g.RunTurn(); });
    EXPECT_EQ(State(b, 0), State(a, atSave));
}

// A wounded bearer of the Talisman of Souls with Alterations cast after it:
// the load casts them again after the talisman, which must neither count
// them once more nor heal the bearer for them. Its hit points and maximum
// come back as saved.
TEST_F(SavedJusticeTest, ATalismanOfSoulsComesBackWithItsCountAndWounds) {
    Step(a, [](CardGame& g) {
        QVCreature* bearer = g.Group(g.Red(), 3, 3, 1)->GetFirstCreature();
        ASSERT_TRUE(g.CastOn(539, g.Red(), bearer));
        ASSERT_TRUE(g.CastOn(78, g.Red(), bearer));
        ASSERT_TRUE(g.CastOn(129, g.Red(), bearer));
        bearer->Ding(nullptr, nullptr, 5, 8);
    });
    auto bearer = [](CardGame& g) { return g.At(3, 3)->GetGroup()->GetFirstCreature(); };
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    int hp[2] = {0, 0}, max[2] = {0, 0};
    CardGame* games[2] = {&a, &b};
    for (int i : {0, 1})
        Step(*games[i], [&](CardGame& g) {
            hp[i] = bearer(g)->GetHitPoints();
            max[i] = bearer(g)->GetMaxHitPoints();
        });
    EXPECT_LT(hp[0], max[0]);
    EXPECT_EQ(hp[1], hp[0]);
    EXPECT_EQ(max[1], max[0]);
    EXPECT_EQ(State(b, 0), State(a, Draws(a)));
}

TEST_F(SavedJusticeTest, ADamagedPartnerNumberLinksNothing) {
    // A relation whose saved partner is not on the board names none.
    Step(a, [](CardGame& g) {
        CSpell* spell = Only(g, 4209)->GetFirstCreature()->FindSpell(4209);
        CLayerState state;
        spell->SaveLayerState(state);
        // The partner comes before the controller, the last value: point it
        // at a number no group has.
        std::istringstream in(state.Text());
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        ASSERT_GE(words.size(), 4u);
        words[words.size() - 2] = "99999";
        std::string text;
        for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
        CLayerState damaged;
        ASSERT_TRUE(CLayerState::Read(text, damaged));
        spell->RestoreLayerState(damaged);
        EXPECT_EQ(dynamic_cast<IPactRelation*>(spell)->GetPartner(), nullptr);
    });
}

} // namespace
