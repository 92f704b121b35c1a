// Any bytes as a deck file under each layout (the first byte picks the
// schema and the activity the collection had, and its top bit the deck
// tools' file path as well), then the store-and-reload check: a deck that
// loaded and was stored loads again with the same cards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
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

// The deck tools' file path: a file that does not read whole leaves the
// deck as it was (empty here); one that does is stored as a file and reads
// back with the same cards.
void CheckDeckFiles(const std::vector<std::uint8_t>& bytes, int schema, char activity) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "qvfuzz-deck-XXXXXX").string();
    if (!mkdtemp(folder.data())) return;
    const std::string first = folder + "/first.dck", second = folder + "/second.dck";
    {
        std::ofstream out(first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    bool ok = true;
    CCardCollection deck;
    deck.SetActivity(activity);
    if (!LoadDeckFile(deck, first, schema)) {
        ok = deck.Entries().empty();
    } else if (StoreDeckFile(deck, second, schema)) {
        CCardCollection again;
        again.SetActivity(activity);
        std::map<int, int> allotted;
        for (const auto& [number, entry] : deck.Entries())
            if (entry.allotted != 0) allotted[number] = entry.allotted;
        ok = LoadDeckFile(again, second, schema) &&
             Cards(again) == (deck.Activity().KindLetter() == 'P' ? Cards(deck) : allotted);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const int kSchemas[] = {-1, 0, 10, 21, 30};
    static const char kActivities[] = {'B', 'O', 'P'};
    const int schema = kSchemas[data[0] % 5];
    const char activity = kActivities[(data[0] / 5) % 3];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 0x80) CheckDeckFiles(bytes, schema, activity);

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
