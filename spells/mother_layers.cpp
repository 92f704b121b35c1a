/*
 * Keeps the mother's list of children and casts children for her. Children join and leave through
 * AddChild and RemoveChild as they execute and are undone, and the last one to leave triggers
 * OnNoChildren.
 */
#include "spells/mother_layers.h"

#include <algorithm>

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_casting.h"

bool BChildList::AddChild(CSpell* child) {
    // A child may report twice, from SetMother and from Execute; the second report changes
    // nothing.
    if (!child || std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return false;
    m_children.push_back(child);
    return true;
}

bool BChildList::RemoveChild(CSpell* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return false;
    m_children.erase(it);
    // Stays the last step on the list, because in TManyChild this call expires the mother.
    if (m_children.empty()) OnNoChildren();
    return true;
}

std::vector<SpellRef> BChildList::TakeChildren() {
    // Held references: ending one child may end its copies on the group.
    std::vector<SpellRef> held(m_children.begin(), m_children.end());
    // Emptied before any child ends: a child's Undo calls RemoveChild, which then finds nothing
    // and does not set off OnNoChildren while the mother is being undone.
    m_children.clear();
    return held;
}

void BChildList::ExpireChildren() {
    for (const SpellRef& child : TakeChildren()) child->ExpireNow();
}

BChildList* ChildListOf(CSpell* mother) {
    // BChildList does not derive from CSpell, so only a runtime cast can get from one base of the
    // mother to the other.
    return mother ? dynamic_cast<BChildList*>(mother) : nullptr;
}

BOneChildMother* OneChildMotherOf(CSpell* mother, const CSpell* child) {
    auto* one = mother ? dynamic_cast<BOneChildMother*>(mother) : nullptr;
    return one && one->IsOneChild(child) ? one : nullptr;
}

namespace MotherLayers {

void CastChild(CSpell* child, CSpell* mother) {
    CastSpellWithFlags(child, mother, 0);
}

void CastChildOnGroup(CSpell* child, CGroup* group, CSpell* mother) {
    if (!child) return;
    if (!group) {
        // Taking a reference and dropping it at once disposes of a child that nothing else holds.
        SpellRef dispose(child);
        return;
    }
    CastSpellOnGroupObject(child, group, mother, 0);
}

CGroup* GroupOfSpellCreature(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature ? creature->GetGroup() : nullptr;
}

bool GroupHasLiving(const CGroup* group) {
    return group && group->HasLivingCreature();
}

} // namespace MotherLayers
