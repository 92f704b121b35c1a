#pragma once
// The non-template work of the War layers.
#include "spells/spell_fwd.h"

namespace WarLayers {

void CopyGroup(CSpell* made, CSpell* parent);
// The spell of the number for the parent's owner; none for an unknown number.
CSpell* Create(int number, CSpell* parent);
// Cast with the parent, flags 0; the effect shown when asked and cast.
CSpell* CastMade(CSpell* made, CSpell* parent, bool show);

} // namespace WarLayers
