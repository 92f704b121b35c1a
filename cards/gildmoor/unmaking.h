#pragma once
// The Gildmoor Unmaking house file: cards 1080 to 1088 (1083 is an
// Emberlight card) and helpers 4371 and 4372.
void RegisterGildmoorUnmakingCards();
