#pragma once
// The legend set: every house file's registration, in the set's order.
void RegisterLegendCards();
