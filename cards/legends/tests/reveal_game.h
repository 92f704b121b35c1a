#pragma once
// Both clients of a game in which red's Al Hakim reveals hands: red's client
// knows red's hand and deck, blue's client blue's, and card names are
// "C<number>" for the texts.
#include <initializer_list>
#include <string>

#include "carddata/deck.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "testsupport/card_clients.h"

namespace legendtest {

// Card names "C<number>" for the texts, for a test's life.
class ScopedCardNames {
public:
    ScopedCardNames() : m_previous(SpellCatalogue::GetProvider()) {
        SpellCatalogue::SetProvider(&m_provider);
    }
    ~ScopedCardNames() { SpellCatalogue::SetProvider(m_previous); }

private:
    static const CSpellCost& Cost(int) {
        static const CSpellCost empty;
        return empty;
    }
    static std::string Name(int number) { return "C" + std::to_string(number); }
    static std::string Text(int, int) { return {}; }
    static void Used(int) {}
    static int Equivalent(int) { return 0; }
    SpellCatalogue::SProvider m_provider{&Cost, &Name, &Text, &Used, &Equivalent};
    const SpellCatalogue::SProvider* m_previous;
};

struct RevealGame : qvtest::CardClients {
    using CardGame = qvtest::CardGame;

    RevealGame() {
        for (int side : {0, 1}) {
            CardGame& g = Client(side);
            SGameSentry scope(g.context);
            g.kernel.SetDeck(&decks[side]);
        }
    }
    ~RevealGame() override {
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            Client(side).kernel.SetDeck(nullptr);
        }
    }
    // The side's hand and deck: card numbers from `first`.
    void Cards(int side, int hand, int deck, int first) {
        CardGame& g = Client(side);
        SGameSentry scope(g.context);
        CPlayer* owner = side == 0 ? g.Red() : g.Blue();
        for (int i = 0; i < hand; ++i)
            ASSERT_TRUE(g.kernel.DrawIntoHand(owner, kCards[first + i], 0));
        for (int i = 0; i < deck; ++i) decks[side].PutAtBottom(kCards[first + hand + i], 0);
    }
    // Al Hakim for red, cast on both clients.
    void CastAlHakim() {
        Each([](CardGame& g) {
            ASSERT_TRUE(g.CastOn(415, g.Red(), g.Group(g.Red(), 3, 3, 1)));
            g.ui.chat.clear();
        });
    }
    static CSpell* Hero(CardGame& g) {
        CGroup* group = g.At(3, 3)->GetGroup();
        for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
            if (CSpell* hero = c->FindSpell(4163)) return hero;
        return nullptr;
    }
    void Commence() {
        Each([](CardGame& g) {
            CSpell* hero = Hero(g);
            ASSERT_TRUE(hero);
            hero->OnCommencePhase();
        });
    }
    static std::string Names(std::initializer_list<int> cards) {
        std::string out;
        for (int card : cards) out += (out.empty() ? "C" : ", C") + std::to_string(card);
        return out;
    }

    static constexpr int kCards[] = {154, 47,  118, 18, 306, 301, 28,
                                     300, 214, 64,  90, 318, 110, 22};
    ScopedCardNames names;
    CDeck decks[2];
};

} // namespace legendtest
