#pragma once
// The non-template work of the Unmaking layers.
#include "spells/spell_fwd.h"

namespace UnmakingLayers {

bool IsAlive(const QVCreature* creature);
CSpell* FindOnCreature(QVCreature* creature, int number);
// Helper `number` made for the spell's owner and cast on the creature for
// the spell; none when it cannot be made or is refused.
CSpell* CastHelperOn(CSpell* spell, int number, QVCreature* creature);
int HouseBitOf(const QVCreature* creature);
// A house drawn with the shared randomizer among the eleven others.
void SetRandomOtherHouse(QVCreature* creature, int houseBit);
// DiscardHand for the player of the relation bit; on each client only the
// local player's hand is touched.
void DiscardHandFor(int relationBit, const CSpell* spell);
bool IsDestroyable(const CSpell* caster, const CSpell* spell, int mask);
// Drops the target's screen subscriber, then the spell expires.
void DispelInvalidate(CSpell* spell);
CPlayer* PlayerAt(int index);
CSpellNode* OwnedSpells(CPlayer* player);
CSpellNode* FirstLive(CSpellNode* node);
CSpellNode* NextLive(CSpellNode* node);
CSpell* SpellOf(CSpellNode* node);
// The group hops across the board onto the square for the spell.
void HopAcross(CGroup* group, CSquare* square, CSpell* spell, int mode);

} // namespace UnmakingLayers
