// The non-template work of the Hope legend layers.
#include <vector>

#include "cards/legends/hope_layers.h"
#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/cancel_attacks.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace HopeLayers {

CSpellTarget* ParkingTarget() {
    return BoardHop::SquareAt({0, 0});
}

void StandOnParking(CGroup* held) {
    // Callers pass on what HopOffStep() answers without testing it, so null must be let through.
    if (held) held->SetSquare(BoardHop::SquareAt({0, 0}));
}

CGroup* GroupOn(CSquare* square) {
    return square ? square->GetGroup() : nullptr;
}

CGroup* GroupOf(const QVCreature* creature) {
    return creature ? creature->GetGroup() : nullptr;
}

CSquare* SquareOf(const CGroup* group) {
    return group ? group->GetSquare() : nullptr;
}

CGroup* MakeEmptyGroup(CSpell* spell, int relation, CSquare* square) {
    CPlayer* player = PlayerForRelation(relation, spell);
    if (!player || !square) return nullptr;
    return CreateGroupOnSquare(player, square);
}

// A failure stops the loop but leaves the recruits already made: with a count of 3 and the second
// failing, one stays and the answer is false. CreateRecruitGroup() ignores that answer and goes by
// whether the group holds a living creature.
bool MakeFixedRecruits(CGroup* group, int count, int houseBit, int kind) {
    if (!group) return false;
    for (int i = 0; i < count; ++i)
        if (!MakeRecruitForGroup(group, group->GetSquare(), houseBit, kind, -1)) return false;
    return true;
}

void AddSpellsToGroup(CSpell* parent, CGroup* group, const std::vector<CSpell*>& groupSpells,
                      std::vector<CSpell*>& creatureSpells) {
    if (!group) return;
    SAddSpellToGroup cast(parent, group);
    for (CSpell* spell : groupSpells) cast(spell);
    // Listed only after the group spells are cast, so the list shows the group as they left it.
    std::vector<QVCreature*> creatures = CreaturesOf(group);
    if (creatures.empty()) {
        // Nobody to carry them: made and never cast, they go here.
        for (CSpell* spell : creatureSpells) SpellRef dispose(spell);
        return;
    }
    // Each entry is replaced by what its cast answers; a null answer drops that spell for the
    // remaining creatures too.
    for (CSpell*& spell : creatureSpells)
        spell = CastSpellOnCreatureObject(spell, creatures.front(), parent, 0);
    CPlayer* owner = parent->GetOwner();
    // Starts at 1 because the first creature has the originals. With three creatures and two
    // spells, two originals and up to four copies are cast, each copy built from number and owner
    // alone.
    for (std::size_t i = 1; i < creatures.size(); ++i)
        for (CSpell* spell : creatureSpells)
            if (spell)
                CastSpellOnCreature(CreateSpell(spell->GetNumber(), owner), creatures[i], parent,
                                    0);
}

void CastNeutralHelper(CSpell* spell, CGroup* group) {
    if (CSpell* helper = MakeHelperSpell(4259, spell->GetOwner()))
        CastAsHelper(helper, group, spell);
}

CSquare* AnyInVicinity(CSpellTarget* target, int algorithm) {
    auto* square = dynamic_cast<CSquare*>(target);
    if (!square || square->GetGroup()) return nullptr;
    CRecruitFactory* factory = square->GetFactory();
    ChoiceFilter filter;
    filter.Init(factory ? factory->GetOwner() : nullptr);
    const int flags = SquareFilter::kGroup | SquareFilter::kEnemy;
    // The selection only counts: one match or more answers the target square itself, not the
    // neighbour that matched.
    return SelectTargetsBy(algorithm, square, flags, &filter) > 0 ? square : nullptr;
}

int InstanceOf(const CGroup* group) {
    return group ? group->GetInstanceIndex() : 0;
}

bool IsSameGroup(CGroup* group, int instance, CGroup* held) {
    if (!group) return false;
    // Only a group known to be alive is asked for its number.
    if (group != held && !IsGroupListedByAnyPlayer(group)) return false;
    // A later group may sit at the recorded address, so the number decides: recorded 7, found 9
    // answers false.
    return group->GetInstanceIndex() == instance;
}

// A copy of the chain, so a caller can cast spells while walking it without relying on GetNext()
// afterwards.
std::vector<QVCreature*> CreaturesOf(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

bool HasLivingCreature(const CGroup* group) {
    return group && group->HasLivingCreature();
}

} // namespace HopeLayers

void SAddSpellToGroup::operator()(CSpell* spell) const {
    CastSpellOnGroupObject(spell, group, parent, 0);
}

// The old target is read before the body sets the new one. TCombatHopper makes its group under the
// parking target, yet its picker later needs the spell's real square, which the destructor puts
// back.
SScopedSpellTarget::SScopedSpellTarget(CSpell* spell, CSpellTarget* target)
    : m_spell(spell), m_saved(spell ? spell->GetTarget() : nullptr) {
    if (m_spell) m_spell->SetTarget(target);
}

SScopedSpellTarget::~SScopedSpellTarget() {
    if (m_spell) m_spell->SetTarget(m_saved);
}
