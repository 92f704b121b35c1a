/*
 * Carries out the token, combat and deck steps for the Body and Death layers. A spell's charge
 * holds its token count, and its own cost moves along with it: SetTokens shifts both, FitsTokens
 * checks a cost against a count, and ReturnCopy hands a higher count to a new card.
 */
#include "cards/gildmoor/body_death_layer_support.h"

#include <string>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "model/creature.h"
#include "model/rules_players.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"

namespace BodyDeathLayers {

void SetTokens(CSpell* spell, int tokens) {
    if (!spell) return;
    CSpellCost cost = spell->GetOwnCost();
    if (const int sphere = cost.FirstSphere()) {
        // Only the difference from the old charge is added, so this must run before SetCharge:
        // from charge 1 to 3 tokens the cost rises by 2.
        cost.AddCount(sphere, tokens - spell->GetCharge());
        spell->SetCost(cost);
    }
    spell->SetCharge(tokens);
}

bool FitsTokens(const CSpellCost& start, const CSpellCost& cost, int tokens) {
    const int sphere = start.FirstSphere();
    if (!sphere) return false;
    CSpellCost expected = start;
    // The first token is already in the start cost: 3 tokens expect 2 more, while 0 or 1 expect
    // none.
    expected.AddCount(sphere, std::max(tokens, 1) - 1);
    return expected.Equals(cost);
}

void ReturnCopy(CSpell* spell, int tokens) {
    if (!spell) return;
    int house = spell->GetBaseCost().GetHouse();
    // A base cost without a house falls back to the catalogue's house for the identity number.
    if (house == 0) house = SpellCatalogue::Cost(spell->GetIdentityNumber()).GetHouse();
    CSpell* copy = AddCardToHand(spell->GetOwner(), spell->GetNumber(), house);
    if (!copy) return;
    if (auto* counted = dynamic_cast<IHasTokens*>(copy)) counted->SetTokens(tokens + 1);
    RefreshHandButtons(spell->GetOwner());
}

bool IsHandCast(int castMode) {
    return !(castMode & 1) && !(castMode & 256) && IsFreshCast(castMode);
}

int CurrentHp(QVCreature* creature) {
    return creature ? creature->GetHitPoints() : 0;
}

bool HasVictim(const QVCreature* creature) {
    return creature && creature->GetVictim();
}

bool HasEdge(const CSpell* spell, int relation) {
    CPlayer* player = spell ? PlayerForRelation(relation, spell) : nullptr;
    // The null check keeps a missing player from matching when nobody has the edge.
    return player && player == PlayerForCode(64);
}

bool InsertCard(CSpell* squandered) {
    if (!squandered) return false;
    return InsertCardInDeckAtRandom(squandered->GetOwner(), squandered->GetNumber(), 0);
}

} // namespace BodyDeathLayers
