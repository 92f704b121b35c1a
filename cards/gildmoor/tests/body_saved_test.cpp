// A saved game with the Gildmoor Body cards in play loads and plays on as
// the unsaved game does.
#include <gtest/gtest.h>

#include <string>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "kernel/game/hand.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Each creature of the group: melee, maximum hit points, climbing and the
// Body spells it carries.
std::string Stats(CardGame& g, int x, int y) {
    // Two games are alive in the test below, so the reads run under the context of the game passed
    // in.
    SGameSentry scope(g.context);
    std::string text;
    for (QVCreature* c : qvtest::Creatures(g, x, y)) {
        text += std::to_string(c->GetMelee()) + "/" + std::to_string(c->GetMaxHitPoints()) +
                (Layers::HasWalkAbility(c, 4) ? " climbs" : "");
        // Only presence is recorded, so a second copy of a spell leaves the text unchanged. A
        // climbing creature with melee 2, maximum 5 and spell 1011 alone reads "2/5 climbs 1011;".
        for (int n : {1011, 1015, 4346})
            if (c->FindSpell(n)) text += " " + std::to_string(n);
        text += ";";
    }
    return text;
}

TEST(GildmoorBodySaved, AMountaindancerWithItsChildAndATwoTokenCopyPlayOnAfterALoad) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1015, gildmoor::kBody, 2, 0};
    CardGame game;
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(1011, game.Red(), group->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(1015, game.Red(), group->Walk()[1]));
    // Casting 1015 leaves another 1015 in the hand's first slot; that card is the copy whose
    // tokens and cost must survive the save.
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1015);
    game.RunTurn();
    auto loaded = qvtest::Reloaded(game);
    ASSERT_TRUE(loaded);
    // Compared before either game plays on, so a difference here comes from saving or loading, not
    // from the turn.
    EXPECT_EQ(Stats(*loaded, 4, 4), Stats(game, 4, 4));
    {
        SGameSentry scope(loaded->context);
        CSpell* back = loaded->kernel.Hand().SpellAt(0);
        ASSERT_TRUE(back);
        EXPECT_EQ(dynamic_cast<IHasTokens*>(back)->GetTokens(), 2);
        EXPECT_EQ(back->GetOwnCost().GetCountOf(gildmoor::kWorld), 3);
    }
    // Each game plays exactly one more turn, which keeps the second comparison fair.
    game.RunTurn();
    {
        SGameSentry scope(loaded->context);
        loaded->RunTurn();
    }
    EXPECT_EQ(Stats(*loaded, 4, 4), Stats(game, 4, 4));
    // The loaded dancer still ends its child.
    SGameSentry scope(loaded->context);
    QVCreature* dancer = qvtest::Creatures(*loaded, 4, 4).at(0);
    ASSERT_TRUE(dancer->FindSpell(1011));
    // Ending the loaded 1011 must strip 4346 and the climbing from the whole group, which needs
    // the link between mother and child restored by the load.
    dancer->FindSpell(1011)->Expire();
    for (QVCreature* c : qvtest::Creatures(*loaded, 4, 4)) {
        EXPECT_FALSE(Layers::HasWalkAbility(c, 4));
        EXPECT_FALSE(c->FindSpell(4346));
    }
}

} // namespace
