#pragma once
// The Emberlight file of cards 601 to 614 and helpers 4236 and 4237.
void RegisterEmberlightCards();
