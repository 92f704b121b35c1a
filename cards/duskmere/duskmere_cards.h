#pragma once
// The Duskmere set: every house file's registration, in the set's order.
void RegisterDuskmereCards();
