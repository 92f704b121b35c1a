/*
 * Carries out the steps that the Unmaking layer templates ask for, so those templates need little
 * knowledge of the model. The counting layer looks for a helper on the creature first and casts
 * one only if none is found. The dispel layer walks a player's spell nodes from the first live
 * one, tests each spell and ends those that pass. No state is kept here between calls. The node
 * functions answer null for null, so an absent player simply gives an empty walk.
 */
#include "cards/ambervale_ii/unmaking_layer_support.h"

#include "model/creation.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_draws.h"
#include "model/rules_players.h"
#include "model/spell_search.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

namespace UnmakingLayers {

bool IsAlive(const QVCreature* creature) {
    return creature && creature->IsAlive();
}

CSpell* FindOnCreature(QVCreature* creature, int number) {
    return creature ? creature->FindSpell(number) : nullptr;
}

CSpell* CastHelperOn(CSpell* spell, int number, QVCreature* creature) {
    if (!spell || !creature) return nullptr;
    CSpell* helper = MakeHelperSpell(number, spell->GetOwner());
    if (!helper) return nullptr;
    return CastSpellOnCreatureObject(helper, creature, spell, 0);
}

int HouseBitOf(const QVCreature* creature) {
    return GetCreatureHouseBit(creature);
}

// The leading :: selects the global function; without it the name would also find this wrapper.
void SetRandomOtherHouse(QVCreature* creature, int houseBit) {
    ::SetRandomOtherHouse(creature, houseBit);
}

void DiscardHandFor(int relationBit, const CSpell* spell) {
    // Without a player for the relation nothing is discarded (a null player
    // would mean the local hand).
    if (CPlayer* player = PlayerForRelation(relationBit, spell)) DiscardHand(player);
}

bool IsDestroyable(const CSpell* caster, const CSpell* spell, int mask) {
    SpellSearch search;
    // The search field takes a non-const spell, hence the cast. It must be set before IsOther,
    // which compares against it to keep the caster from matching itself.
    search.searching = const_cast<CSpell*>(caster);
    return spell && spell->GetEnchantFlag() &&
           (spell->GetSpellType() == 3 || spell->GetSpellType() == 4) && search.IsOther(spell) &&
           search.MatchesTargetKind(spell, mask) && AlwaysTrue(search, spell, caster);
}

void DispelInvalidate(CSpell* spell) {
    if (!spell) return;
    // The hold lives to the end of the function, so it still covers the spell while Expire runs.
    SSpellHold hold(spell);
    // A target that is null or no BPublisher gives a null cast, and only the screen step is
    // skipped; the spell expires in either case.
    if (auto* publisher = dynamic_cast<BPublisher*>(spell->GetTarget()))
        publisher->DropSubscriber();
    spell->Expire();
}

CPlayer* PlayerAt(int index) {
    return GetPlayerByIndex(index);
}

CSpellNode* OwnedSpells(CPlayer* player) {
    return player ? SpellGame::SpellList(player) : nullptr;
}

// The head of a list may already be dead, so it is tested itself. Calling NextLive straight away
// would pass over a live head.
CSpellNode* FirstLive(CSpellNode* node) {
    if (!node) return nullptr;
    return node->IsDead() ? node->NextLive(true) : node;
}

CSpellNode* NextLive(CSpellNode* node) {
    return node ? node->NextLive(true) : nullptr;
}

CSpell* SpellOf(CSpellNode* node) {
    return node ? node->Spell() : nullptr;
}

void HopAcross(CGroup* group, CSquare* square, CSpell* spell, int mode) {
    if (group && square) BoardHop::HopGroupAcrossForSpell(group, square, spell, mode);
}

} // namespace UnmakingLayers
