#include "spells/spell_registry.h"

#include <map>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "spells/framework_registration.h"
#include "spells/registration_order.h"
#include "spells/spell.h"

namespace {

CardRegistrationHook g_cardHook = nullptr;
bool g_cardHookRan = false;
bool g_registryUsed = false;
bool g_frameworkDone = false;

std::map<int, SpellFactory>& Helpers();

// The card files register once, after the framework's helpers, so a card
// file may replace a framework number.
void RunCardHookOnce() {
    g_registryUsed = true;
    if (g_cardHookRan || !g_cardHook) return;
    if (!g_frameworkDone) {
        Helpers();
        return;
    }
    g_cardHookRan = true;
    g_cardHook();
}

// Made on first use and kept until exit; filled by the registration
// functions, read for the rest of the run.
std::map<int, SpellFactory>& Cards() {
    static std::map<int, SpellFactory> cards;
    RunCardHookOnce();
    return cards;
}

std::vector<int>& HelperOrder() {
    static std::vector<int> order;
    return order;
}

std::vector<int>& CardOrder() {
    static std::vector<int> order;
    return order;
}

// The framework's own helpers are entered on the registry's first use;
// card files register theirs afterwards and may replace a number.
std::map<int, SpellFactory>& Helpers() {
    static std::map<int, SpellFactory> helpers;
    static bool framework = false;
    if (!framework) {
        framework = true;
        RegisterFrameworkHelpers();
        g_frameworkDone = true;
    }
    if (g_frameworkDone) RunCardHookOnce();
    return helpers;
}

CSpell* Make(const std::map<int, SpellFactory>& registry, int number, CPlayer* owner) {
    auto it = registry.find(number);
    return it == registry.end() || !it->second ? nullptr : it->second(owner);
}

// Logged at level 1 and shown in a plain box: the dictionary's text, the
// number and "!".
void SquawkCantMakeSpell(int number) {
    KZ::SSquawkLogSentry(1, 0) << MakeSquawkKey("CantMakeSpell") << " " << number << "!";
}

} // namespace

void SetCardRegistrationHook(CardRegistrationHook hook) {
    if (g_cardHookRan) return;
    g_cardHook = hook;
    if (g_registryUsed) RunCardHookOnce();
}

int RegisterCard(int number, SpellFactory factory) {
    std::map<int, SpellFactory>& cards = Cards();
    // Two card files under one number is a fault of the library: the later
    // factory still replaces the earlier, and the order keeps both.
    if (cards.count(number) != 0)
        Log(1) << "Card registry: card " << number
               << " registered again; the later factory replaces the earlier" << std::endl;
    cards[number] = factory;
    CardOrder().push_back(number);
    return static_cast<int>(cards.size());
}

void RegisterHelper(int number, SpellFactory factory) {
    Helpers()[number] = factory;
    HelperOrder().push_back(number);
}

namespace {
SpellFactory Swap(std::map<int, SpellFactory>& registry, int number, SpellFactory factory) {
    auto it = registry.find(number);
    SpellFactory old = it == registry.end() ? nullptr : it->second;
    if (factory)
        registry[number] = factory;
    else if (it != registry.end())
        registry.erase(it);
    return old;
}
} // namespace

SpellFactory SwapCardFactory(int number, SpellFactory factory) {
    return Swap(Cards(), number, factory);
}

SpellFactory SwapHelperFactory(int number, SpellFactory factory) {
    return Swap(Helpers(), number, factory);
}

const std::vector<int>& HelperRegistrationOrder() {
    Helpers();
    return HelperOrder();
}

const std::vector<int>& CardRegistrationOrder() {
    Cards();
    return CardOrder();
}

CSpell* MakeCardSpell(int number, CPlayer* owner) {
    return Make(Cards(), number, owner);
}
CSpell* MakeHelperSpell(int number, CPlayer* owner) {
    return Make(Helpers(), number, owner);
}

CSpell* CreateSpell(int number, CPlayer* owner) {
    return number > kLastCardNumber ? MakeHelperSpell(number, owner) : MakeCardSpell(number, owner);
}

namespace {
std::map<int, SpellFactory>& RestoreOnly() {
    static std::map<int, SpellFactory> table;
    return table;
}
} // namespace

void RegisterRestoreOnly(int number, SpellFactory factory) {
    RestoreOnly()[number] = factory;
}

CSpell* MakeRestoreOnlySpell(int number, CPlayer* owner) {
    // The card files fill the table when the registries are first used.
    Helpers();
    return Make(RestoreOnly(), number, owner);
}

bool IsCardRegistered(int number) {
    return Cards().count(number) != 0;
}
bool IsHelperRegistered(int number) {
    return Helpers().count(number) != 0;
}

CSpell* MakeSpell(int number, CPlayer* owner, int targetMaskOverride) {
    CSpell* spell = CreateSpell(number, owner);
    if (!spell) {
        SquawkCantMakeSpell(number);
        return nullptr;
    }
    // Identity-bearing helpers keep the enchant flag their class gave them.
    if (spell->GetIdentityOverride() == 0) spell->SetEnchantFlag(false);
    if (targetMaskOverride != 0) spell->SetTargetType(targetMaskOverride);
    return spell;
}

int LegacySpellNumber(int number) {
    if (number > 2000500001)
        number = number - 2000500001 + 4096;
    else if (number > 2000000001)
        number = number - 2000000001 + 4096;
    switch (number) {
    case 666:
        return 8198;
    case 667:
        return 8193;
    case 668:
        return 8194;
    case 669:
        return 8195;
    case 670:
        return 8196;
    case 671:
        return 8197;
    case 672:
        return 8199;
    case 4234:
        return 4235;
    default:
        return number;
    }
}
