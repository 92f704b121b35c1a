#pragma once
// The Gildmoor Life house file: cards 1048 to 1055 and helpers 4361, 4362.
void RegisterGildmoorLifeCards();
