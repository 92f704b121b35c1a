#pragma once
// The Frostvale Making house file: cards 874 to 884 and helpers 4320 to 4323.
void RegisterFrostvaleMakingCards();
