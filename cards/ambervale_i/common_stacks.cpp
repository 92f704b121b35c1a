/*
 * Instantiates the shared layer stacks once for the whole program; each extern template line in
 * the header needs its match here, or linking can fail.
 */
#include "cards/ambervale_i/common_stacks.h"

template class ESpell<QVCreatureSpell, 3, 3>;
template class ESpell<QVCreatureSpell, 3, 1>;
template class ESpell<CInfectiousCreatureSpell, 4, 4>;
template class ESpell<CSpell, 2, 16>;
template class ESpell<CSpell, 3, 64>;
template class ESpell<CSpell, 4, 128>;
template class ESpell<CSpell, 1, 16>;
template class THasSeed<ESpell<CSpell, 1, 16>>;
template class TCreatesMonsterGroup<1, THasSeed<ESpell<CSpell, 1, 16>>>;
template class TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>;
