#pragma once
// The Frostvale Justice house file: cards 851 to 861 and helpers 4310 to
// 4315.
void RegisterFrostvaleJusticeCards();
