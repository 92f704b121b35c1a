#pragma once
// The Gildmoor Making house file: cards 1056 to 1063 and helpers 4363 to 4365.

void RegisterGildmoorMakingCards();
