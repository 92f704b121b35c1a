// Both clients of one game cast the same Mind cards and play on: after the
// cast and every turn their summaries, shared draws and trace lines are
// equal, and a card that one client alone keeps changes nothing shared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "carddata/deck.h"
#include "cards/frostvale/tests/traced_clients.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/fake_agents.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;

// The table that PoolCatalogueScope installs for the Bestiary and Narh'u'ha tests. With these
// three cards as the whole pool, what a card draw can yield is known beforehand.
std::vector<CardPoolEntry> PoolCards() {
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}, {293, 3, 3, 0, 3, 1}};
}

// Gives each client a deck of its own, so that a card which lands on one client alone can be told
// apart from state that both must share.
struct FrostvaleMindLockstep : frostvale::TracedClients {
    FrostvaleMindLockstep() {
        red.kernel.SetDeck(&decks[0]);
        blue.kernel.SetDeck(&decks[1]);
    }
    ~FrostvaleMindLockstep() override {
        // The decks belong to this struct while the clients come from the base, so the decks are
        // destroyed first. Clearing the pointers here keeps the kernels from holding decks that
        // are gone.
        red.kernel.SetDeck(nullptr);
        blue.kernel.SetDeck(nullptr);
    }
    // The summary, and every creature's hit points and spells of this house.
    std::string State(CardGame& g) override {
        // Extends the base summary, so a difference in one creature's hit points or spells fails
        // the comparison too. A creature with 5 hit points that carries 890 adds " 5 890" to the
        // line of its square. Creatures are written in Walk order, so a different order within a
        // group counts as a difference as well.
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* s = g.At(x, y);
                // The loops ask for all 144 coordinates, so a missing square and a square without
                // a group both have to be passed over here.
                if (!s || !s->GetGroup()) continue;
                text += "\n" + std::to_string(x) + "," + std::to_string(y) + " p" +
                        std::to_string(GetPlayerIndex(s->GetGroup()->GetController())) + ":";
                for (QVCreature* c : s->GetGroup()->Walk()) {
                    text += " " + std::to_string(c->GetHitPoints());
                    for (int n : {887, 889, 890, 4325, 4261})
                        if (c->FindSpell(n)) text += " " + std::to_string(n);
                }
            }
        return text;
    }
    static void Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        // The square takes ownership of the town. The factory in the next line is asked of the
        // square, so this has to come first.
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->AddNovices(8, 1, false);
    }
    // Index 0 is red's deck and index 1 is blue's, the same numbering as the sides passed to
    // Train.
    CDeck decks[2];
};

TEST_F(FrostvaleMindLockstep, BestiariesOfBothPlayersDrawAlikeAndStockOnlyTheirTrainersDeck) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    Both("setup", [](CardGame& g) {
        Town(g, 2, 2, g.Red());
        Town(g, 7, 7, g.Blue());
        ASSERT_TRUE(g.CastOn(885, g.Red(), SpellBoard::AsTarget(g.At(2, 2))));
        ASSERT_TRUE(g.CastOn(885, g.Blue(), SpellBoard::AsTarget(g.At(7, 7))));
    });
    for (int turn = 0; turn < 2; ++turn) {
        Train(0, {2, 2}, 2);
        // Blue's order differs from red's, so the clients cannot agree merely because both sides
        // did the same thing.
        Train(1, {7, 7}, 1, 0x2000);
        TracedTurns(1);
    }
    // Each trainer's deck, on his own client: one card a turn.
    EXPECT_EQ(decks[0].Count(), 2);
    EXPECT_EQ(decks[1].Count(), 2);
    // Two turns ran in the loop and four run here, six in all. That is the whole span of a
    // Bestiary, so neither town square may still carry one.
    TracedTurns(4);
    Each([](CardGame& g) {
        EXPECT_FALSE(g.At(2, 2)->FindSpell(885));
        EXPECT_FALSE(g.At(7, 7)->FindSpell(885));
    });
}

// The cast and the refusal run on both clients, but red is the caster of the refused spell, so
// only red's deck may gain a card.
TEST_F(FrostvaleMindLockstep, NarhuhaRefusesASpellAndCompensatesOnlyTheCastersClient) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    Both("Narh'u'ha", [](CardGame& g) { ASSERT_TRUE(g.CastOn(891, g.Blue(), &g.world)); });
    TracedTurns(1);
    Both("refused", [](CardGame& g) {
        // The square is picked during the cast, so the archer is looked for among the neutral
        // groups by the spell 4325 that he carries.
        QVCreature* archer = nullptr;
        for (CGroup* group : g.Neutral()->GetGroups())
            if (group->GetSquare() && group->GetFirstCreature() &&
                group->GetFirstCreature()->FindSpell(4325))
                archer = group->GetFirstCreature();
        ASSERT_TRUE(archer);
        SpellRef carapace(CreateSpell(293, g.Red()));
        CSpellCost cost;
        // The compensation is a card of the refused spell's total cost, so the cost is set
        // explicitly to match the pool's 293.
        cost.Set(10, 2, 1);
        carapace->SetCost(cost);
        // The cast is unchecked and relies on 293 being a creature spell. The target must be set
        // before Cast, which is given nothing but the spell.
        static_cast<QVCreatureSpell*>(carapace.get())->SetCreature(archer);
        EXPECT_FALSE(g.Cast(carapace.get()));
    });
    EXPECT_EQ(decks[0].Count(), 1) << "the caster's own client";
    EXPECT_EQ(decks[1].Count(), 0);
    // The decks now differ by one card. Playing on shows that this difference does not reach the
    // shared draws or the summaries.
    TracedTurns(2);
}

TEST_F(FrostvaleMindLockstep, ForesightStrikesAlikeAtTheStartOfARealBattle) {
    Both("setup", [](CardGame& g) {
        CGroup* archers = g.Group(g.Red(), 4, 4, 0, 3);
        ASSERT_TRUE(g.CastOn(890, g.Red(), archers));
        CGroup* attackers = g.Group(g.Blue(), 4, 5, 4);
        // Blue moves onto the square that red's archers hold, so the battle arises from the turns
        // themselves and no combat hook is called by hand.
        CompleteGroupMoveTo(attackers, g.At(4, 4));
    });
    EXPECT_GT(TracedTurns(2), 0);
}

TEST_F(FrostvaleMindLockstep, ChtaiExchangeDrawsTheSameCandidateOnBothClients) {
    Both("Ch'tai Exchange", [](CardGame& g) {
        // Blue's and the neutral groups below offer several candidates, so the clients agree only
        // if both make the same draw.
        CGroup* own = g.Group(g.Red(), 2, 2, 2);
        g.Group(g.Blue(), 6, 6, 2, 1, 4);
        g.Group(g.Blue(), 7, 3, 1, 1, 8);
        g.Group(g.Neutral(), 4, 7, 2, 0, 16);
        ASSERT_TRUE(g.CastOn(887, g.Red(), own->GetFirstCreature()));
        // The first creature is read again because the one that was given away has left the group.
        // The other groups were made with 4, 8 and 16, so a house bit other than 1 means that one
        // of their recruits is here.
        EXPECT_NE(own->GetFirstCreature()->GetHouseBit(), 1) << "a recruit came over";
    });
    TracedTurns(2);
}

TEST_F(FrostvaleMindLockstep, FarseeingIsComputedOnTheOpponentsClientAlone) {
    Both("setup", [](CardGame& g) {
        // Blue gets towns of spheres 8 and 1, and red one of sphere 8. Red's town would distort
        // the line if the income of the wrong player were counted. Only the first element names
        // std::tuple, which fixes the type of the others.
        for (auto [x, owner, sphere] :
             {std::tuple{2, g.Blue(), 8}, {4, g.Blue(), 1}, {6, g.Red(), 8}}) {
            CSquare* square = g.At(x, 2);
            square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
            square->GetFactory()->SetManaSphere(sphere);
        }
    });
    Both("Farseeing", [](CardGame& g) {
        // Lines left from the setup would upset the count of exactly one line below.
        g.ui.chat.clear();
        ASSERT_TRUE(g.CastOn(888, g.Red(), &g.world));
    });
    EXPECT_TRUE(red.ui.chat.empty()) << "nothing on the caster's client";
    ASSERT_EQ(blue.ui.chat.size(), 1u);
    const qvtest::ChatLine& line = blue.ui.chat.back();
    EXPECT_EQ(line.flags, 8) << "sent to the caster, not shown here";
    // The income is read here directly, outside Both, so blue's context has to be entered by hand.
    SGameSentry scope(blue.context);
    auto* own = static_cast<CGamePlayer*>(blue.Blue());
    // Rebuilds the line from blue's own income, in sphere order from 1 to 32. Entries are joined
    // by a comma and the last one closes with a full stop, as in "0 Order, 0 Strife, " and so on
    // to " World."
    std::string expected;
    for (int sphere : {1, 2, 4, 8, 16, 32})
        expected += std::to_string(own->ManaIncome(sphere)) + " " + ManaName(sphere) +
                    (sphere == 32 ? "." : ", ");
    EXPECT_EQ(line.text, expected);
    EXPECT_EQ(line.text.find("0 Order, "), std::string::npos) << "blue's Order town counts";
    EXPECT_NE(line.text.find(" World."), std::string::npos);
    Turns(1);
}

// The line on its way: the opponent's chat agent sends it, and the caster's
// agent receives it as the opponent's plain chat line.
TEST_F(FrostvaleMindLockstep, TheCastersClientShowsTheOpponentsFarseeingLine) {
    const char* nick[2] = {"red", "blue"};
    CGameLoopback link{nick[0], nick[1]};
    CChatLoopback chat{link};
    // The agents are declared after the owners and the link they refer to, so they are destroyed
    // before them.
    qvtest::FakeChatAgent owner[2];
    std::unique_ptr<CMageChatAgent> agent[2];
    for (int side : {0, 1}) {
        link.SetContext(side, &Client(side).context);
        chat.SetContext(side, &Client(side).context);
        owner[side].localRed = side == 0;
        owner[side].loginName = nick[side];
        owner[side].opponentName = nick[1 - side];
        agent[side] = std::make_unique<CMageChatAgent>(owner[side], &link.Endpoint(side));
    }
    Both("Farseeing", [](CardGame& g) { ASSERT_TRUE(g.CastOn(888, g.Red(), &g.world)); });
    // Stands in for the client's own sending: only lines that carry flag 8 are passed on to the
    // agent of the side that produced them.
    for (int side : {0, 1})
        for (const qvtest::ChatLine& line : Client(side).ui.chat)
            if (line.flags & 8) agent[side]->SendChat(nick[side], line.text, line.flags);
    // Delivery is driven by hand, so the received lines can be checked only after both pumps have
    // run.
    chat.Pump();
    link.Pump();
    ASSERT_EQ(owner[0].lines.size(), 1u);
    // A search that may match only at position 0 is a prefix test. This test builds no towns, so
    // the line opens with zeros.
    EXPECT_EQ(owner[0].lines[0].text.rfind("0 Order, 0 Strife, ", 0), 0u) << owner[0].lines[0].text;
    EXPECT_TRUE(owner[0].lines[0].flags & kChatShow);
    // The low two bits of the flags carry the colour, and 2 stands for blue.
    EXPECT_EQ(owner[0].lines[0].flags & 3, 2) << "blue's colour";
    EXPECT_TRUE(owner[1].lines.empty());
}

} // namespace
