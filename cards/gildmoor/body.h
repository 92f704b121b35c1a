#pragma once
// The Gildmoor Body house file: cards 1008 to 1015 and helpers 4343 to 4347.
void RegisterGildmoorBodyCards();
