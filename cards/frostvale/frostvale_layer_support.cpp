/*
 * Holds stateless helpers that step spell costs, cast helper spells, list group mates, copy
 * monster records and dispel creatures. They work on the objects passed in, and a false or empty
 * result means there was nothing to act on. RevolveCost and IsRevolvedFrom belong together: one
 * steps a cost through lo to hi, the other recognises a cost reached that way.
 */
#include "cards/frostvale/frostvale_layer_support.h"

#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/random_picks.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

namespace FrostvaleLayers {

// With lo 1 and hi 3, a count of 2 becomes 3 and then 1. A cost without a sphere is left
// unchanged.
bool RevolveCost(CSpellCost& cost, int lo, int hi) {
    int sphere = cost.FirstSphere();
    if (sphere == 0) return false;
    int next = cost.GetCountOf(sphere) + 1;
    cost.SetCount(sphere, next > hi ? lo : next);
    return true;
}

// Puts cost's count into a copy of start and compares the whole, so nothing but the first sphere's
// count may differ. For 1 to 3, a count of 4 fails.
bool IsRevolvedFrom(const CSpellCost& start, const CSpellCost& cost, int lo, int hi) {
    int sphere = start.FirstSphere();
    if (sphere == 0 || start.GetHouse() != cost.GetHouse()) return false;
    int count = cost.GetCount(sphere);
    if (count < lo || count > hi) return false;
    CSpellCost expected = start;
    expected.SetCount(sphere, count);
    return expected.Equals(cost);
}

// A target that is not a square gives a null reference for the pick. Cost and seed are set before
// the cast so that the helper carries them into it.
bool RecastOnRandomSquare(CSpell* spell, int helper, int flags, int algorithm, int seed) {
    ChoiceFilter filter;
    filter.Init(spell->GetOwner());
    auto* reference = dynamic_cast<CSquare*>(spell->GetTarget());
    CSquare* square = SelectAndPickOne(algorithm, reference, flags, &filter, true);
    if (!square) return false;
    CSpell* made = MakeHelperSpell(helper, spell->GetOwner());
    if (!made) return false;
    made->CopyCostFrom(*spell);
    made->SetSeed(seed);
    CastSpellOnTargetObject(made, square, spell, 0);
    return true;
}

// While its enchant flag stays off, the helper is passed over by DispelCreatureEnchantments.
void CastMadeHelper(CSpell* helper, QVCreature* creature, CSpell* spell) {
    helper->SetEnchantFlag(false);
    CastSpellOnCreatureObject(helper, creature, spell, 0);
}

std::vector<QVCreature*> OthersInGroup(QVCreature* creature) {
    std::vector<QVCreature*> others;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!group) return others;
    for (QVCreature* c : group->Walk())
        if (c != creature) others.push_back(c);
    return others;
}

bool HasGroup(const QVCreature* creature) {
    return creature && creature->GetGroup();
}

bool IsWounded(QVCreature* creature) {
    return creature && creature->GetWounds() > 0;
}

// The caller gets its own copy and can alter it without touching the shared template; an unknown
// number leaves record as it was.
bool CopyMonsterTemplate(int number, MonsterTemplate& record) {
    const MonsterTemplate* shared = FindMonsterTemplate(number);
    if (!shared) return false;
    record = *shared;
    return true;
}

int DispelCreatureEnchantments(QVCreature* creature, const CSpell* except) {
    if (!creature) return 0;
    int n = 0;
    // A held list: each dispel changes the creature's spells.
    for (const SpellRef& ref : AttachedSpells(creature)) {
        CSpell* s = ref.get();
        // An earlier Expire may have ended a later spell in the list, so each is tested again
        // here.
        if (!s || s == except || s->HasEnded() || !s->GetEnchantFlag()) continue;
        const int type = s->GetSpellType();
        if ((type != CSpell::kAlteration && type != CSpell::kConjuration) ||
            !(s->GetTargetType() & CSpell::kMinion))
            continue;
        s->Expire();
        ++n;
    }
    return n;
}

std::string OneInPlayName(const std::string& catalogueName) {
    return catalogueName.empty() ? "Only One in Play" : catalogueName;
}

} // namespace FrostvaleLayers
