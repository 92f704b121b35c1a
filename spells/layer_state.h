#pragma once
// What a spell's layers keep beyond the spell's own fields, in the form a
// saved game stores it: a versioned list of numbers. CSpell writes its own
// part first (the link to its mother); each stateful layer then adds its
// fields in SaveLayerState after its inner layers, and takes them back in
// the same order in RestoreLayerState. Links to other spells are stored as
// instance numbers and resolved once every spell of the game is loaded.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CSpell;

class CLayerState {
public:
    // The record's version, the first word of its text ("L1").
    static constexpr int kVersion = 1;
    // The most values one record may carry; a longer one is damage.
    static constexpr int kMaxValues = 1024;
    using FFindSpell = std::function<CSpell*(int instance)>;

    void Put(int value) { m_values.push_back(value); }
    // The spell's instance number; 0 for none.
    void PutLink(const CSpell* spell);
    // False, with the value unchanged, past the end: a record written before
    // a layer kept that field leaves the field as the cast made it.
    bool Take(int& value);
    // The spell of the stored instance number, found among the loaded ones;
    // null for none, for a spell no longer in the game, or past the end.
    CSpell* TakeLink();

    // Spells are found by instance number through this while restoring.
    void SetFinder(FFindSpell find) { m_find = std::move(find); }
    int Count() const { return static_cast<int>(m_values.size()); }
    bool AtEnd() const { return m_next >= m_values.size(); }

    // "L1", the count and the values, space-separated.
    std::string Text() const;
    // False for a text that is not a record of a known version (then the
    // state is empty, and the spell keeps what its cast made).
    static bool Read(const std::string& text, CLayerState& state);

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
    FFindSpell m_find;
};
