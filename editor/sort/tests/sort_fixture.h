#pragma once
// A few cards entered into the process-wide card table for the sort and
// filter tests, and helpers that turn entries into name lists.
#include <string>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "spells/spell_cost.h"

namespace qvsorttest {

struct SCard {
    int number;
    const char* name;
    int house; // 0: houseless, with `order` copies of Order mana
    int first; // house spheres' counts
    int second;
    int order; // raw Order count for houseless cards
    int rarity;
    int set; // informative: the set the number lies in
};

// Totals: Bravo 0, Delta 1, alpha 2, Golf 2, Charlie 3, Echo 5, Hotel 4.
inline const std::vector<SCard>& Cards() {
    static const std::vector<SCard> cards{
        {11, "Delta", 3, 1, 0, 0, 0, 0},   {12, "alpha", 0, 0, 0, 2, 1, 0},
        {13, "Charlie", 3, 2, 1, 0, 2, 0}, {14, "Bravo", 2, 0, 0, 0, 6, 0},
        {15, "Echo", 1, 3, 2, 0, 3, 0},    {430, "Golf", 4, 1, 1, 0, 0, 1},
        {520, "Hotel", 8, 2, 2, 0, 4, 2},
    };
    return cards;
}

inline void FillCards() {
    static const bool done = [] {
        for (const SCard& c : Cards()) {
            CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(c.number);
            e.record.number = c.number;
            e.record.name = c.name;
            e.cost.Set(c.house, c.first, c.second, c.rarity);
            if (c.house == 0) e.cost.SetCount(1, c.order);
        }
        return true;
    }();
    (void)done;
}

// One entry per fixture card, in fixture order.
inline std::vector<CollectionEntry> FixtureEntries() {
    FillCards();
    std::vector<CollectionEntry> out;
    for (const SCard& c : Cards()) {
        CollectionEntry e;
        e.number = c.number;
        e.copies = 1;
        out.push_back(e);
    }
    return out;
}

inline std::vector<const CollectionEntry*> Pointers(const std::vector<CollectionEntry>& entries) {
    std::vector<const CollectionEntry*> out;
    for (const auto& e : entries) out.push_back(&e);
    return out;
}

inline std::string Names(const std::vector<const CollectionEntry*>& entries) {
    std::string out;
    for (const CollectionEntry* e : entries)
        out += (out.empty() ? "" : " ") + e->Card().record.name;
    return out;
}

} // namespace qvsorttest
