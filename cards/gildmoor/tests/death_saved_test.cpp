// A saved game with Keeper Code and Waste Not in effect loads and plays on
// with the summaries of the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "kernel/records/saved_game.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The clients' summary of the game, without the draw count (the session's,
// not the game's: the turns compare their draws), and the local deck.
std::string Summary(CardGame& g, const CDeck& deck) {
    std::string text = qvtest::SummaryWithoutDraws(g) + "\ndeck";
    for (int i = 0; i < deck.Count(); ++i) text += " " + std::to_string(deck.CardAt(i).card);
    return text;
}

// One step of play: an enemy swordsman dies outside battle and a spell of
// each player is squandered.
void Play(CardGame& g) {
    SGameSentry scope(g.context);
    g.Group(g.Blue(), 9, 9, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    for (CPlayer* owner : {g.Red(), g.Blue()}) {
        CSpell* spell = CreateSpell(1016, owner);
        SpellRef held(spell);
        static_cast<QVCreatureSpell*>(spell)->SetCreature(
            g.At(6, 6)->GetGroup()->GetFirstCreature());
        EXPECT_FALSE(g.kernel.CastSpell(spell, 0, nullptr));
    }
    g.RunTurn();
}

TEST(GildmoorDeathSaved, KeeperCodeAndWasteNotInEffectLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    CDeck deckA, deckB;
    {
        SGameSentry scope(a.context);
        a.kernel.SetDeck(&deckA);
        for (int card : {154, 47, 154}) deckA.PutAtBottom(card, 3);
        CSquare* keep = a.At(2, 5);
        keep->TakeStructure(std::make_unique<CKeep>(keep, a.Red(), 0, 0));
        a.Group(a.Blue(), 6, 6, 1);
        ASSERT_TRUE(a.CastOn(1020, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1023, a.Red(), &a.world));
    }
    Play(a);
    {
        SGameSentry scope(a.context);
        // Keeper Code shows its effect this turn before the save.
        a.Group(a.Blue(), 9, 9, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    }
    std::vector<std::uint8_t> bytes;
    {
        SGameSentry scope(a.context);
        bytes = CSavedGame(a.kernel, &deckA).SaveBytes();
    }
    auto b = std::make_unique<CardGame>(1);
    {
        SGameSentry scope(b->context);
        ASSERT_TRUE(CSavedGame(b->kernel, &deckB).LoadBytes(bytes, "test game"));
        b->kernel.SetDeck(&deckB);
    }
    EXPECT_EQ(Summary(*b, deckB), Summary(a, deckA));
    for (int turn = 0; turn < 2; ++turn) {
        const int effects = a.ui.Count("ShowSpellZoom"), shown = b->ui.Count("ShowSpellZoom");
        const int drawsA = a.context.SharedRandomizer()->GetDrawCount();
        const int drawsB = b->context.SharedRandomizer()->GetDrawCount();
        Play(a);
        Play(*b);
        EXPECT_EQ(Summary(*b, deckB), Summary(a, deckA)) << "turn " << turn;
        EXPECT_EQ(b->context.SharedRandomizer()->GetDrawCount() - drawsB,
                  a.context.SharedRandomizer()->GetDrawCount() - drawsA)
            << "turn " << turn;
        EXPECT_EQ(b->ui.Count("ShowSpellZoom") - shown, a.ui.Count("ShowSpellZoom") - effects)
            << "turn " << turn;
    }
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        EXPECT_EQ(qvtest::Creatures(*g, 2, 5).size(), 4u);
        g->kernel.SetDeck(nullptr);
    }
    EXPECT_EQ(deckB.Count(), 6);
}

} // namespace
