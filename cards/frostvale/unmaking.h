#pragma once
// The Frostvale Unmaking house file: cards 907 to 917 and helpers 4332 to 4336.
void RegisterFrostvaleUnmakingCards();
