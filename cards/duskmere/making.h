#pragma once
// The Duskmere Making house file: cards 550 to 556 and helpers 4224 and 4196.
void RegisterDuskmereMakingCards();
