#pragma once
// The card and helper registries and the spell factory. Every card and
// helper class is made by number: each card file's registration function
// enters one factory per card and per helper, and the rules, the kernel,
// the deck tools and the saved spell list make spells through the
// functions here. Cards are numbered 1..1096, helpers from 4097, tutorial
// scenario spells 8193..8199 (registered as helpers).
#include <vector>

#include "spells/spell_fwd.h"

// Makes a new spell (reference count 0) for the owner, which may be null.
using SpellFactory = CSpell* (*)(CPlayer* owner);
// The factory of a spell class that is made from its owner alone.
template <class T> CSpell* CardFactory(CPlayer* owner) {
    return static_cast<CSpell*>(new T(owner));
}

constexpr int kLastCardNumber = 1096;

// Answers the number of entries in the card registry; a number registered
// again keeps the later factory.
int RegisterCard(int number, SpellFactory factory);
void RegisterHelper(int number, SpellFactory factory);

// Puts `factory` in place of a number's factory without noting a
// registration, and answers the one it had (null: none). A null factory
// removes the number. Tests use it to put back what they replaced.
SpellFactory SwapCardFactory(int number, SpellFactory factory);
SpellFactory SwapHelperFactory(int number, SpellFactory factory);

CSpell* MakeCardSpell(int number, CPlayer* owner);
CSpell* MakeHelperSpell(int number, CPlayer* owner);
// Helpers above 1096, cards otherwise.
CSpell* CreateSpell(int number, CPlayer* owner);
// CreateSpell, then: a spell without an identity override loses its enchant
// flag, and a non-zero mask override becomes its target mask. An unknown
// number squawks "CantMakeSpell" and answers null.
CSpell* MakeSpell(int number, CPlayer* owner, int targetMaskOverride);
// The number an older saved list means.
int LegacySpellNumber(int number);

// Every helper number in the order it was registered (again for each
// registration of a number).
const std::vector<int>& HelperRegistrationOrder();

// The card files' registration list, run once when either registry is
// first used (after the framework's own helpers). The programs and the card
// tests install it before they make a spell; installed after the first use,
// it runs at once.
using CardRegistrationHook = void (*)();
void SetCardRegistrationHook(CardRegistrationHook hook);

// Helpers that only their card makes, never by number in play: a saved
// game brings them back through this table, which CreateSpell and
// MakeSpell do not see.
void RegisterRestoreOnly(int number, SpellFactory factory);
CSpell* MakeRestoreOnlySpell(int number, CPlayer* owner);

bool IsCardRegistered(int number);
bool IsHelperRegistered(int number);

// A factory for a class constructed from its owner.
template <class T> CSpell* MakeSpellOf(CPlayer* owner) {
    return new T(owner);
}
