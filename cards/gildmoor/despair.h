#pragma once
// The Gildmoor Despair house file: cards 1024 to 1031 and helpers 4349 to
// 4352.
void RegisterGildmoorDespairCards();
