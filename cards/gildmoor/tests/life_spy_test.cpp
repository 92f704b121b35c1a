// Spy at Court on one client of a game, seen from red's and from blue's:
// the reports each client shows or sends, per turn, and two games run one
// after the other in the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "cards/legends/tests/reveal_chat_link.h"
#include "cards/legends/tests/reveal_game.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Deck cards of the local player, top first, and two cards in the hand.
const std::vector<int> kDeck = {154, 47, 15, 207, 208, 69, 1009, 1016};
const std::vector<int> kHand = {1017, 1018};

// Names "C<number>" while a test runs.
std::string Name(int card) {
    return "C" + std::to_string(card);
}

struct GildmoorSpyAtCourt : ::testing::TestWithParam<bool> {
    GildmoorSpyAtCourt() : game(12345, GetParam()) {
        SGameSentry scope(game.context);
        for (int card : kHand) AddCardToHand(game.kernel.GetLocalPlayer(), card, 3);
        PlaceTown(game.At(4, 8), 0);
        PlaceTown(game.At(8, 4), 1);
        PlaceTown(game.At(6, 6), 2);
        PlaceTown(game.At(9, 5), 1);
    }
    CSpell* Spy(CPlayer* owner, int x, int y) {
        return game.CastOn(1053, owner, SpellBoard::AsTarget(game.At(x, y)));
    }
    // This client's chat lines since the last call, with colour and flags.
    std::vector<std::string> Said() {
        return gildmoor::TakeChat(game, [this](int index) { return Colour(index); });
    }
    // The line's colour as the player it is of.
    std::string Colour(int index) {
        return index == GetPlayerIndex(Local())    ? "local"
               : index == GetPlayerIndex(Remote()) ? "opponent"
                                                   : "?";
    }
    bool RedLocal() const { return GetParam(); }
    CPlayer* Local() { return RedLocal() ? game.Red() : game.Blue(); }
    CPlayer* Remote() { return RedLocal() ? game.Blue() : game.Red(); }
    // The town of a player (0 red, 1 blue).
    std::pair<int, int> TownOf(CPlayer* p) {
        return p == game.Red() ? std::pair{4, 8} : std::pair{8, 4};
    }
    // Place i (0 first) of the hand followed by the deck, as the hand then
    // holds what the turns drew.
    std::string Upcoming(std::size_t i) {
        std::vector<int> cards;
        ListHandCards(cards, 100);
        std::vector<int> peeked;
        deck.Peek(peeked, 100);
        cards.insert(cards.end(), peeked.begin(), peeked.end());
        return i < cards.size() ? Name(cards[i]) : "(End of deck)";
    }
    std::string NextDeck(std::size_t i) {
        std::vector<int> peeked;
        deck.Peek(peeked, 100);
        return i < peeked.size() ? Name(peeked[i]) : "(End of deck)";
    }

    legendtest::ScopedCardNames names;
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck local{game, kDeck};
    CDeck& deck = local.deck;
};

TEST_P(GildmoorSpyAtCourt, OnItsOwnStructureTheOwnersClientShowsTheOwnersCardOncePerTurn) {
    auto [x, y] = TownOf(game.Red());
    ASSERT_TRUE(Spy(game.Red(), x, y));
    Said();
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        game.RunTurn();
        const std::vector<std::string> said = Said();
        if (!RedLocal()) {
            EXPECT_TRUE(said.empty());
            continue;
        }
        // The sixth card of hand and deck, local display only.
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "Your deck: " + Upcoming(5) + ". @local/4");
    }
}

TEST_P(GildmoorSpyAtCourt, OnTheOpponentsStructureThatPlayersClientSendsItsNextDeckCard) {
    auto [x, y] = TownOf(game.Blue());
    ASSERT_TRUE(Spy(game.Red(), x, y));
    Said();
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        game.RunTurn();
        const std::vector<std::string> said = Said();
        if (RedLocal()) {
            EXPECT_TRUE(said.empty()) << "the spy's owner only receives it";
            continue;
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "Opponent's deck: " + NextDeck(0) + ". @opponent/8");
    }
}

TEST_P(GildmoorSpyAtCourt, TwoSpiesOfTheOpponentNameTheFirstAndSecondCardEachTurn) {
    // Blue's two towns hold red's spies.
    ASSERT_TRUE(Spy(game.Red(), 8, 4));
    ASSERT_TRUE(Spy(game.Red(), 9, 5));
    Said();
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        game.RunTurn();
        const std::vector<std::string> said = Said();
        if (RedLocal()) {
            EXPECT_TRUE(said.empty());
            continue;
        }
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0], "Opponent's deck: " + NextDeck(0) + ". @opponent/8");
        EXPECT_EQ(said[1], "Opponent's deck: " + NextDeck(1) + ". @opponent/8");
    }
}

TEST_P(GildmoorSpyAtCourt, ANeutralStructureNeverReportsAndOnePerPlayerOnATarget) {
    CSpell* mine = Spy(game.Red(), 6, 6);
    ASSERT_TRUE(mine);
    ASSERT_TRUE(Spy(game.Blue(), 6, 6)) << "the other player's may join it";
    Said();
    game.RunTurn();
    game.RunTurn();
    EXPECT_TRUE(Said().empty());
    SpellRef second(CreateSpell(1053, game.Red()));
    second->SetTarget(SpellBoard::AsTarget(game.At(6, 6)));
    ReasonList reasons;
    EXPECT_EQ(mine->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Spy at Court"});
    EXPECT_FALSE(Spy(game.Red(), 6, 6));
}

TEST_P(GildmoorSpyAtCourt, AnEmptyDeckEndsTheReport) {
    {
        SGameSentry scope(game.context);
        while (deck.Count() > 0) deck.Draw();
    }
    ASSERT_TRUE(Spy(Local(), TownOf(Remote()).first, TownOf(Remote()).second));
    ASSERT_TRUE(Spy(Remote(), TownOf(Local()).first, TownOf(Local()).second));
    Said();
    game.RunTurn();
    // The remote spy on the local town: the local deck's end; the local spy
    // on the remote town tells nothing here.
    EXPECT_EQ(Said(), std::vector<std::string>{"Opponent's deck: (End of deck). @opponent/8"});
}

INSTANTIATE_TEST_SUITE_P(EachClient, GildmoorSpyAtCourt, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RedLocal" : "BlueLocal";
                         });

// Both clients on the chat link: red's spy on blue's town.
using GildmoorSpyAtCourtChat = legendtest::RevealChatLink;

TEST_F(GildmoorSpyAtCourtChat, TheSpysOwnerReadsTheOpponentsNextDeckCardAsTheOpponentsLine) {
    Cards(0, 0, 3, 0);
    Cards(1, 0, 3, 3);
    Each([](CardGame& g) {
        PlaceTown(g.At(8, 4), 1);
        ASSERT_TRUE(g.CastOn(1053, g.Red(), SpellBoard::AsTarget(g.At(8, 4))));
        g.ui.chat.clear();
    });
    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        Turns(1);
        EXPECT_TRUE(red.ui.chat.empty()) << "the owner's client computes nothing";
        Forward();
        EXPECT_EQ(sent[0], 0);
        EXPECT_EQ(sent[1], turn);
        ASSERT_EQ(owner[0].lines.size(), static_cast<std::size_t>(turn));
        // Blue's next deck card, kCards[3], as blue's line.
        EXPECT_EQ(owner[0].lines.back().text, "Opponent's deck: C18.");
        EXPECT_NE(owner[0].lines.back().speaker.find("blue"), std::string::npos);
        EXPECT_TRUE(owner[1].lines.empty());
    }
}

// One game on red's client: red's spy on red's town reports at the game's
// opening commence, then at the commence of two turns.
std::vector<std::string> OneGame() {
    legendtest::ScopedCardNames names;
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck deck{game, kDeck};
    PlaceTown(game.At(4, 8), 0);
    EXPECT_TRUE(game.CastOn(1053, game.Red(), SpellBoard::AsTarget(game.At(4, 8))));
    game.runner.Commence();
    game.RunTurn();
    game.RunTurn();
    std::vector<std::string> said;
    for (const auto& line : game.ui.chat) said.push_back(line.text);
    return said;
}

TEST(GildmoorSpyAtCourtGames, ASecondGameInTheProcessReportsAsAFreshOne) {
    // In a fresh game the opening commence reports the sixth card (no
    // combat has reset anything yet), as does every later turn.
    const std::vector<std::string> first = OneGame();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], "Your deck: " + Name(kDeck[5]) + ".");
    EXPECT_EQ(OneGame(), first);
}

} // namespace
