#pragma once
// The spell framework's own helpers: the basic helpers, the terrain kinds
// and the tutorial scenario spells, registered in that fixed order when the
// helper registry is first used.
void RegisterFrameworkHelpers();
