#pragma once
// The Frostvale Nature house file: cards 896 to 906 and helpers 4329 to 4331.
void RegisterFrostvaleNatureCards();
