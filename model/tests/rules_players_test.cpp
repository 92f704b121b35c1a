/*
 * Checks the rules about players: indexes and roles, relation codes, chat messages, the turn
 * banner, hand and deck, and the battle timer. In the shared fixture Player(0) is the local
 * player, Player(1) the opponent and Player(2) the neutral one. A test sets kernel fields such as
 * the edge, the view or the card piles, calls a rule and reads back the piles, the chat or the
 * recorded interface calls. Deck changes take effect for the local player alone, but a random
 * position is drawn for the other player too.
 */
#include "model/rules_players.h"

#include "model/tests/rules_fixture.h"
#include "spells/spell.h"

namespace qvtest {
namespace {

// A spell with a name chosen by the test, so that the label of a chat message can be recognised.
class NamedSpell : public CSpell {
public:
    NamedSpell(CPlayer* owner, std::string name)
        : CSpell(kAlteration, owner, kSquare), m_name(name) {}
    int GetNumber() const override { return 7; }
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

using PlayersTest = RulesTest;

TEST_F(PlayersTest, IndexesAndRoles) {
    EXPECT_EQ(GetPlayerIndex(Player(1)), 1);
    // A player outside the game shares index 2 with the neutral player, so the index alone does
    // not tell that a player is neutral.
    EXPECT_EQ(GetPlayerIndex(Stranger()), 2);
    EXPECT_FALSE(IsNeutralPlayer(Stranger()));
    EXPECT_TRUE(IsNeutralPlayer(Player(2)));
    EXPECT_EQ(GetPlayerByIndex(3), nullptr);
    // Players 0 and 1 are each other's opponents; 2 and -1 come back unchanged.
    EXPECT_EQ(GetOpponentIndex(0), 1);
    EXPECT_EQ(GetOpponentIndex(2), 2);
    EXPECT_EQ(GetOpponentIndex(-1), -1);
    EXPECT_TRUE(IsLocalPlayer(Player(0)));

    // The role is a set of bits: 1 for player 0, 2 for player 1 and 4 for player 2. Thus 3 covers
    // the first two and refuses player 2, and 0 covers nobody.
    EXPECT_FALSE(PlayerRoleMatches(0, Player(0)));
    EXPECT_TRUE(PlayerRoleMatches(1, Player(0)));
    EXPECT_TRUE(PlayerRoleMatches(2, Player(1)));
    EXPECT_TRUE(PlayerRoleMatches(4, Player(2)));
    EXPECT_FALSE(PlayerRoleMatches(3, Player(2)));

    // The lowest relation bit decides.
    EXPECT_TRUE(PlayerMatchesRelation(1 | 2, Player(0)));
    // Bit 2 decides here. It accepts the neutral player but not player 0, as the next line shows.
    EXPECT_TRUE(PlayerMatchesRelation(2 | 4, Player(2)));
    EXPECT_FALSE(PlayerMatchesRelation(2 | 4, Player(0)));
    EXPECT_TRUE(PlayerMatchesRelation(4, Player(2)));
    EXPECT_FALSE(PlayerMatchesRelation(8, Player(0)));
}

TEST_F(PlayersTest, CodesAndRelations) {
    // Codes 64 and 128 depend on the edge: 64 gives the player who has it, here blue, and 128 the
    // other one.
    game.kernel.localHasEdge = false; // blue has the edge
    EXPECT_EQ(PlayerForCode(4), Player(2));
    EXPECT_EQ(PlayerForCode(64), Player(1));
    EXPECT_EQ(PlayerForCode(128), Player(0));
    // Code 1 means something only in relation to another player, so on its own it gives null.
    EXPECT_EQ(PlayerForCode(1), nullptr);
    EXPECT_EQ(PlayerRelativeTo(16, Player(1)), Player(1));
    EXPECT_EQ(PlayerRelativeTo(2, Player(1)), Player(0));
    EXPECT_EQ(PlayerRelativeTo(32, Player(2)), Player(2));
    // The reference player does not matter for 64: asked from red, it still gives the edge holder,
    // blue.
    EXPECT_EQ(PlayerRelativeTo(64, Player(0)), Player(1));

    CPlayer *r = Player(0), *b = Player(1), *n = Player(2);
    struct Case {
        int code;
        CPlayer *a, *b;
        bool expected;
    };
    // Bits combine, and one that fits is enough: 6 accepts r with b through bit 2. Bit 4 depends
    // on the order, as r with n passes and n with b does not; n with itself passes 7 only through
    // bit 1.
    const Case cases[] = {
        {0, r, r, false}, {1, r, r, true}, {1, r, b, false}, {2, r, r, false}, {2, r, n, false},
        {2, r, b, true},  {3, r, r, true}, {3, r, n, false}, {4, r, n, true},  {4, n, b, false},
        {5, r, b, false}, {6, r, b, true}, {6, n, n, false}, {7, n, n, true},  {8, r, b, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayersRelate(c.code, c.a, c.b), c.expected)
            << "code " << c.code << " a " << GetPlayerIndex(c.a) << " b " << GetPlayerIndex(c.b);
}

TEST_F(PlayersTest, MessagesResolveColourAndLabel) {
    // Owned by player 1, so the client first sees the messages from the other side.
    NamedSpell spell(Player(1), "Omen");
    ShowPlayerMessage(&spell, "a", 3, 0);
    ShowPlayerMessage(nullptr, "b", 3, 4);
    ShowAnonymousMessage("c", -1, 8);
    ShowAnonymousMessage("d", 4, 20);
    ShowAnonymousMessage("e", 1, 20);
    // Without a text nothing is shown, and the result is 0.
    EXPECT_EQ(ShowAnonymousMessage(nullptr, 1, 20), 0);
    // The owner's client shows the first text, the other client the second.
    ShowMessageByPerspective(&spell, "mine", "theirs", 2, 4);
    // Turns this client into the owner's, so the same call now shows the first text.
    game.kernel.view = 1;
    ShowMessageByPerspective(&spell, "mine", "theirs", 2, 4);
    ShowMessageByPerspective(&spell, nullptr, "theirs", 2, 4);

    auto& chat = game.ui.chat;
    // Five messages with a plain text, then one for each view. The two calls with a null text for
    // this client add nothing.
    ASSERT_EQ(chat.size(), 7u);
    EXPECT_EQ(chat[0].speaker, "Omen");
    // Colour 3 stands for the owner: the spell gives index 1, while a message without a spell gets
    // -1.
    EXPECT_EQ(chat[0].colourSpec, 1);
    EXPECT_EQ(chat[1].speaker, "");
    EXPECT_EQ(chat[1].colourSpec, -1);
    EXPECT_EQ(chat[2].colourSpec, 0);
    EXPECT_EQ(chat[2].flags, 8);
    EXPECT_EQ(chat[3].colourSpec, 1);
    EXPECT_EQ(chat[4].colourSpec, 1);
    EXPECT_EQ(chat[5].text, "theirs");
    EXPECT_EQ(chat[6].text, "mine");
}

TEST_F(PlayersTest, TurnAndBanner) {
    agent.turn = 7;
    EXPECT_EQ(GetCurrentTurn(), 7);
    EXPECT_EQ(FormatTurnBanner("%d/%s", 3, "x"), "---- Turn 3/x: ----");
    // The caller keeps the last turn announced. It starts at -1, so turn 7 is new once; the second
    // call finds 7 remembered and shows nothing.
    int remembered = -1;
    std::string banner;
    EXPECT_TRUE(TurnBannerOnce(&remembered, banner));
    EXPECT_EQ(banner, "---- Turn 7: ----");
    EXPECT_FALSE(TurnBannerOnce(&remembered, banner));
    EXPECT_FALSE(TurnBannerOnce(nullptr, banner));
    // Without an order agent there is no turn to ask for, hence -1.
    game.kernel.orderAgent = nullptr;
    EXPECT_EQ(GetCurrentTurn(), -1);
}

TEST_F(PlayersTest, ListsHandThenDeckAndSkips) {
    game.kernel.handCards = {1, 2};
    game.kernel.mainPile = {{11, 0}, {12, 0}, {13, 0}, {14, 0}};
    std::vector<int> out;
    // 257 is 1 for the hand plus 256 for the deck. Skipping one card drops 1, and the next three
    // are 2, 11 and 12.
    EXPECT_EQ(ListCards(out, 257, 3, 1), (std::vector<int>{2, 11, 12}));
    out.clear();
    // Skipping nine cards passes the end of a deck of four, which leaves the list empty.
    EXPECT_EQ(ListCards(out, 256, 2, 9), std::vector<int>{});
    out.clear();
    EXPECT_EQ(ListCards(out, 1, 5, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(TopCardOfDeck(), 11);

    // Two names asked for three, then the end marker; count 0 lists nothing.
    std::string text;
    // The cards have empty names here, so the separators alone show how many were listed.
    EXPECT_EQ(DescribeHandOrDeck(text, 4, 1, 3, 0), "Your hand: , , (End of hand).");
    EXPECT_EQ(DescribeHandOrDeck(text, 8, 257, 0, 0), "Opponent's deck: .");
    // Four cards asked for and four present: the end is not overrun, so no end marker appears.
    EXPECT_EQ(DescribeHandOrDeck(text, 8, 256, 4, 0), "Opponent's deck: , , , .");
}

TEST_F(PlayersTest, DeckChangesOnlyForTheLocalPlayer) {
    game.kernel.mainPile = {{11, 0}, {12, 0}};
    // Two separate refusals: a player who is not local, and card number 0.
    EXPECT_FALSE(PutCardOnTopOfDeck(Player(1), 5, 1));
    EXPECT_FALSE(PutCardOnTopOfDeck(Player(0), 0, 1));
    EXPECT_TRUE(PutCardOnTopOfDeck(Player(0), 5, 1));
    EXPECT_EQ(game.kernel.topPile.size(), 1u);
    // A gift goes to the end of the pile drawn first, never behind the deck.
    EXPECT_FALSE(AddCardToOwnDeck(Player(1), 7, 14));
    EXPECT_FALSE(AddCardToOwnDeck(Player(0), 0, 14));
    // Lands behind card 5 in the top pile, which now holds two cards, while the main pile keeps
    // its own two.
    EXPECT_TRUE(AddCardToOwnDeck(Player(0), 7, 14));
    ASSERT_EQ(game.kernel.topPile.size(), 2u);
    EXPECT_EQ(game.kernel.topPile.back().card, 7);
    EXPECT_EQ(game.kernel.mainPile.size(), 2u);
    EXPECT_EQ(AddCardToHand(Player(1), 5, 1), nullptr);
    EXPECT_EQ(DiscardHand(Player(1)), 0);
    EXPECT_EQ(Draws(), 0);
}

// The position is drawn on every client, one draw each, before the
// local-player test, so the peers' randomizers never part.
TEST_F(PlayersTest, InsertAtRandomDrawsOnceOnEveryClient) {
    game.kernel.mainPile = {{11, 0}, {12, 0}, {13, 0}};
    EXPECT_FALSE(InsertCardInDeckAtRandom(Player(1), 5, 1));
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(game.kernel.DeckCount(), 3);
    // Discards one prediction to match the draw just made for player 1, so that the next one is in
    // step again.
    Predict(4);

    const int at = Predict(4); // over 0..count
    EXPECT_TRUE(InsertCardInDeckAtRandom(Player(0), 5, 1));
    // Three cards leave four places: 0 puts the card on top, 3 behind the last one.
    EXPECT_EQ(game.kernel.mainPile[static_cast<std::size_t>(at)].card, 5);
    EXPECT_EQ(Draws(), 2);

    game.kernel.mainPile.clear();
    EXPECT_TRUE(InsertCardInDeckAtRandom(Player(0), 6, 1));
    EXPECT_FALSE(InsertCardInDeckAtRandom(Player(0), 0, 1));
    // The empty deck has a single place and card 0 is refused, yet each call still drew once: 2 +
    // 2 = 4.
    EXPECT_EQ(Draws(), 4);
    EXPECT_EQ(game.kernel.mainPile.front().card, 6);
}

TEST_F(PlayersTest, ScopedEnchantFlagClearRestores) {
    NamedSpell spell(Player(0), "x");
    spell.SetEnchantFlag(true);
    {
        // Clears the flag for the length of the block; its destructor brings back the earlier
        // value, true.
        ScopedEnchantFlagClear clear(&spell);
        EXPECT_FALSE(spell.GetEnchantFlag());
    }
    EXPECT_TRUE(spell.GetEnchantFlag());
    // A null spell must pass through both constructor and destructor.
    ScopedEnchantFlagClear none(nullptr);
}

TEST_F(PlayersTest, BattleTimerPauseOnlyResumesATimerThatRan) {
    // No timer running: a pause stops nothing and restarts nothing.
    { SBattleTimerPause pause; }
    // The stop is sent even with no timer running; it is the start that depends on what the pause
    // found.
    EXPECT_EQ(game.ui.Count("StopBattleTimer"), 1);
    EXPECT_EQ(game.ui.Count("StartBattleTimer"), 0);

    // The rules tested here just need a battle pointer that is not null. No CBattle lies behind
    // it, so nothing on this path may look inside.
    game.kernel.battle = reinterpret_cast<CBattle*>(&playerTags[3]);
    ASSERT_TRUE(ResumeBattleTimer());
    ASSERT_TRUE(game.ui.battleTimerRunning);
    {
        SBattleTimerPause outer;
        EXPECT_FALSE(game.ui.battleTimerRunning);
        {
            // The inner pause finds the timer stopped: it must not restart
            // it while the outer pause holds.
            SBattleTimerPause inner;
        }
        EXPECT_FALSE(game.ui.battleTimerRunning);
        // The one start so far is the ResumeBattleTimer call above; the inner pause added none.
        EXPECT_EQ(game.ui.Count("StartBattleTimer"), 1);
    }
    EXPECT_TRUE(game.ui.battleTimerRunning);
    EXPECT_EQ(game.ui.Count("StartBattleTimer"), 2);

    // In exclusive mode the timer is not resumed, although a battle is still set, as the last
    // check confirms.
    game.kernel.exclusive = true;
    EXPECT_FALSE(ResumeBattleTimer());
    EXPECT_FALSE(IsNoBattleRunning());
}

} // namespace
} // namespace qvtest
