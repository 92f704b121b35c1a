#pragma once
// Rule functions for casting: the cursor of a dragged spell. (The cast
// family, potents, revalidation and targeting join here.)
class CSpell;

// The icon kind of a spell's target mask: 1 -> 10, 2 -> 11, 3 -> 9,
// 4 -> 7, 8 -> 8, 12 -> 6, 32 -> 4, 64 -> 5, 128 -> 2, others 3.
int IconKindOfTargetType(const CSpell* spell);
// The cursor resource (400..439, 0 for the default arrow) for an icon kind
// and a targeting check state.
int CursorForState(int iconKind, int state);
