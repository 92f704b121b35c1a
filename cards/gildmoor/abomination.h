#pragma once
// The Gildmoor Abomination house file: cards 1000 to 1007 and helpers 4339
// to 4342.
void RegisterGildmoorAbominationCards();
