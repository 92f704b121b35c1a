/*
 * Keeps a deck as a top pile and a main pile, where cards are drawn from the main pile only once
 * the top pile is empty, and positions count through the top pile into the main one. A deck is
 * filled from a collection or from its text form; both ways end in FinishLoad, which shuffles if
 * asked and then hands the deck's text to a record writer. Write and Read are the two halves of
 * that text form. ChooseOrBuildDeck lets the player pick a deck, builds one when that fails, and
 * fills the CDeck from it. The default writer and the shuffle generator are shared by every deck.
 */
#include "carddata/deck.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <istream>
#include <sstream>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "foundation/squawk.h"
#include "interfaces/game_context.h"
#include "model/vocabulary.h"

namespace {

DeckRecordWriter& DefaultWriter() {
    static DeckRecordWriter writer;
    return writer;
}

// One generator serves all decks, so a repeatable order needs both the same seed and the same
// sequence of shuffles since seeding.
struct ShuffleState {
    bool seeded = false;
    std::uint32_t state = 1;
};

ShuffleState& Shuffler() {
    static ShuffleState s;
    return s;
}

void WritePile(std::ostream& out, const std::deque<SDeckEntry>& pile) {
    out << pile.size() << ":{ ";
    for (const SDeckEntry& e : pile) {
        WriteCardIdWithHouse(out, e.card, e.house);
        out << ' ';
    }
    out << '}';
}

bool ReadPile(std::istream& in, std::deque<SDeckEntry>& pile) {
    std::vector<std::pair<int, int>> cards;
    // The list is read in full before the pile is cleared, so a failed read leaves the pile as it
    // was.
    if (!ReadCardList(in, cards)) return false;
    pile.clear();
    for (const auto& [card, house] : cards) pile.push_back({card, house});
    return true;
}

} // namespace

// Answers the writer it replaces, so that a caller can put it back later.
DeckRecordWriter SetDefaultDeckRecordWriter(DeckRecordWriter writer) {
    DeckRecordWriter previous = std::move(DefaultWriter());
    DefaultWriter() = std::move(writer);
    return previous;
}

void SeedDeckShuffle(std::uint32_t seed) {
    Shuffler() = {true, seed};
}

// A linear congruential generator, seeded from the clock on first use unless SeedDeckShuffle came
// before. The unsigned state wraps on overflow by design of the step, and bits 16 to 30 form the
// answer, 0..32767. Seed 1 gives state 2745024 and so 41.
int DeckShuffleRand() {
    ShuffleState& s = Shuffler();
    if (!s.seeded) {
        s.seeded = true;
        s.state =
            static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    s.state = s.state * 214013u + 2531011u;
    return static_cast<int>((s.state >> 16) & 0x7FFF);
}

// --- CDeck -----------------------------------------------------------------------

void CDeck::AssignCollection(const CCardCollection& collection, bool shuffle) {
    m_house = collection.House();
    m_top.clear();
    m_main.clear();
    for (int number : collection.ListedNumbers()) m_main.push_back({number, 0});
    FinishLoad(shuffle);
}

bool CDeck::AssignText(int house, const std::string& text, bool shuffle) {
    // The text is read into a separate deck, so refused text leaves this one unchanged. This
    // deck's own record writer also stays, as only the house and the piles are taken over.
    CDeck read;
    read.m_house = house;
    std::istringstream in(text);
    // Keeps number reading independent of the program's global locale.
    in.imbue(std::locale::classic());
    if (!read.Read(in)) {
        Log(2) << "CDeck: refused deck text \"" << text << "\"" << std::endl;
        return false;
    }
    m_house = read.m_house;
    m_top = std::move(read.m_top);
    m_main = std::move(read.m_main);
    FinishLoad(shuffle);
    return true;
}

void CDeck::FinishLoad(bool shuffle) {
    // Shuffling comes first so that the recorded text shows the order in which the cards will be
    // drawn. The deck's own writer goes before the default one, and with neither set no text is
    // built.
    if (shuffle) Shuffle();
    const DeckRecordWriter& writer = m_writer ? m_writer : DefaultWriter();
    if (writer) writer(Text());
}

// Swaps the k-th card with one of the first k, itself included, for k from 2 up. The remainder
// keeps j in 0..k-1, and a pile of 0 or 1 cards is left alone. The top pile keeps its order.
void CDeck::Shuffle() {
    const std::size_t n = m_main.size();
    for (std::size_t k = 2; k <= n; ++k) {
        const std::size_t j = static_cast<std::size_t>(DeckShuffleRand() & 0x7FFF) % k;
        std::swap(m_main[k - 1], m_main[j]);
    }
}

SDeckEntry CDeck::Draw() {
    std::deque<SDeckEntry>& pile = !m_top.empty() ? m_top : m_main;
    if (pile.empty()) return {};
    SDeckEntry e = pile.front();
    pile.pop_front();
    return e;
}

void CDeck::PutOnTop(int card, int house) {
    // Joins the end of the top pile while Draw takes from its front, so cards put here earlier are
    // drawn earlier.
    m_top.push_back({card, house == kDeckHouse ? m_house : house});
}

void CDeck::PutAtBottom(int card, int house) {
    m_main.push_back({card, house == kDeckHouse ? m_house : house});
}

// With 2 cards on top and 5 in the main pile, position 1 goes into the top pile, 2 becomes the
// front of the main pile, and 20 is cut to the main pile's end. A negative position counts as 0.
void CDeck::InsertAt(int position, int card, int house) {
    const SDeckEntry e{card, house};
    const int top = static_cast<int>(m_top.size());
    if (position < 0) position = 0;
    if (position < top) {
        m_top.insert(m_top.begin() + position, e);
        return;
    }
    const int at = std::min(position - top, static_cast<int>(m_main.size()));
    m_main.insert(m_main.begin() + at, e);
}

SDeckEntry CDeck::CardAt(int position) const {
    if (position < 0) return {};
    const auto p = static_cast<std::size_t>(position);
    if (p < m_top.size()) return m_top[p];
    if (p - m_top.size() < m_main.size()) return m_main[p - m_top.size()];
    return {};
}

// Cards already in the list count towards n: a list of 1 with n 3 gains at most 2, taken from the
// deck's front. An entry with card and house both 0 ends the walk.
int CDeck::Peek(std::vector<int>& list, int n) const {
    for (int position = 0; static_cast<int>(list.size()) < n; ++position) {
        const SDeckEntry e = CardAt(position);
        if (e.card == 0 && e.house == 0) break;
        list.push_back(e.card);
    }
    return static_cast<int>(list.size());
}

// Tagged apart from the other shared draws: the bound is this client's deck.
int CDeck::RandomPosition() const {
    QVRandomizer* random = GetSharedRandomizer();
    if (!random) return 0;
    const int count = std::min(Count(), static_cast<int>(QVRandomizer::kFirstUnadvanced) - 1);
    return static_cast<int>(random->Draw(static_cast<std::uint32_t>(count), "SRandomDeck"));
}

int CDeck::ReturnTopPile() {
    const int moved = static_cast<int>(m_top.size());
    // Pushing to the front one by one reverses the pile: top A, B before main C becomes B, A, C.
    for (const SDeckEntry& e : m_top) m_main.push_front(e);
    m_top.clear();
    return moved;
}

void CDeck::Partition(const IDeckTest& test) {
    Log(7) << "partition, before: " << Text() << std::endl;
    // The top pile goes back first so that the test covers the whole deck. The stable partition
    // then moves matching cards to the front, where they are drawn first, and keeps the order
    // within both groups.
    ReturnTopPile();
    std::stable_partition(m_main.begin(), m_main.end(),
                          [&](const SDeckEntry& e) { return test.Test(e.card, e.house); });
    Log(7) << "partition, after : " << Text() << std::endl;
}

void CDeck::Write(std::ostream& out) const {
    // The space after the house name matters even when the name is empty, since Read takes white
    // space directly after the brace as house 0. An empty deck of house 0 reads "CDeck { 0:{ } 0:{
    // }}".
    out << "CDeck {" << HouseName(m_house) << ' ';
    WritePile(out, m_top);
    out << ' ';
    WritePile(out, m_main);
    out << '}';
}

std::string CDeck::Text() const {
    std::ostringstream out;
    Write(out);
    return out.str();
}

bool CDeck::Read(std::istream& in) {
    // Failures set failbit, so callers that test only the stream notice them too. The deck's
    // members are assigned after the closing brace is found, so it stays unchanged until then.
    auto fail = [&] {
        in.setstate(std::ios::failbit);
        return false;
    };
    std::string word;
    char brace = 0;
    if (!(in >> word >> brace) || word != "CDeck" || brace != '{') return fail();
    // The house name follows the brace directly; house 0 has an empty name.
    int house = 0;
    if (!std::isspace(in.peek())) {
        std::string name;
        if (!(in >> name)) return fail();
        house = HouseIndexFromName(name);
        if (house < 1 || house > 12) {
            Log(2) << "CDeck: unknown house \"" << name << "\"" << std::endl;
            return fail();
        }
    }
    std::deque<SDeckEntry> top, main;
    char end = 0;
    if (!ReadPile(in, top) || !ReadPile(in, main) || !(in >> end) || end != '}') return fail();
    m_house = house;
    m_top = std::move(top);
    m_main = std::move(main);
    return true;
}

// --- Choosing the deck for a game ------------------------------------------------

int ChooseOrBuildDeck(void* parent, const std::string& player, CCardCollection& collection,
                      CDeck& deck, std::string& deckText, const std::string& title) {
    constexpr int kTries = 3;
    Log(6) << "COD(" << player << ")" << std::endl;
    // Starting with the cancel bit set lets the loop run its first attempt; a choice without that
    // bit ends it. The reminder appears before the second and third attempts only.
    int result = kCheckCancelled;
    CCardCollection working;
    for (int attempt = 1; attempt <= kTries && (result & kCheckCancelled); ++attempt) {
        if (attempt > 1) {
            KZ::SSquawkLogSentry(4, MB_OK) << "You must choose a deck, or click the\n\r \"Build Me "
                                              "a Deck\" button.  Try again!"
                                           << "\n\r[" << attempt << " of " << kTries << "]";
        }
        result = CheckOutFile(parent, player, collection, working, kCheckPlay, title);
    }
    if (result & kCheckCancelled) {
        Log(6) << "  COD: Building deck ..." << std::endl;
        if (!AutoBuildDominant(collection, working)) {
            KZ::SSquawkLogSentry(1, MB_OK)
                << "Not enough cards in collection to build a playable deck!";
            // Leaves before deck and deckText are touched, so both keep their former contents.
            return kCheckCancelled;
        }
        result = 9;
    }
    // A version-10 list holds an entry once per copy, and AssignCollection makes one card from
    // each listed number, so the switch must come before it. Version 30 is set again before the
    // text is taken.
    working.SetFormatVersion(10);
    Log(6) << "  COD: Assigning ..." << std::endl;
    deck.AssignCollection(working, true);
    working.SetFormatVersion(30);
    // The text comes from the chosen collection, not from the CDeck, so the shuffle does not show
    // in it.
    std::string text = working.Text();
    deckText.swap(text);
    return result;
}
