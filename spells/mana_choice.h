#pragma once
// The change of holder of a square's mana, and the sphere the new holder's
// user picks. The sphere is known only on the holder's client: nothing
// shared may depend on it.
#include <utility>

#include "spells/spell_fwd.h"

// A holder and its sphere bit (0: not chosen here).
using SManaHolding = std::pair<CPlayer*, int>;

// The old holder first loses one mana of its sphere (when it has one).
// Then the answer: the new holding unchanged when the new holder is not
// this client's player, or when `keepOwner` is given and is not the new
// holder, or when the new sphere is already chosen; (none, 0) in a game
// whose orders are not live (a replay: its "MANA" record sets the sphere);
// else the new holder with the sphere its user chooses next to the target.
SManaHolding AskManaChoice(CSpellTarget* target, int sphereSet, SManaHolding oldHolding,
                           SManaHolding newHolding, CPlayer* keepOwner);
// The same prompt, under the name the square-mana layers use.
SManaHolding ChooseManaForHolder(CSpellTarget* target, int sphereSet, SManaHolding oldHolding,
                                 SManaHolding newHolding, CPlayer* keepOwner);
