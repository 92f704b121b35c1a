#include "model/shared_random.h"

#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/game_context.h"

int SharedRandom(unsigned n) {
    if (n <= 1) return 0;
    QVRandomizer* random = GetSharedRandomizer();
    if (!random) return 0;
    const unsigned bound = n - 1;
    auto r = random->Draw(bound, "SRandom");
    if (bound >= QVRandomizer::kFirstUnadvanced) {
        // Such bounds answer the randomizer's raw state; keep the answer in
        // range so no caller indexes past its list (both clients alike).
        Log(2) << "SharedRandom(" << n << "): bound too large" << std::endl;
        r %= n;
    }
    return static_cast<int>(r);
}

int RandomHouseBit() {
    return 1 << SharedRandom(12);
}

int RandomOtherHouseBit(int houseBit) {
    int c = 1 << SharedRandom(11);
    if (c >= houseBit) c <<= 1;
    return c;
}
