#pragma once
// The Body house file: seventeen cards and helpers 4144, 4141 and 4142;
// helpers 4120, 4190 and 4191 are made by their cards alone.
class CSpell;

void RegisterBodyCards();

// The house bit and class bits of the recruit a wolf's helper 4191 stands
// for; false for any other spell.
bool WolfRecruitOf(const CSpell* spell, int& houseBit, int& classBits);
