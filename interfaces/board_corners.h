#pragma once
// The pictures of the board's corner labels: each corner keeps a stack of
// (spell, picture name), newest first; the first entry is the one drawn.
// Display only: no rule reads a corner.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class CSpell;

class CBoardCorners {
public:
    // 1 lower left, 2 upper right, 3 lower right.
    static constexpr int kCorners = 3;
    using Entry = std::pair<const CSpell*, std::string>;

    static bool IsCorner(int corner) { return corner >= 1 && corner <= kCorners; }

    // Pushes the entry in front; false for a corner that does not exist.
    bool Add(int corner, const CSpell* spell, const std::string& picture) {
        if (!IsCorner(corner)) return false;
        auto& stack = m_stacks[corner - 1];
        stack.insert(stack.begin(), Entry(spell, picture));
        return true;
    }
    // Removes the spell's newest entry; true when the picture shown changed
    // (the entry was the first one).
    bool Remove(int corner, const CSpell* spell) {
        if (!IsCorner(corner)) return false;
        auto& stack = m_stacks[corner - 1];
        auto at = std::find_if(stack.begin(), stack.end(),
                               [spell](const Entry& e) { return e.first == spell; });
        if (at == stack.end()) return false;
        bool shown = at == stack.begin();
        stack.erase(at);
        return shown;
    }
    // The picture drawn in the corner; empty when only the default shows.
    std::string Shown(int corner) const {
        if (!IsCorner(corner) || m_stacks[corner - 1].empty()) return {};
        return m_stacks[corner - 1].front().second;
    }
    const std::vector<Entry>& Stack(int corner) const {
        static const std::vector<Entry> none;
        return IsCorner(corner) ? m_stacks[corner - 1] : none;
    }
    void Clear() {
        for (auto& stack : m_stacks) stack.clear();
    }

private:
    std::vector<Entry> m_stacks[kCorners];
};
