#pragma once
// The non-template steps of the relation layers (relation_layers.h).
#include <iosfwd>
#include <string>
#include <vector>

#include "spells/spell_fwd.h"

class CLayerState;
class IPactRelation;

namespace RelationLayers {

// The group of the creature the spell sits on; none without one.
CGroup* OwnGroup(const CSpell* spell);
// The group standing on the spell's target square; none without one.
CGroup* GroupOnTargetSquare(const CSpell* spell);

// A saved partner: the group's instance number (0 for none), and the group
// of that number on the board when a saved game is loaded.
int PartnerNumberOf(const CGroup* group);
CGroup* GroupOfNumber(int number);

// After the spell's own group `from` left the game (for `to`, or none):
// every relation of the partner number on the partner group that still
// names `from` is re-pointed to `to` (or cleared), so that no relation
// keeps a group that has gone, whichever notices were dropped on the way.
void SettlePartnerSide(CGroup* partner, int partnerNumber, CGroup* from, CGroup* to);

// The join test of a pact: 4 when the creature carries a relation of the
// number whose partner is not `partner`, else 5.
int PactJoinAnswer(QVCreature* creature, int number, CGroup* partner);
// "TSPR<>(group:creature -> partner)" for a spell on a creature in a group.
std::ostream& DescribePact(std::ostream& out, const CSpell* spell, const CGroup* partner);
// The tile and group bitmap texts of a monster-group relation with an art
// override; false (text unchanged) otherwise.
bool RecruitTileText(const CSpell* spell, std::string* text);
bool GroupBitmapText(const CSpell* spell, std::string* text);

// Casts the two relation spells, each on behalf of the card: `front` on the
// new group, then `back` on the target's group. When the back cannot be
// cast the front ends too: half a relation binds nothing.
void BindGroups(CSpell* card, CSpell* front, CGroup* made, CSpell* back, CGroup* target);

// The partner of the relation spell numbered `number` on the group's
// first creature; none without one.
CGroup* RelationPartnerOfGroup(const CGroup* group, int number);

// The guardian's test: the spell's group stands within one step (squared
// distance 2) of the partner's square; a group without partner counts as
// there.
bool NextToPartner(const CSpell* spell, const CGroup* partner);

// The battle opponent of the spell's creature's group; none outside a battle.
CGroup* BattleOpponentOf(const CSpell* spell);

// The creature carries a spell whose number is in the list.
bool CarriesAny(const CSpellTarget* target, const std::vector<int>& numbers);
// The candidate acts on the group of the spell's creature.
bool ActsOnOwnGroup(const CSpell* spell, const CSpell* candidate);

// Every spell attached to the square ends (Justicars).
int ClearSquareSpells(CSquare* square);

// The opponent's index of the partner group's controller; the owner's index
// without a partner; -1 when neither is known.
int HuntersControllerIndex(const CSpell* spell, CGroup* partner);

} // namespace RelationLayers
