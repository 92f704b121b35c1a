#pragma once
// The Hope legend file: Zana and her hero's monster rule, Chalice of Hope,
// Citizens' Militia, Unicorn Herd and Zana's Blessing.
class CGroup;
class CSpell;

void RegisterHopeLegendCards();

// The rule a Zana hero holds; none for another spell or once it ended.
CSpell* ZanaRuleOf(CSpell* hero);
// The group a Citizens' Militia keeps off the board; none for another spell
// or while its group is on the board.
CGroup* MilitiaParkedGroup(CSpell* militia);
