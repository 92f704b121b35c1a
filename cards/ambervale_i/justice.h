#pragma once
// The Justice house file: fourteen cards and helpers 4149, 4150 and 4152.
void RegisterJusticeCards();
