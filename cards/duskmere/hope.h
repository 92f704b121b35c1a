#pragma once
// The Duskmere Hope house file: cards 529 to 535 and helper 4223.
void RegisterDuskmereHopeCards();
