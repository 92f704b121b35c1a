/*
 * Supplies tests and small picks over spells and creatures. Not every Test is a plain question:
 * SWiselyVictim has a victim chosen and then reports whether the creature has one. SNewestSpell
 * and STargetOf carry state between calls, the best spell so far and a target fixed at
 * construction.
 */
#include "spells/framework_predicates.h"

#include <cstdlib>

#include "foundation/logstream.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "model/vocabulary.h"
#include "spells/has_secondary.h"
#include "spells/spell.h"

bool IsAlterationOrConjuration(const CSpell* spell) {
    if (!spell) return false;
    const int type = spell->GetSpellType();
    return type == CSpell::kAlteration || type == CSpell::kConjuration;
}

bool IsUnrevealedEnchantment(const CSpell* spell) {
    return spell && !spell->GetRevealFlag() && IsAlterationOrConjuration(spell);
}

bool IsExclusiveEnchantment(const CSpell* spell) {
    return spell && !spell->IsStackable() && spell->GetEnchantFlag();
}

// Only the candidate must be exclusive; the reference lends just its display number. An exclusive
// reference offered as candidate matches itself.
bool SSameNumber::operator()(const CSpell* candidate) const {
    return reference && IsExclusiveEnchantment(candidate) &&
           candidate->GetDisplayNumber() == reference->GetDisplayNumber();
}

STargetOf::STargetOf(const CSpell* spell) : target(spell ? TargetOfSpellByKind(spell) : nullptr) {}

// A null target matches nothing, so two spells without a target do not count as sharing one.
bool STargetOf::operator()(const CSpell* spell) const {
    return spell && target && TargetOfSpellByKind(spell) == target;
}

int SNewestSpell::Offer(CSpell* spell) {
    if (!spell) return 0;
    // An equal index keeps the earlier find. Offering indices 4, 7 and 5 answers 1, 1 and 0 and
    // leaves the spell with 7.
    if (found && found->GetInstanceIndex() >= spell->GetInstanceIndex()) return 0;
    found = spell;
    return 1;
}

bool SIsntMother::Test(const CSpell* spell) {
    CSpell* mother = spell ? spell->GetMother() : nullptr;
    // A mother without a creature counts as different as soon as the spell itself has one.
    return mother && mother->GetCreature() != spell->GetCreature();
}

int MotherDistance(const CSpell* spell, const QVCreature* creature) {
    CSpell* mother = spell ? spell->GetMother() : nullptr;
    if (!mother || !creature) return 0;
    CSquare* from = SquareOfSpellTarget(mother);
    CGroup* group = creature->GetGroup();
    CSquare* to = group ? group->GetSquare() : nullptr;
    if (!from || !to) return 0;
    const CPoint a = from->GetPosition(), b = to->GetPosition();
    // Steps along both axes are added: from (2, 3) to (5, 1) is 3 + 2 = 5. The answer 0 means the
    // same square or a missing end.
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

bool SExchangeClass::Test(CSpell*, QVCreature* creature) {
    return SwapSwordsmanArcher(creature);
}

bool SRandomBothVictim::Test(CSpell*, QVCreature* creature) {
    return SetRandomVictimAny(creature);
}

bool SWiselyVictim::Test(CSpell*, QVCreature* creature) {
    if (!creature) return false;
    ChooseVictim(creature);
    return creature->GetVictim() != nullptr;
}

QVCreature* SOtherMostDamaged::Test(QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    QVCreature* most = nullptr;
    // Starting below 0 lets an unwounded creature be picked when no other is hurt. On a tie the
    // first in the chain stays, so wounds 0, 2, 2 pick the second.
    int wounds = -1;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext()) {
        if (c == creature || !c->IsAlive()) continue;
        if (const int w = c->GetWounds(); w > wounds) {
            wounds = w;
            most = c;
        }
    }
    return most;
}

bool BattleIsRunning() {
    return !IsNoBattleRunning();
}

bool SIfSecondary::Test(CSpell* spell) {
    // The game keeps the last spell asked about: two clients in one process
    // must not hide each other's log lines.
    return SpellNeedsSecondary(spell);
}
