// Any bytes as a deck file under each layout (the first byte picks the
// schema and the activity the collection had), then the store-and-reload
// check: a deck that loaded and was stored loads again with the same cards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "carddata/card_collection.h"
#include "foundation/archive.h"

namespace {

std::map<int, int> Cards(const CCardCollection& c) {
    std::map<int, int> cards;
    for (const auto& [number, entry] : c.Entries())
        if (entry.copies != 0) cards[number] = entry.copies;
    return cards;
}

bool Load(CCardCollection& c, const std::vector<std::uint8_t>& bytes, int schema) {
    XQ::CArchive ar(bytes);
    ar.SetObjectSchema(schema);
    try {
        c.Serialize(ar);
    } catch (const XQ::CArchiveException&) {
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Store(CCardCollection& c, int schema) {
    XQ::CArchive ar;
    ar.SetObjectSchema(schema);
    c.Serialize(ar);
    return ar.Buffer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const int kSchemas[] = {-1, 0, 10, 21, 30};
    static const char kActivities[] = {'B', 'O', 'P'};
    const int schema = kSchemas[data[0] % 5];
    const char activity = kActivities[(data[0] / 5) % 3];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    CCardCollection deck;
    deck.SetActivity(activity);
    if (!Load(deck, bytes, schema)) return 0;
    deck.Total();
    deck.Text();
    deck.ListedNumbers();

    // A deck file holds each card's allotted copies: stored and loaded
    // again, the deck has those as its copies (the whole collection ("B")
    // too, though it loads them as copies of its own).
    std::map<int, int> allotted;
    for (const auto& [number, entry] : deck.Entries())
        if (entry.allotted != 0) allotted[number] = entry.allotted;
    const std::vector<std::uint8_t> stored = Store(deck, schema);
    CCardCollection again;
    again.SetActivity(activity);
    if (!Load(again, stored, schema)) std::abort();
    if (deck.Activity().KindLetter() != 'P' && Cards(again) != allotted) std::abort();
    if (deck.Activity().KindLetter() == 'P' && Cards(again) != Cards(deck)) std::abort();
    // A deck (not the whole collection, which loads no checkout) stores
    // the same bytes again.
    if (deck.Activity().KindLetter() != 'B' && Store(again, schema) != stored) std::abort();
    return 0;
}
