#pragma once
// The random draws of the rules. Every random decision of a game goes
// through SharedRandom on the game's shared randomizer, so both clients
// make the same draws in the same order and get the same answers.
#include <algorithm>
#include <vector>

#include "model/qv_node.h"

// 0..n-1 from one draw of the shared randomizer (its Draw with bound
// n - 1, tag "SRandom"). For n <= 1 the answer is 0 and nothing is drawn.
int SharedRandom(unsigned n);

// 1 shifted left by SharedRandom(12): any of the twelve house bits.
int RandomHouseBit();
// A house bit other than a single-bit `houseBit`, uniformly: c = 1 shifted
// left by SharedRandom(11), doubled when c >= houseBit.
int RandomOtherHouseBit(int houseBit);

// The element at SharedRandom over the size; none (no draw) when empty.
template <class T> T* PickRandomFromVector(const std::vector<T*>& items) {
    if (items.empty()) return nullptr;
    return items[static_cast<std::size_t>(SharedRandom(static_cast<unsigned>(items.size())))];
}

// Element number r + 1 of the list (1-based, empty nodes counted as the
// list holds them), r = SharedRandom(count); count -1 means the list's
// length. None for no list or a count of 0. With `freeList` the list is
// deleted afterwards.
template <class T> T* PickRandomFromList(QVNode<T>* list, int count, bool freeList) {
    if (!list) return nullptr;
    if (count < 0) {
        count = 0;
        for (QVNode<T>* n = list; n; n = n->Next()) ++count;
    }
    T* picked = nullptr;
    if (count > 0) {
        int r = SharedRandom(static_cast<unsigned>(count));
        QVNode<T>* n = list;
        for (; n && r > 0; --r) n = n->Next();
        picked = n ? n->Value() : nullptr;
    }
    if (freeList) delete list;
    return picked;
}

// Up to k draws while candidates remain: the candidate at SharedRandom over
// the number remaining is appended to `out`, and every entry that
// `exclusions(drawn)` lists (the drawn one among them) leaves the
// candidates. Answers `out`.
template <class T, class Exclusions>
std::vector<T>& SampleDistinct(std::vector<T>& out, std::vector<T> candidates, int k,
                               Exclusions exclusions) {
    for (int i = 0; i < k && !candidates.empty(); ++i) {
        T drawn = candidates[static_cast<std::size_t>(
            SharedRandom(static_cast<unsigned>(candidates.size())))];
        out.push_back(drawn);
        const auto gone = exclusions(drawn);
        auto dropped = [&](const T& c) {
            return c == drawn || std::find(gone.begin(), gone.end(), c) != gone.end();
        };
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), dropped),
                         candidates.end());
    }
    return out;
}
