#pragma once
// The Duskmere Mind house file: cards 557 to 561, 563 and 564, helper 4225.
void RegisterDuskmereMindCards();
