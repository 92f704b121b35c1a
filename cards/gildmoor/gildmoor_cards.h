#pragma once
// The Gildmoor set: every house file's registration, in the set's order.
void RegisterGildmoorCards();
