// Both clients of one game, each with its own real kernel and view, pave
// the same Lava squares by the shared draws of two Lode Stars cast in one
// turn, and carry, move and give back a Karkara's crew alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct MakingLockstep : qvtest::CardClients {
    // The summary and every Lava square, in board order.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetTerrainKind() == 11)
                    text += " lava " + std::to_string(x) + "," + std::to_string(y);
        return text;
    }
};

TEST_F(MakingLockstep, TwoLodeStarsDrawInCastOrder) {
    Both("stars", [](CardGame& g) {
        for (CSquare* s : {g.At(4, 4), g.At(7, 7)})
            s->TakeStructure(
                std::make_unique<CTown>(s, s == g.At(4, 4) ? g.Red() : g.Blue(), 0, 0));
        ASSERT_TRUE(g.CastOn(426, g.Red(), g.At(4, 4)));
        ASSERT_TRUE(g.CastOn(426, g.Blue(), g.At(7, 7)));
    });
    Turns(2);
}

TEST_F(MakingLockstep, AKarkarasCrewTravelsAndComesBackAlike) {
    Both("karkara", [](CardGame& g) {
        CGroup* crew = g.Group(g.Red(), 5, 5, 3);
        CompleteGroupMoveTo(crew, g.At(5, 6));
        ASSERT_TRUE(g.CastOn(417, g.Red(), crew));
    });
    Turns(2);
    Both("dispel", [](CardGame& g) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetGroup())
                    if (QVCreature* c = s->GetGroup()->GetFirstCreature())
                        if (CSpell* carrier = c->FindSpell(4283)) {
                            SpellRef held(carrier);
                            carrier->Expire();
                            return;
                        }
        ADD_FAILURE() << "no Karkara";
    });
    Turns(1);
}

// The effective cost of a card in the player's hand, with a price of its own.
int HandCost(int number, CPlayer* owner) {
    SpellRef card(CreateSpell(number, owner));
    CSpellCost own;
    own.Set(1, 2, 1);
    card->SetCost(own);
    card->SetState(CSpell::kInHand);
    return card->GetEffectiveCost().Total();
}

TEST_F(MakingLockstep, OgisCardsAreFreeForItsOwnerOnBothClients) {
    Both("ogi", [](CardGame& g) {
        CSquare* town = g.At(3, 3);
        town->TakeStructure(std::make_unique<CTown>(town, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(413, g.Red(), town));
    });
    // The owner's cards cost the same on both clients, so each accepts the
    // other's order at that price; the opponent's copies keep theirs.
    Each([](CardGame& g) {
        for (int number : {93, 164, 350}) {
            EXPECT_EQ(HandCost(number, g.Red()), 0) << number;
            EXPECT_GT(HandCost(number, g.Blue()), 0) << number;
        }
    });
    Turns(1);
}

} // namespace
