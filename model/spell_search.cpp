/*
 * Supplies the tests that a sweep over spells applies to each one and the step that ends a spell
 * it has picked.
 */
#include "model/spell_search.h"

#include "model/square.h"
#include "spells/spell.h"

bool SpellSearch::MatchesTargetKind(const CSpell* spell, int mask) const {
    return spell && (mask == 0 || (spell->GetTargetType() & mask) != 0);
}

bool SpellSearch::IsOther(const CSpell* spell) const {
    return spell && spell != searching && IsEnchantment(spell);
}

int SpellSearch::ExpireVisited(CSpell* spell) const {
    if (spell) {
        // Ending may drop the last reference; the hold outlasts the call.
        SSpellHold hold(spell);
        spell->ExpireNow();
    }
    return result;
}

bool AlwaysTrue(const SpellSearch&, const CSpell*, const CSpell*) {
    return true;
}
