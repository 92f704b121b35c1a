#pragma once
// The local player's deck in a game: a top pile over a main pile of
// (card, house) entries. Draws take the top pile's front first; position 0
// is the next card drawn. Every load writes the deck's text form to the game
// record; only the main pile is shuffled, on the player's own machine.
//
// Text form: CDeck {Body 0:{ } 3:{ 17 17 23 }}
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "interfaces/kernel_types.h" // SDeckEntry, IDeckTest

class CCardCollection;

// Where a loaded deck's text goes: the game record's DECK line. The kernel
// installs one that writes the record with the chat session key.
using DeckRecordWriter = std::function<void(const std::string& deckText)>;
// The process-wide writer, for decks without their own; answers the previous.
DeckRecordWriter SetDefaultDeckRecordWriter(DeckRecordWriter writer);

// The deck shuffle's own generator, apart from the game's shared randomizer
// (each player's deck is shuffled on that player's machine alone): the C
// run-time generator's sequence, 0..0x7FFF. Seeded from the clock unless
// the program seeds it.
void SeedDeckShuffle(std::uint32_t seed);
int DeckShuffleRand();

class CDeck {
public:
    // House 14 in PutOnTop and PutAtBottom stands for the deck's own house.
    static constexpr int kDeckHouse = 14;

    void AssignCollection(const CCardCollection& collection, bool shuffle);
    // Reads the text form (its house wins over `house`). A text that does
    // not read is refused (logged) and leaves the deck as it was.
    bool AssignText(int house, const std::string& text, bool shuffle);

    SDeckEntry Draw();
    void PutOnTop(int card, int house);
    void PutAtBottom(int card, int house);
    void InsertAt(int position, int card, int house);
    SDeckEntry CardAt(int position) const;
    // Appends the cards of positions 0, 1 ... until `list` holds n; answers its size.
    int Peek(std::vector<int>& list, int n) const;
    // A position 0..Count() from the game's shared randomizer. It always
    // draws once, so that both players draw alike whatever their decks hold.
    int RandomPosition() const;
    // Puts the top pile onto the main pile, reversed; answers how many.
    int ReturnTopPile();
    // The cards that pass the test first, each group in its order.
    void Partition(const IDeckTest& test);

    int House() const { return m_house; }
    int Count() const { return static_cast<int>(m_top.size() + m_main.size()); }
    const std::deque<SDeckEntry>& TopPile() const { return m_top; }
    const std::deque<SDeckEntry>& MainPile() const { return m_main; }

    std::string Text() const;
    void Write(std::ostream& out) const;
    // False (stream failed, deck unchanged) for malformed text or an unknown house.
    bool Read(std::istream& in);

    void SetRecordWriter(DeckRecordWriter writer) { m_writer = std::move(writer); }

private:
    void FinishLoad(bool shuffle);
    void Shuffle();

    int m_house = 0;
    std::deque<SDeckEntry> m_top;
    std::deque<SDeckEntry> m_main;
    DeckRecordWriter m_writer;
};

// Lets the player choose a deck file (or build one) from the collection,
// three tries, then builds one for the collection's dominant house. On
// success the deck holds it, shuffled, `deckText` the chosen collection's
// text form, and the answer has bit 1 (9 for an automatic build); 16 when
// no deck could be had.
int ChooseOrBuildDeck(void* parent, const std::string& player, CCardCollection& collection,
                      CDeck& deck, std::string& deckText, const std::string& title);
