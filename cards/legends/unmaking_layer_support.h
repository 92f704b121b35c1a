#pragma once
// The non-template work of the Unmaking legend file's layers.
class CGroup;
class CSpell;

namespace UnmakingLegendLayers {

// A shared draw below the range, kept inside the table's count.
int DrawIndex(int range, int count);
// Lays the terrain kind on the spell's square for its owner, unless the
// square already has that kind.
void LayTerrain(CSpell* spell, int kind);
// The group on the spell's square; none.
CGroup* Occupant(const CSpell* spell);
// Ends every spell on each creature of the group, in group order; shows the
// spell's effect when any ended. Answers how many ended.
int DispelGroup(CSpell* spell, CGroup* group);

} // namespace UnmakingLegendLayers
