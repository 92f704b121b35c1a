#pragma once
// The Frostvale Body house file: cards 811 to 820 and helpers 4293 to 4299.
void RegisterFrostvaleBodyCards();
