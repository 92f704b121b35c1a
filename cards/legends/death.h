#pragma once
// The Death legend file: Khobai and its hero helper 4164 (whose rule 4165
// it makes itself), Dark Minion, Sand Sphinx with its monster's helper
// 4181, Touch of Death and Wild Plague.
class CSpell;

void RegisterDeathLegendCards();

// The maximum-hit-point growth of a Khobai hero helper 4164; 0 for any
// other spell.
int KhobaiGrowth(const CSpell* spell);
// The rule a Khobai hero helper made; none for any other spell or once the
// rule has ended.
CSpell* KhobaiRuleOf(const CSpell* spell);
