#pragma once
// The Gildmoor War house file: cards 1089 to 1096 and helpers 4373-4379.
void RegisterGildmoorWarCards();
