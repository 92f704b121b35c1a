#pragma once
// The record of a sweep over a target's spells, as the structure
// operations and the cards that end enchantments walk them: the spell that
// searches (never matched itself) and the result the sweep gathers.
class CSpell;

struct SpellSearch {
    CSpell* searching = nullptr;
    int result = 0;

    // Mask 0, or the spell's target mask shares a bit with the mask.
    bool MatchesTargetKind(const CSpell* spell, int mask) const;
    // An enchantment (enchant flag, Alteration or Conjuration) other than
    // the searching spell.
    bool IsOther(const CSpell* spell) const;
    // Ends the spell at once; answers the result gathered so far.
    int ExpireVisited(CSpell* spell) const;
};

// The filter of a sweep that takes every spell.
bool AlwaysTrue(const SpellSearch& record, const CSpell* spell, const CSpell* searching);
