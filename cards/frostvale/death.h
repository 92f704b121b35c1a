#pragma once
// The Frostvale Death house file: cards 821 to 830 and helpers 4300 to 4302.
void RegisterFrostvaleDeathCards();
