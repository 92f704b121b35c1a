#pragma once
// The Duskmere Justice house file: cards 536 to 542 and helpers 4250 and 4248.
void RegisterDuskmereJusticeCards();
