#pragma once
// The War house file: sixteen cards and helpers 4139 and 4240.
void RegisterWarCards();
