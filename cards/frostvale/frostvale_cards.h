#pragma once
// The Frostvale set: every house file's registration, in the set's order.
void RegisterFrostvaleCards();
