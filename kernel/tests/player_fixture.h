#pragma once
// Three kernel players on a board under a fake kernel, for the tests of the
// players and their orders. The fake kernel's cancel path cancels in the
// local player's orders, as the game kernel's does.
#include <memory>
#include <vector>

#include "kernel/game/game_player.h"
#include "kernel/tests/kernel_fixture.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "testsupport/fake_game.h"

namespace qvtest {

struct CancellingKernel : FakeKernel {
    bool CancelPotent(CSpell* spell) override {
        FakeKernel::CancelPotent(spell);
        auto* local = static_cast<CGamePlayer*>(GetLocalPlayer());
        return local && local->CancelPotent(spell);
    }
};

struct PlayerGame {
    PlayerGame() : sentry(game.context) {
        RegisterTestCards();
        game.context.SetKernel(&kernel);
        kernel.players = {&red, &blue, &neutral};
        kernel.view = 0;
        kernel.board = board.get();
        game.context.CreateSharedRandomizer(12345);
        red.SetName("Red");
        blue.SetName("Blue");
        neutral.SetName("!Neutral");
    }

    CSquare* At(int x, int y) const { return board->SquareAtIfOwned({x, y}); }

    CGroup* MakeGroup(CGamePlayer& player, CSquare* square, int creatures) {
        CGroup* g = CGroup::ConstructForPlayer(&player, square);
        if (square) square->SetGroup(g);
        for (int i = 0; i < creatures; ++i)
            g->AddCreature(new CWarrior(&player, nullptr, QVCreature::kSwordsman,
                                        StatBlock{2, 0, 4, 0, 1, 0, 1}),
                           -1);
        return g;
    }

    // A square spell of the player, paid in the house's first sphere.
    SpellRef MakePotent(CGamePlayer& owner, CSquare* target, int house, int first, int second = 0) {
        SpellRef s(new TestCard(kTestAlteration, &owner, CSpell::kAlteration, CSpell::kSquare));
        CSpellCost cost;
        cost.Set(house, first, second);
        s->SetCost(cost);
        s->SetTarget(target);
        return s;
    }

    FakeGame game;
    CancellingKernel kernel;
    SGameSentry sentry;
    // The board outlives the players, whose groups stand on it.
    std::unique_ptr<CSquareArray> board = std::make_unique<CSquareArray>();
    CGroupStore store;
    CGamePlayer red{0, &store}, blue{1, &store}, neutral{2, &store};
};

} // namespace qvtest
