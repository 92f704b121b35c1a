#pragma once
// The Duskmere Death house file: cards 515 to 521 and helpers 4284, 4233,
// 4203 and 4242.
void RegisterDuskmereDeathCards();
