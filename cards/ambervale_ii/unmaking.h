#pragma once
// The Unmaking house file: sixteen cards and helper 4199; Chaos Fog's
// concealing child 4117 is made by its mother alone.
void RegisterUnmakingCards();
