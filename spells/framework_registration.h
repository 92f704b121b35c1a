#pragma once
// The spell framework's own helpers: the basic helpers, the terrain kinds,
// the tutorial scenario spells and the attack-cancelling helpers,
// registered in that fixed order when the helper registry is first used.
void RegisterFrameworkHelpers();
