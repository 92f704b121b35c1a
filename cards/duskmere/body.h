#pragma once
// The Duskmere Body house file: cards 508 to 511, 513, 514, 568 and 587, and
// helper 4234.
void RegisterDuskmereBodyCards();
