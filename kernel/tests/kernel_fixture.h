#pragma once
// Card spells for the kernel's tests: a few numbers registered once with
// the card registry, each spell scriptable per test.
#include <string>
#include <vector>

#include "spells/spell.h"

namespace qvtest {

// Card numbers the kernel tests register: numbers no card set uses, so the
// card libraries may be linked beside them.
enum : int {
    kTestAlteration = 929, // a Square Alteration
    kTestManifestation = 930,
    kTestWorld = 931,    // a World Conjuration
    kTestRevolver = 932, // asks for its hand button each turn
    kTestPlainCard = 933,
};

class TestCard : public CSpell {
public:
    TestCard(int number, CPlayer* owner, int type, int mask)
        : CSpell(type, owner, mask), m_number(number) {}
    int GetNumber() const override { return m_number; }
    std::string GetName() const override { return "Card" + std::to_string(m_number); }
    bool Revolve() override { return m_number == kTestRevolver; }
    void Execute() override { ++executed; }
    int CheckRequirements() override { return requirement; }
    void OnPostSquander(CSpell* spell) override { squandered.push_back(spell); }
    void OnPostEnchant(CSpell* spell) override { enchanted.push_back(spell); }
    int OnAllowDiscard(CSpell*, ReasonList* reasons) override {
        if (!discardReason.empty()) reasons->push_back(discardReason);
        return discardAnswer;
    }
    void AlterEdgePlayer(int* index) override {
        if (edgeOverride >= 0) *index = edgeOverride;
    }
    int executed = 0;
    int requirement = 5;
    int discardAnswer = 5;
    std::string discardReason;
    int edgeOverride = -1;
    std::vector<CSpell*> squandered, enchanted;

private:
    int m_number;
};

// Registers the test cards (once per process).
void RegisterTestCards();

} // namespace qvtest
