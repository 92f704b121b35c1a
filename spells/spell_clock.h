#pragma once
// The clock that spells' time stamps and the orders' spell seeds read, in
// seconds. Both clients take the seed and the stamp from the order that
// carries them, so the clock never splits a game; a soak puts a clock of
// its own in so that a game replays from its seed alone.
#include <cstdint>

using SpellClock = std::int64_t (*)();
// Null puts the wall clock back.
void SetSpellClock(SpellClock clock);
std::int64_t SpellClockNow();
