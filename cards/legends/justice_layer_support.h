#pragma once
// The non-template work of the Justice legend file.
#include "spells/spell_fwd.h"

namespace JusticeLayers {

// A fallen hero's last deed: with the battle timer held, its effect on its
// group's square; in a battle the group withdraws (helper 4267 for the
// controller); off structures and Quorvel grounds a colony town rises for
// the controller. Nothing without a creature, controller, group or square.
void HeroFalls(CSpell* hero);

} // namespace JusticeLayers
