#pragma once
// The layer stacks many cards share, instantiated once in common_stacks.cpp
// instead of in every card file that names them.
#include "cards/ambervale_i/summoning_layers.h"
#include "spells/spell_layers.h"

// A minion spell: alteration on a recruit or a monster, on a recruit only.
extern template class ESpell<QVCreatureSpell, 3, 3>;
extern template class ESpell<QVCreatureSpell, 3, 1>;
// A group spell that spreads to every creature.
extern template class ESpell<CInfectiousCreatureSpell, 4, 4>;
// Square, structure and world spells.
extern template class ESpell<CSpell, 2, 16>;
extern template class ESpell<CSpell, 3, 64>;
extern template class ESpell<CSpell, 4, 128>;
// A summoning of one monster on a square.
extern template class ESpell<CSpell, 1, 16>;
extern template class THasSeed<ESpell<CSpell, 1, 16>>;
extern template class TCreatesMonsterGroup<1, THasSeed<ESpell<CSpell, 1, 16>>>;
extern template class TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>;
