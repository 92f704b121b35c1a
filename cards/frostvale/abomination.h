#pragma once
// The Frostvale Abomination house file: cards 801 to 810 and helpers 4290,
// 4291 and 4292.
void RegisterFrostvaleAbominationCards();
