#pragma once
// The Mind house file: seventeen cards and helpers 4108, 4130 and 4145;
// the mirage child 4125 is made by its mother alone.
void RegisterMindCards();

// The Yfreet's three taunts, in table order.
const char* YfreetTaunt(int index);
