#pragma once
// Creatures in the order they were added, laid out on request by their
// group's instance number and then by insertion, an order both clients of a
// game compute alike (it never depends on where the creatures live).
#include <functional>
#include <map>
#include <vector>

class QVCreature;

class NumberedSet {
public:
    // The instance number of a creature's group; the model supplies it.
    using GroupIndexOf = std::function<int(const QVCreature*)>;

    bool Contains(const QVCreature* creature) const { return numbers.count(creature) != 0; }
    // False, and no change, when the creature is already in the set.
    bool Add(const QVCreature* creature);
    bool Remove(const QVCreature* creature);
    // Fills `ordered` by (group number, insertion number) and empties the
    // set; numbers handed out later go on from the last one.
    void LayOut(const GroupIndexOf& groupIndexOf);

    bool IsEmpty() const { return numbers.empty(); }
    int Size() const { return static_cast<int>(numbers.size()); }
    const std::vector<const QVCreature*>& Ordered() const { return ordered; }

private:
    int counter = 0;
    std::map<const QVCreature*, int> numbers;
    std::vector<const QVCreature*> ordered;
};
