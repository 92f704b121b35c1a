// The card data's side of the spell framework's links. Until the card data
// table is built, the catalogue is empty: empty costs and names.
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/subscriber.h"

namespace SpellCatalogue {
const CSpellCost& Cost(int) {
    static const CSpellCost empty;
    return empty;
}
std::string Name(int) {
    return {};
}
std::string Text(int, int) {
    return {};
}
void NoteCardUsed(int) {}
int EquivalentNumber(int) {
    return 0;
}
} // namespace SpellCatalogue

namespace {
SpellSubscriberMaker g_subscriberMaker = nullptr;
}

void SetSpellSubscriberMaker(SpellSubscriberMaker maker) {
    g_subscriberMaker = maker;
}
SpellSubscriberMaker GetSpellSubscriberMaker() {
    return g_subscriberMaker;
}
