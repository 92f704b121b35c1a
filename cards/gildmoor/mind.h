#pragma once
// The Gildmoor Mind house file: cards 1064 to 1071 and helpers 4366, 4367.
void RegisterGildmoorMindCards();
