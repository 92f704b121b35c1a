#include <benchmark/benchmark.h>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/deck_tools.h"
#include "foundation/archive.h"

namespace {

// Every catalogue number gets a card of a house (by number) unless the
// table already knows it, and the collection holds 1 to 4 copies of each.
const CCardCollection& FullCollection() {
    static const CCardCollection* full = [] {
        auto* c = new CCardCollection;
        for (int n = 4; n <= 1096; ++n) {
            CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(n);
            if (e.record.number == 0) {
                e.record.number = n;
                e.cost.Set(1 + n % 12, 1 + n % 3, n % 2, 0);
            }
            c->Add(n, 1 + n % 4);
        }
        return c;
    }();
    return *full;
}

// A collection in which every house is thin, so a build walks all twelve.
const CCardCollection& ThinCollection() {
    static const CCardCollection* thin = [] {
        FullCollection();
        auto* c = new CCardCollection;
        for (int n = 4; n <= 100; n += 3) c->Add(n, 1);
        return c;
    }();
    return *thin;
}

void BM_AutoBuildFullCollection(benchmark::State& state) {
    const CCardCollection& source = FullCollection();
    int house = 0;
    for (auto _ : state) {
        CCardCollection deck;
        benchmark::DoNotOptimize(AutoBuild(source, deck, 1 + house++ % 12));
    }
}
BENCHMARK(BM_AutoBuildFullCollection);

void BM_AutoBuildEveryHouse(benchmark::State& state) {
    const CCardCollection& source = ThinCollection();
    for (auto _ : state) {
        CCardCollection deck;
        benchmark::DoNotOptimize(AutoBuild(source, deck, 6));
    }
}
BENCHMARK(BM_AutoBuildEveryHouse);

void BM_GuessHouseFullCollection(benchmark::State& state) {
    const CCardCollection& source = FullCollection();
    for (auto _ : state) benchmark::DoNotOptimize(source.GuessHouse());
}
BENCHMARK(BM_GuessHouseFullCollection);

// Storing and reading back a deck file's bytes.
void BM_DeckArchiveRoundTrip(benchmark::State& state) {
    CCardCollection deck;
    AutoBuild(FullCollection(), deck, 6);
    for (auto _ : state) {
        XQ::CArchive out;
        out.SetObjectSchema(30);
        deck.Serialize(out);
        XQ::CArchive in(out.Buffer());
        in.SetObjectSchema(30);
        CCardCollection back;
        back.Serialize(in);
        benchmark::DoNotOptimize(back.Total());
    }
}
BENCHMARK(BM_DeckArchiveRoundTrip);

} // namespace
