#pragma once
// The non-template work of the Nature layers.
#include "spells/spell_fwd.h"

namespace NatureLayers {

CSquare* TargetSquare(const CSpell* spell);
// The terrain on the spell's square (or the square given), for the spell's
// owner, unless the square has it already.
void AddTerrain(CSpell* spell, int kind);
void AddTerrainTo(CSpell* spell, CSquare* square, int kind);
void ExpireUnlessCastable(CSpell* spell);
// A saved game is casting its spells again.
bool IsRestoring();
void ShowEffect(CSpell* spell);
bool ControlledByOwner(const CSpell* spell, QVCreature* creature);
bool FightsOnMotherSquare(const CSpell* spell, QVCreature* creature);
bool VictimIs(const CSpell* spell, int houses, int kinds);

// Helper `number` of the spell's owner on every square beside Water that
// holds no structure and no Water itself, each once; the spell is parent.
void FloodShores(CSpell* spell, int number);
// A new recruit of the class and house for the player, in a group of its
// own on the square, sent off the board for the turns.
void SendFreshRecruit(CSpell* spell, CPlayer* player, CSquare* square, int kind, int house,
                      int turns);
// Helper `number` on the square of the spell's target group, then the
// spell ends.
void CastWisp(CSpell* spell, int number);

} // namespace NatureLayers
