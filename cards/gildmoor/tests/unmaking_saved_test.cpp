// A saved game with ThudThud's hero, Destroy Creation's helpers and
// Unstable Magick in play loads and plays on with the summaries of the
// unsaved game; no helper is doubled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/gildmoor/nature_unmaking_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The summary, the world's lasting spells, the hero's spells and the
// messages of refusals so far.
std::string State(CardGame& g) {
    std::string text = qvtest::SummaryWithoutDraws(g);
    SGameSentry scope(g.context);
    text += "\nworld";
    text += gildmoor::LiveSpells(&g.world);
    text += "\nhero";
    if (CGroup* group = g.At(4, 4)->GetGroup())
        for (QVCreature* c : group->Walk()) text += gildmoor::LiveSpells(c);
    int unstable = 0;
    for (const auto& line : g.ui.chat)
        unstable += line.text.find(" is unstable!") != std::string::npos;
    return text + "\nunstable " + std::to_string(unstable);
}

// Each player orders a Famine; the turn runs.
void Play(CardGame& g) {
    SGameSentry scope(g.context);
    for (int side : {0, 1}) {
        CSpell* famine = CreateSpell(1017, side == 0 ? g.Red() : g.Blue());
        famine->SetTarget(&g.world);
        EXPECT_TRUE(g.kernel.Player(side)->AddPotent(famine));
    }
    g.RunTurn();
}

TEST(GildmoorUnmakingSaved, HeroLossesAndUnstableMagickLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(a.CastOn(1086, a.Red(), a.Group(a.Red(), 4, 4, 1)));
        for (int y : {6, 7})
            ASSERT_TRUE(a.CastOn(1080, a.Red(), a.Group(a.Blue(), 8, y, 1)->GetFirstCreature()));
        ASSERT_TRUE(a.CastOn(1088, a.Blue(), &a.world));
    }
    Play(a);
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    // The messages are the session's, not the game's.
    a.ui.chat.clear();
    EXPECT_EQ(State(*b), State(a));
    {
        SGameSentry scope(b->context);
        int losses = 0, magick = 0;
        for (const SpellRef& s : AttachedSpells(&b->world)) {
            losses += s->GetNumber() == 4372 && !s->HasEnded();
            magick += s->GetNumber() == 1088 && !s->HasEnded();
        }
        EXPECT_EQ(losses, 2);
        EXPECT_EQ(magick, 1);
        int heroes = 0;
        for (QVCreature* c : b->At(4, 4)->GetGroup()->Walk())
            for (const SpellRef& s : AttachedSpells(c)) heroes += s->GetNumber() == 4371;
        EXPECT_EQ(heroes, 1);
    }
    // The id of the last pick comes back with the card.
    auto idOf = [](CardGame& g) {
        SGameSentry scope(g.context);
        for (const SpellRef& s : AttachedSpells(&g.world))
            if (auto* id = PersistentIdOf(s.get())) return id->GetPersistentId();
        return SpellTimeStamp{};
    };
    EXPECT_NE(idOf(a).pointer, 0u);
    EXPECT_EQ(idOf(*b), idOf(a));
    for (int turn = 1; turn <= 3; ++turn) {
        Play(a);
        Play(*b);
        EXPECT_EQ(State(*b), State(a)) << "turn " << turn;
    }
    EXPECT_NE(State(a).find("unstable 3"), std::string::npos) << State(a);
}

} // namespace
