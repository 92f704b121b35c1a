/*
 * Passes the news that one group has become another, or is gone, to the pact relations on its
 * partner's creatures, and settles how each of them reacts. OnPartnerChanged is the sending half
 * and walks the partner group; OnPactNotice is the receiving half, which follows the new group,
 * ends the pact or kills the bearer. The link between them is the partner pointer kept in each
 * relation.
 */
#include "spells/pact_relation.h"

#include <sstream>

#include "foundation/logstream.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "spells/cancel_attacks.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/terrain_spell.h"

namespace {

std::string DescriptionOf(IPactRelation* relation) {
    std::ostringstream out;
    relation->Describe(out);
    return out.str();
}

} // namespace

bool BSuicidePactRelation::OnPartnerChanged(IPactRelation* relation, CGroup* from, CGroup* to) {
    if (!relation) return false;
    CGroup* partner = relation->GetPartner();
    if (!partner) return false;
    // The relation forgets its partner even when the next check stops the notice; the walk below
    // uses the local pointer read before this.
    if (!to) relation->SetPartner(nullptr);
    if (!relation->IsSoleCarrier()) return false;
    Log(5) << DescriptionOf(relation) << ": PRNG " << DescribeTarget(from) << " => "
           << DescribeTarget(to) << "." << std::endl;
    bool offBoard = IsOutOfPlay(partner);
    int number = relation->GetPartnerNumber();
    for (QVCreature* c : partner->Walk())
        if (IPactRelation* other = FindPactRelation(c, number))
            if (other->NotifyPartner(from, to, offBoard)) return true;
    return false;
}

bool BSuicidePactRelation::OnPactNotice(IPactRelation* relation, CGroup* from, CGroup* to,
                                        bool offBoard, int mode) {
    CSpell* spell = relation ? relation->GetSpell() : nullptr;
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!creature || !creature->IsAlive() || !group) return false;
    CGroup* partner = relation->GetPartner();
    // A notice about a group other than the current partner is ignored; a null "from" gets past
    // this check.
    if (from && partner != from) return false;
    if (to && partner == from) {
        Log(5) << DescriptionOf(relation) << ": Updated " << DescribeTarget(from) << " to "
               << DescribeTarget(to) << "." << std::endl;
        relation->SetPartner(to);
        return false;
    }
    SSpellHold hold(spell);
    // Mode 0 with the partner off the board also lands here: the pact ends and the creature lives.
    if (mode != 0 || offBoard) {
        Log(5) << DescriptionOf(relation) << ": Dispels" << (offBoard ? " (Off the board)" : "")
               << "." << std::endl;
        if (mode == 2) {
            group->SetDistanceLimit(0);
            group->SetPriorityAlgorithm(9);
        } else if (mode == 3) {
            CastAsHelper(MakeHelperSpell(kDispelHelper, spell->GetOwner()), group, spell);
        }
        // Cleared before Expire, so a change that this sets off finds no partner and
        // OnPartnerChanged stops at once.
        relation->SetPartner(nullptr);
        spell->Expire();
        return true;
    }
    Log(5) << DescriptionOf(relation) << ": Commits suicide!" << std::endl;
    relation->SetPartner(nullptr);
    creature->Kick(nullptr, spell, 4);
    return false;
}
