/*
 * Registers the test card numbers with the card registry, each under a factory that makes a
 * TestCard of fixed number, type and mask.
 */
#include "kernel/tests/kernel_fixture.h"

#include "spells/spell_registry.h"

namespace qvtest {

namespace {
// Number, type and mask are template arguments so that each instance is a plain function of the
// owner, as registration needs.
template <int N, int Type, int Mask> CSpell* Make(CPlayer* owner) {
    return new TestCard(N, owner, Type, Mask);
}
} // namespace

void RegisterTestCards() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCard(kTestAlteration, &Make<kTestAlteration, CSpell::kAlteration, CSpell::kSquare>);
    RegisterCard(kTestManifestation,
                 &Make<kTestManifestation, CSpell::kManifestation, CSpell::kSquare>);
    RegisterCard(kTestWorld, &Make<kTestWorld, CSpell::kConjuration, CSpell::kWorld>);
    RegisterCard(kTestRevolver, &Make<kTestRevolver, CSpell::kAlteration, CSpell::kSquare>);
    RegisterCard(kTestPlainCard, &Make<kTestPlainCard, CSpell::kAlteration, CSpell::kSquare>);
}

} // namespace qvtest
