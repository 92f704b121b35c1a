#pragma once
// A stand-in factory for a card or helper number while a test runs; the
// number's own factory (or none) is back when the scope ends, so later
// tests in the same process see the real registry.
#include "spells/spell_registry.h"

namespace qvtest {

class ScopedFactory {
public:
    enum Kind { kCard, kHelper };
    ScopedFactory(Kind kind, int number, SpellFactory factory)
        : m_kind(kind), m_number(number), m_old(Swap(factory)) {}
    ~ScopedFactory() { Swap(m_old); }
    ScopedFactory(const ScopedFactory&) = delete;
    ScopedFactory& operator=(const ScopedFactory&) = delete;

private:
    SpellFactory Swap(SpellFactory factory) {
        return m_kind == kCard ? SwapCardFactory(m_number, factory)
                               : SwapHelperFactory(m_number, factory);
    }
    Kind m_kind;
    int m_number;
    SpellFactory m_old;
};

} // namespace qvtest
