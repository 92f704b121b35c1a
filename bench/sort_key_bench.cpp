/*
 * Measures sorting and filtering a collection with one entry for each number from 4 to 1096. The
 * entries are built once and shared, and the benchmarks work on vectors of pointers to them. Each
 * pass copies the prepared pointers, then sorts or filters the copy with a key put together from
 * small leaf conditions, or with no key at all.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "editor/sort/sort_model.h"

namespace {

// One entry per catalogue number, each card given a house, a cost and a
// name unless the table already knows it.
const std::vector<CollectionEntry>& AllEntries() {
    // Built on the first call and never changed afterwards, so the pointers the benchmarks take
    // into this vector stay valid.
    static const std::vector<CollectionEntry> entries = [] {
        std::vector<CollectionEntry> v;
        for (int n = 4; n <= 1096; ++n) {
            CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(n);
            if (e.record.number == 0) {
                e.record.number = n;
                // Scatters the names against the numbers: card 4 becomes "Card 1072" and card 5
                // "Card 247". The range holds 1093 numbers and 1093 is prime, so no two generated
                // names are equal.
                e.record.name = "Card " + std::to_string((n * 7919) % 1093);
                e.cost.Set(1 + n % 12, 1 + n % 3, n % 2, n % 7);
            }
            CollectionEntry entry;
            entry.number = n;
            entry.copies = 1 + n % 4;
            v.push_back(entry);
        }
        return v;
    }();
    return entries;
}

std::unique_ptr<ISortEval> Leaf(bool negate, int field, int op, int value) {
    return std::make_unique<CSortLeaf>(negate ? 1 : 0, MakeSortField(field), MakeSortOp(op), value);
}

// House rising, then total falling, then name.
std::unique_ptr<ISortEval> HouseThenTotalKey() {
    // Only house and total get a leaf; the name has none, so ordering by it is left to the sort
    // itself.
    auto seq = MakeSortList(1);
    seq->Append(Leaf(false, 4, 1, 0));
    seq->Append(Leaf(false, 7, 2, 0));
    return seq;
}

void BM_SortCollectionByKey(benchmark::State& state) {
    const auto& all = AllEntries();
    auto key = HouseThenTotalKey();
    std::vector<const CollectionEntry*> base;
    for (const auto& e : all) base.push_back(&e);
    // The entries were built in rising number order, so this starts the sort from falling numbers.
    std::reverse(base.begin(), base.end());
    for (auto _ : state) {
        // A fresh copy per pass, since otherwise every pass after the first would sort input
        // already in order. The copying is part of the measured time.
        auto v = base;
        SortCollectionEntries(v, key.get());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(base.size()));
}
BENCHMARK(BM_SortCollectionByKey);

void BM_SortCollectionByName(benchmark::State& state) {
    const auto& all = AllEntries();
    std::vector<const CollectionEntry*> base;
    for (const auto& e : all) base.push_back(&e);
    std::reverse(base.begin(), base.end());
    for (auto _ : state) {
        auto v = base;
        SortCollectionEntries(v, nullptr);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(base.size()));
}
BENCHMARK(BM_SortCollectionByName);

void BM_FilterCollectionByKey(benchmark::State& state) {
    const auto& all = AllEntries();
    // Not house 3 and total below 3.
    auto filter = MakeSortList(2);
    filter->Append(Leaf(true, 4, 0, 3));
    filter->Append(Leaf(false, 7, 1, 3));
    std::vector<const CollectionEntry*> base;
    for (const auto& e : all) base.push_back(&e);
    for (auto _ : state) {
        // Filtering works on a copy so that each pass starts again from the full list.
        auto v = base;
        FilterCollectionEntries(v, filter.get());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(base.size()));
}
BENCHMARK(BM_FilterCollectionByKey);

} // namespace
