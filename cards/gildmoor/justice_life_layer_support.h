#pragma once
// The non-template steps of the Justice and Life layers
// (justice_life_layers.h).
#include <vector>

#include "spells/spell_fwd.h"

class CBattle;

namespace JusticeLifeLayers {

// Not made by another spell (cast-mode bit 0 with the secondary flag still
// set), and an Alteration or a Conjuration.
bool IsTrumpable(const CSpell* spell);

// The player is this client's own (its kind bits hold 1).
bool IsLocalPlayer(const CPlayer* player);
// The two words of a deck entry.
struct SDeckWords {
    int card = 0;
    int second = 0;
};
// The kernel's deck draw: the first pile, then the second; card 0 when
// both are empty or there is no kernel.
SDeckWords TakeTopDeckCard();

// The kernel's running battle, none outside one.
const CBattle* CurrentBattle();

// The group's living creatures in group order; none for no group.
std::vector<QVCreature*> LivingCreatures(CGroup* group);
CGroup* GroupOn(CSquare* square);
void CancelMove(CGroup* group);

} // namespace JusticeLifeLayers
