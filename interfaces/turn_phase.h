#pragma once
// The turn phase the kernel is in, kept per game: the turn runner sets it
// at each phase on both clients alike, so rules may read it (the screen's
// phase display is a client's own and never decides a rule).
// 0 outside a turn; else the runner's phase numbers (1 commence ... 6 collection).
int KernelTurnPhase();
void SetKernelTurnPhase(int phase);

// True while the turn's mana collection runs on both clients alike; a
// display's mana query (one client's own) comes outside it.
bool InSharedManaCollection();
void SetSharedManaCollection(bool on);
