#pragma once
// Pieces the Life tests share: a client's local deck for a test's life, and
// the chat lines a client showed since the last look.
#include <functional>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "testsupport/card_game.h"

namespace gildmoor {

// The game's local deck, filled top first; taken off the kernel at the end
// (declare it after the game).
class ScopedLocalDeck {
public:
    ScopedLocalDeck(qvtest::CardGame& game, const std::vector<int>& cards) : m_game(game) {
        SGameSentry scope(game.context);
        game.kernel.SetDeck(&deck);
        for (int card : cards) deck.PutAtBottom(card, 3);
    }
    ~ScopedLocalDeck() {
        SGameSentry scope(m_game.context);
        m_game.kernel.SetDeck(nullptr);
    }
    ScopedLocalDeck(const ScopedLocalDeck&) = delete;
    ScopedLocalDeck& operator=(const ScopedLocalDeck&) = delete;
    std::vector<int> Cards() const {
        std::vector<int> cards;
        deck.Peek(cards, 100);
        return cards;
    }
    CDeck deck;

private:
    qvtest::CardGame& m_game;
};

// The client's chat lines since the last call, "text @flags" (or
// "text @colour/flags" with a namer of colours); the record is cleared.
inline std::vector<std::string> TakeChat(qvtest::CardGame& game,
                                         const std::function<std::string(int)>& colour = {}) {
    std::vector<std::string> out;
    for (const auto& line : game.ui.chat)
        out.push_back(line.text + " @" + (colour ? colour(line.colourSpec) + "/" : "") +
                      std::to_string(line.flags));
    game.ui.chat.clear();
    return out;
}

} // namespace gildmoor
