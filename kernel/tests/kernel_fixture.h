#pragma once
// Card spells for the kernel's tests: a few numbers registered once with
// the card registry, each spell scriptable per test.
#include <string>

#include "spells/spell.h"

namespace qvtest {

// Card numbers the kernel tests register.
enum : int {
    kTestAlteration = 901, // a Square Alteration
    kTestManifestation = 902,
    kTestWorld = 903,    // a World Conjuration
    kTestRevolver = 904, // asks for its hand button each turn
    kTestCard123 = 123,
};

class TestCard : public CSpell {
public:
    TestCard(int number, CPlayer* owner, int type, int mask)
        : CSpell(type, owner, mask), m_number(number) {}
    int GetNumber() const override { return m_number; }
    std::string GetName() const override { return "Card" + std::to_string(m_number); }
    bool Revolve() override { return m_number == kTestRevolver; }
    void Execute() override { ++executed; }
    int executed = 0;

private:
    int m_number;
};

// Registers the test cards (once per process).
void RegisterTestCards();

} // namespace qvtest
