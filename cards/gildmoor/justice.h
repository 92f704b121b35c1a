#pragma once
// The Gildmoor Justice house file: cards 1040 to 1047 and helpers 4358 to 4360.
class CGroup;
class CSpell;

void RegisterGildmoorJusticeCards();

// Granite Guardian's group while it is in play, and the group it keeps off
// the board (none while the group stands on the board); none for any other spell.
CGroup* GraniteGuardianGroup(CSpell* card);
CGroup* GraniteGuardianParkedGroup(CSpell* card);
