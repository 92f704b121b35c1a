#pragma once
// The Frostvale Despair house file: cards 831 to 840 and helper 4303.
void RegisterFrostvaleDespairCards();
