// A saved game with a parked Granite Guardian, a Road Building with its
// helpers, Preservation running and spells of both players loads and plays
// on with the summaries of the unsaved game; a Trump cast after the load
// dispels the spell it dispels without the save.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/justice.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "kernel/records/saved_game.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_target.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The summary without the session's draw count, the world's spells with
// their instance numbers, the road's squares with their mother, and the
// guardian's place.
std::string State(CardGame& g) {
    std::string text = qvtest::SummaryWithoutDraws(g);
    SGameSentry scope(g.context);
    text += "\nworld";
    CSpell* guardian = nullptr;
    for (const SpellRef& s : AttachedSpells(&g.world)) {
        if (s->HasEnded()) continue;
        text += " " + std::to_string(s->GetNumber()) + "&" + std::to_string(s->GetInstanceIndex());
        if (s->GetNumber() == 1041) guardian = s.get();
    }
    text += "\nroad";
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (CSquare* square = g.At(x, y))
                if (CSpell* helper = square->FindSpell(4360); helper && !helper->HasEnded()) {
                    CSpell* mother = helper->GetMother();
                    text +=
                        " " + std::to_string(x) + "," + std::to_string(y) + "^" +
                        (mother && !mother->HasEnded() ? std::to_string(mother->GetInstanceIndex())
                                                       : std::string("-"));
                }
    text += "\nguardian ";
    if (!guardian)
        text += "none";
    else if (CGroup* group = GraniteGuardianGroup(guardian))
        text += GraniteGuardianParkedGroup(guardian) == group ? "parked" : "on the board";
    else
        text += "no group";
    return text;
}

using gildmoor::Town;

// The Trump's dispel line, and the turns after it.
std::string TrumpAndPlay(CardGame& g, CPlayer* caster) {
    std::string line;
    {
        SGameSentry scope(g.context);
        qvtest::LogCapture log(5);
        EXPECT_TRUE(g.CastOn(1047, caster, &g.world));
        const std::string text = log.Text();
        const size_t at = text.find("Dispelling: ");
        if (at != std::string::npos) line = text.substr(at, text.find('\n', at) - at);
        g.RunTurn();
    }
    return line;
}

TEST(GildmoorJusticeSaved, GuardianRoadPreservationAndBothPlayersSpellsLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        Town(a, 2, 2, a.Red());
        a.Group(a.Red(), 8, 8, 2);
        // The guardian has no candidate: it stays parked.
        ASSERT_TRUE(a.CastOn(1041, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1044, a.Red(), static_cast<CSpellTarget*>(a.At(5, 5))));
        ASSERT_TRUE(a.CastOn(1043, a.Blue(), &a.world));
        ASSERT_TRUE(a.CastOn(1045, a.Blue(), &a.world));
        a.RunTurn();
        ASSERT_TRUE(a.CastOn(1046, a.Red(), &a.world));
    }
    const std::string before = State(a);
    ASSERT_NE(before.find("guardian parked"), std::string::npos) << before;
    ASSERT_NE(before.find(" 5,0^"), std::string::npos) << before;
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(State(*b), before);
    qvtest::ExpectTurnsAlike(a, *b, 2, State);
    // The same Trumps dispel the same spells, each the newest left:
    // Preservation's mana helper, Summoning Licensure, the road's mother.
    for (CPlayer* (CardGame::*caster)() : {&CardGame::Blue, &CardGame::Red, &CardGame::Blue}) {
        const std::string unsaved = TrumpAndPlay(a, (a.*caster)());
        const std::string loaded = TrumpAndPlay(*b, (b.get()->*caster)());
        EXPECT_FALSE(unsaved.empty());
        EXPECT_NE(unsaved.find(" &"), std::string::npos);
        EXPECT_EQ(loaded, unsaved);
        EXPECT_EQ(State(*b), State(a));
    }
    EXPECT_NE(State(a).find("\nroad\n"), std::string::npos) << State(a);
}

} // namespace
