#pragma once
// The Gildmoor Death house file: cards 1016 to 1023 and helper 4348.
void RegisterGildmoorDeathCards();
