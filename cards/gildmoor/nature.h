#pragma once
// The Gildmoor Nature house file: cards 1072 to 1079 and helpers 4368-4370.
void RegisterGildmoorNatureCards();
