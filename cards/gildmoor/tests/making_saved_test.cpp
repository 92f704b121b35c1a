// A saved game with a Dwarven Airship under way, Theralda's hero, an Appeal
// to Hope garrison and Boret'hu's Influence in effect loads and plays on
// with the summaries of the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "kernel/records/saved_game.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_target.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The summary without the session's draw count, the world's spells, each
// airship copy's turns, the garrison's names and controller, and the price
// of red's Life card that uses Order.
std::string State(CardGame& g) {
    std::string text = qvtest::SummaryWithoutDraws(g);
    SGameSentry scope(g.context);
    text += "\nworld";
    text += gildmoor::LiveSpells(&g.world);
    text += "\nairship";
    if (CGroup* group = g.At(4, 4)->GetGroup())
        for (QVCreature* c : group->Walk()) {
            CSpell* airship = c->FindSpell(1058);
            text += " " + (c->IsAlive() && airship && !airship->HasEnded()
                               ? std::to_string(airship->GetRemainingTurns())
                               : std::string("-"));
        }
    text += "\ngarrison";
    if (CGroup* garrison = g.At(6, 6)->GetGroup()) {
        text += garrison->GetController() == g.Neutral() ? " neutral" : " owned";
        for (QVCreature* c : garrison->Walk()) text += " " + FirstProperName(c);
    }
    SpellRef life(CreateSpell(1050, g.Red()));
    CSpellCost cost;
    cost.Set(2, 2, 1);
    cost.SetCount(1, 1);
    life->SetCost(cost);
    life->SetState(CSpell::kInHand);
    text += "\nlife card " + std::to_string(life->GetEffectiveCost().Total());
    return text;
}

using gildmoor::Town;

TEST(GildmoorMakingSaved, AirshipHeroGarrisonAndInfluenceLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        Town(a, 2, 2, a.Red());
        Town(a, 6, 6, a.Red());
        CGroup* crew = a.Group(a.Red(), 4, 4, 3);
        ASSERT_TRUE(a.CastOn(1058, a.Red(), crew));
        ASSERT_TRUE(a.CastOn(1063, a.Red(), static_cast<CSpellTarget*>(a.At(2, 2))));
        ASSERT_TRUE(a.CastOn(1056, a.Red(), static_cast<CSpellTarget*>(a.At(6, 6))));
        ASSERT_TRUE(a.CastOn(1057, a.Blue(), &a.world));
        a.RunTurn();
        // One copy nearly out: it ends the group two turns after the load.
        crew->Walk()[1]->FindSpell(1058)->SetRemainingTurns(2);
    }
    const std::string before = State(a);
    ASSERT_NE(before.find("airship 9 2 9"), std::string::npos) << before;
    ASSERT_NE(before.find("garrison neutral Appellant of Hope"), std::string::npos) << before;
    ASSERT_NE(before.find("life card 2"), std::string::npos) << before;
    ASSERT_NE(before.find(" 1057"), std::string::npos) << before;
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(State(*b), before);
    qvtest::ExpectTurnsAlike(a, *b, 3, State);
    // The airship has ended the crew, the Influence has run out, and the
    // hero's discount and the garrison stay.
    const std::string after = State(a);
    EXPECT_EQ(after.find("airship 7"), std::string::npos) << after;
    EXPECT_EQ(after.find(" 1057"), std::string::npos) << after;
    EXPECT_NE(after.find("life card 2"), std::string::npos) << after;
    EXPECT_NE(after.find("garrison neutral Appellant of Hope"), std::string::npos) << after;
}

} // namespace
