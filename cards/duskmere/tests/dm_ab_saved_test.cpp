// A game saved with Husks running, a Cessao Rift waiting on a taken square,
// a Mask of Woad with its children and a Scrying Pool with its child loads
// into a fresh game and plays on as the unsaved game does, no child doubled.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// The saved-state text with each creature's mask children, the board's
// terrain and Duskmere square spells with their counters, and the world's
// pool children; the randomizer by its state.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            int children = 0;
            for (const SpellRef& s : AttachedSpells(c)) children += s->GetNumber() == 4204 ? 1 : 0;
            out << c->GetHitPoints() << " " << c->GetMelee() << " m" << children;
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState()) + "\n";
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y)) {
                text += std::to_string(s->GetTerrainKind());
                for (int number : {502, 510, 568})
                    if (CSpell* spell = s->FindSpell(number))
                        text += "/" + std::to_string(number) + ":" +
                                std::to_string(spell->GetRemainingTurns());
                if (CGroup* group = s->GetGroup())
                    text += "g" + std::to_string(group->CountLiving());
                text += " ";
            }
    int pools = 0;
    for (const SpellRef& s : AttachedSpells(&g.world)) pools += s->GetNumber() == 4229 ? 1 : 0;
    text += "\npools " + std::to_string(pools);
    return text;
}

struct DuskmereSaved : ::testing::Test {
    DuskmereSaved() {
        qvplatform::SetHeadlessMode(1);
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(502, a.Red(), a.At(5, 5)));
        EXPECT_TRUE(a.CastOn(510, a.Blue(), a.At(8, 8)));
        a.Group(a.Red(), 8, 8, 1);
        CGroup* masked = a.Group(a.Red(), 2, 2, 2, 1);
        EXPECT_TRUE(a.CastOn(514, a.Red(), masked->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(568, a.Blue(), a.At(3, 9)));
        a.Group(a.Blue(), 3, 9, 1);
        a.RunTurn();
    }
    ~DuskmereSaved() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame a{4711};
};

TEST_F(DuskmereSaved, HusksTheRiftTheMaskAndThePoolLoadAndPlayOnAsTheSavedGame) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    {
        SGameSentry scope(b.context);
        EXPECT_NE(Summary(b).find("pools 1"), std::string::npos);
        for (QVCreature* c : b.At(2, 2)->GetGroup()->Walk()) {
            int children = 0;
            for (const SpellRef& s : AttachedSpells(c)) children += s->GetNumber() == 4204 ? 1 : 0;
            EXPECT_EQ(children, 1);
        }
    }
    for (int turn = 1; turn <= 5; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            // The rift's square is freed after the first turn: it spills.
            if (turn == 2) CompleteGroupMoveTo(g->At(8, 8)->GetGroup(), g->At(8, 9));
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn != 2) continue;
        // The freed square spilled at the next commencement.
        SGameSentry scope(b.context);
        CGroup* spilled = b.At(8, 8)->GetGroup();
        ASSERT_TRUE(spilled);
        EXPECT_TRUE(spilled->GetFirstCreature()->FindSpell(4259));
    }
}

} // namespace
