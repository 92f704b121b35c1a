/*
 * Turns a spell's layer values into one line of text and back; the values carry no names, so only
 * their position, followed by a cursor, tells which field each belongs to.
 */
#include "spells/layer_state.h"

#include <sstream>

#include "spells/spell.h"

void CLayerState::PutLink(const CSpell* spell) {
    Put(spell ? spell->GetInstanceIndex() : 0);
}

bool CLayerState::Take(int& value) {
    if (AtEnd()) return false;
    value = m_values[m_next++];
    return true;
}

CSpell* CLayerState::TakeLink() {
    int instance = 0;
    // The number is used up even when no spell is found, so the fields after it stay aligned.
    if (!Take(instance) || instance <= 0 || !m_find) return nullptr;
    return m_find(instance);
}

std::string CLayerState::Text() const {
    std::ostringstream out;
    out << 'L' << kVersion << ' ' << m_values.size();
    for (int v : m_values) out << ' ' << v;
    return out.str();
}

bool CLayerState::Read(const std::string& text, CLayerState& state) {
    // The reset also drops the finder, so SetFinder must come after Read.
    state = CLayerState();
    std::istringstream in(text);
    std::string tag;
    int count = -1;
    if (!(in >> tag) || tag != "L" + std::to_string(kVersion)) return false;
    if (!(in >> count) || count < 0 || count > kMaxValues) return false;
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int v = 0;
        if (!(in >> v)) return false;
        values.push_back(v);
    }
    // A surplus word spoils the record: "L1 2 5 7" gives 5 and 7, "L1 2 5 7 9" is refused.
    std::string rest;
    if (in >> rest) return false;
    state.m_values = std::move(values);
    return true;
}
