/*
 * Keeps creatures with rising insertion numbers in a map and turns them into a sorted list on
 * request. Add and Remove touch only the map, so the list stays as the last LayOut left it.
 */
#include "foundation/numbered_set.h"

#include <algorithm>
#include <tuple>

bool NumberedSet::Add(const QVCreature* creature) {
    if (Contains(creature)) return false;
    numbers[creature] = ++counter;
    return true;
}

bool NumberedSet::Remove(const QVCreature* creature) {
    return numbers.erase(creature) != 0;
}

void NumberedSet::LayOut(const GroupIndexOf& groupIndexOf) {
    struct Entry {
        int group;
        int number;
        const QVCreature* creature;
    };
    std::vector<Entry> entries;
    entries.reserve(numbers.size());
    // The map is walked in pointer order, which can differ between runs; the sort removes that.
    for (const auto& [creature, number] : numbers)
        entries.push_back({groupIndexOf(creature), number, creature});
    // Insertion numbers are unique, so the key alone decides the order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.group, a.number) < std::tie(b.group, b.number);
    });
    ordered.clear();
    for (const Entry& e : entries) ordered.push_back(e.creature);
    numbers.clear();
}
