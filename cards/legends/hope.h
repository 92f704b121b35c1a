#pragma once
// The Hope legend file: Zana and her hero's monster rule, Chalice of Hope,
// Citizens' Militia, Unicorn Herd and Zana's Blessing.
class CSpell;

void RegisterHopeLegendCards();

// The rule a Zana hero holds; none for another spell or once it ended.
CSpell* ZanaRuleOf(CSpell* hero);
