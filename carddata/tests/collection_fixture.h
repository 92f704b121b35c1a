#pragma once
// A small catalogue for the collection and deck tests, entered into the
// process-wide card table: twenty cards per house, a revision pair and a
// card of a switched-off set.
#include <gtest/gtest.h>

#include <string>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/tests/request_fixture.h"
#include "model/vocabulary.h"

namespace qvcarddatatest {

// Card k (0..19) of house h (1..12): 10 + 20 * (h - 1) + k.
inline int CardOf(int house, int k) {
    return 10 + 20 * (house - 1) + k;
}

inline void PutCard(int number, int house, int first, int second, int equiv = 0) {
    CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(number);
    e.record.number = number;
    e.record.equiv = equiv;
    e.record.name = "Card " + std::to_string(number);
    e.cost.Set(house, first, second, 0);
}

// Card 22 (house 1) and its revision 615; 1050 lies in the switched-off set.
inline constexpr int kBase = 22;
inline constexpr int kRevision = 615;
inline constexpr int kOffSet = 1050;

inline void FillCatalogue() {
    static const bool done = [] {
        ResetCardSetSwitches();
        for (int h = 1; h <= 12; ++h)
            for (int k = 0; k < 20; ++k) PutCard(CardOf(h, k), h, 1 + k % 3, k % 2);
        PutCard(kRevision, 1, 1, 0, kBase);
        PutCard(kOffSet, 6, 1, 1);
        return true;
    }();
    (void)done;
}

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestHome();
        FillCatalogue();
    }
};

// "n1 n2 ..." of ListedNumbers.
inline std::string Listed(const CCardCollection& c) {
    std::string out;
    for (int n : c.ListedNumbers()) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

} // namespace qvcarddatatest
