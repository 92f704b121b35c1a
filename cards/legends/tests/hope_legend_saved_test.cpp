// A game saved with Zana's rule in force over a blue herd and a Citizens'
// Militia parked off the board loads into a fresh game and plays on as the
// unsaved game does: one rule, one militia group, the militia comes out
// beside its town when it would have, and the hero's death still ends the
// rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/hope.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::Step;

CSpell* Hero(CardGame& g) {
    CGroup* group = g.At(3, 3)->GetGroup();
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (CSpell* hero = c->FindSpell(4162)) return hero;
    return nullptr;
}
CSpell* Militia(CardGame& g) {
    return g.At(5, 5)->FindSpell(456);
}
// The live spells of the number on the world.
int OnWorld(CardGame& g, int number) {
    int n = 0;
    for (CSpellNode* node = g.world.GetSpellList(); node; node = node->Next())
        if (CSpell* s = node->Spell(); s && !node->IsDead() && !s->HasEnded())
            n += s->GetNumber() == number;
    return n;
}

std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetKind() << " " << c->IsAlive() << " " << c->GetHitPoints() << " "
                << c->GetKillState() << " " << c->GetLevel() << " "
                << PlayerIndexOf(c->GetController()) << " " << (c->FindSpell(4162) != nullptr);
        });
    SGameSentry scope(g.context);
    text += "\nrules " + std::to_string(OnWorld(g, 4179));
    text += "\nrule held " + std::to_string(ZanaRuleOf(Hero(g)) != nullptr);
    CSpell* militia = Militia(g);
    text += "\nmilitia " + std::to_string(militia != nullptr);
    if (CGroup* parked = militia ? MilitiaParkedGroup(militia) : nullptr) {
        text += " parked";
        for (QVCreature* c = parked->GetFirstCreature(); c; c = c->GetNext())
            text += " " + std::to_string(c->GetKind()) + "/" + std::to_string(c->GetHitPoints()) +
                    "/" + std::to_string(c->GetKillState());
    }
    return text;
}

struct SavedHopeLegendTest : ::testing::Test {
    SavedHopeLegendTest() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(441, a.Blue(), a.At(8, 8)));
        EXPECT_TRUE(a.CastOn(414, a.Red(), a.Group(a.Red(), 3, 3, 2)));
        EXPECT_EQ(a.At(8, 8)->GetGroup()->GetController(), a.Red());
        a.At(5, 5)->TakeStructure(std::make_unique<CTown>(a.At(5, 5), a.Red(), 0, 0));
        EXPECT_TRUE(a.CastOn(456, a.Red(), a.At(5, 5)));
        EXPECT_TRUE(MilitiaParkedGroup(Militia(a)));
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedHopeLegendTest, ZanasRuleAndAParkedMilitiaLoadAndPlayOn) {
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    Step(b, [](CardGame& g) {
        EXPECT_EQ(OnWorld(g, 4179), 1);
        ASSERT_TRUE(ZanaRuleOf(Hero(g)));
        EXPECT_EQ(g.At(8, 8)->GetGroup()->GetController(), g.Red());
        // The militia is still off the board, with its four men, and none
        // was made again.
        EXPECT_EQ(g.At(5, 5)->GetGroup(), nullptr);
        CGroup* parked = MilitiaParkedGroup(Militia(g));
        ASSERT_TRUE(parked);
        EXPECT_EQ(parked->Walk().size(), 4u);
        EXPECT_EQ(parked->GetController(), g.Red());
    });

    // An enemy comes next to the town: the militia comes out in both games.
    auto play = [](CardGame& g) {
        g.Group(g.Blue(), 6, 5, 1);
        g.RunTurn();
    };
    Step(a, play);
    Step(b, play);
    ASSERT_EQ(Summary(b), Summary(a));
    Step(b, [](CardGame& g) {
        EXPECT_EQ(g.At(6, 5)->GetGroup(), nullptr);
        ASSERT_TRUE(MilitiaParkedGroup(Militia(g)));
    });
    // The hero dies: the loaded rule runs out at the next turn, as the
    // unsaved one does.
    for (CardGame* g : {&a, &b})
        Step(*g, [](CardGame& game) {
            Hero(game)->GetCreature()->Kick(nullptr, nullptr, 3);
            game.RunTurn();
            EXPECT_EQ(OnWorld(game, 4179), 0);
        });
    EXPECT_EQ(Summary(b), Summary(a));
}

} // namespace
