// The layer chains that the framework's helpers share, instantiated once
// here; the headers declare them extern so card files reuse this code.
#include "spells/combat_layers.h"
#include "spells/control_layers.h"
#include "spells/stat_layers.h"

template class TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>;
template class TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>;
template class TInCombatRound<ESpell<QVCreatureSpell, 3, 1>>;
template class TInCombatRound<ESpell<CInfectiousCreatureSpell, 3, 8>>;
template class TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>;
template class TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 12>>;
template class TInstallBot<2, ESpell<CInfectiousCreatureSpell, 3, 12>>;
