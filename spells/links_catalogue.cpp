// The card data's side of the spell framework's links: forwarded to the
// provider the card data table installs. Without one the catalogue is
// empty: empty costs and names.
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/subscriber.h"

namespace SpellCatalogue {
namespace {
const SProvider* g_provider = nullptr;
}
void SetProvider(const SProvider* provider) {
    g_provider = provider;
}
const SProvider* GetProvider() {
    return g_provider;
}
const CSpellCost& Cost(int number) {
    static const CSpellCost empty;
    return g_provider ? g_provider->cost(number) : empty;
}
std::string Name(int number) {
    return g_provider ? g_provider->name(number) : std::string();
}
std::string Text(int number, int kind) {
    return g_provider ? g_provider->text(number, kind) : std::string();
}
void NoteCardUsed(int number) {
    if (g_provider) g_provider->noteCardUsed(number);
}
int EquivalentNumber(int number) {
    return g_provider ? g_provider->equivalentNumber(number) : 0;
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
