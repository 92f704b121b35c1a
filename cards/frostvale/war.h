#pragma once
// The Frostvale War house file: cards 918 to 927; its helpers 4337 and 4338
// are made by their cards alone.
void RegisterFrostvaleWarCards();
