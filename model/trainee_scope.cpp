/*
 * Lets trial creatures be built without using up real instance numbers or draws of the shared
 * randomizer. While a scope lives, the high marks of creatures, randomizers and spells point to
 * provisional counters in the game, and a scratch randomizer with the same state stands in for the
 * shared one. A trainee that is kept is settled after the scope has ended, since inside it
 * NextIndex would still count on the provisional marks.
 */
#include "model/trainee_scope.h"

#include "foundation/instance_index.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "spells/spell.h"

namespace {

// The provisional high marks of a game, and how deep trainee scopes nest.
struct TraineeMarks {
    int creature = kProvisionalNumberBase - 1;
    int randomizer = kProvisionalNumberBase - 1;
    int spell = kProvisionalNumberBase - 1;
    int depth = 0;
};

} // namespace

STraineeScope::STraineeScope() : m_game(CurrentGame()) {
    if (!m_game) return;
    TraineeMarks& marks = m_game->Slot<TraineeMarks>();
    // Nested scopes only count depth; redirecting again would save the provisional marks as if
    // they were the real ones.
    if (marks.depth++ > 0) return;
    m_outermost = true;
    m_savedMarks[0] = KZ::TInstanceHmark<QVCreature>::RedirectMark(&marks.creature);
    m_savedMarks[1] = KZ::TInstanceHmark<QVRandomizer>::RedirectMark(&marks.randomizer);
    m_savedMarks[2] = KZ::TInstanceHmark<CSpell>::RedirectMark(&marks.spell);
    if (QVRandomizer* shared = m_game->SharedRandomizer()) {
        auto scratch = std::make_unique<QVRandomizer>(shared->GetState());
        m_shared = m_game->SwapSharedRandomizer(std::move(scratch));
    }
}

STraineeScope::~STraineeScope() {
    if (!m_game) return;
    TraineeMarks& marks = m_game->Slot<TraineeMarks>();
    // Matches the increment made by every scope with a game, nested ones included, so it precedes
    // the outermost check.
    --marks.depth;
    if (!m_outermost) return;
    if (m_shared) {
        std::unique_ptr<QVRandomizer> scratch = m_game->SwapSharedRandomizer(std::move(m_shared));
        if (scratch && scratch->GetDrawCount() > 0)
            Log(2) << "Trainee: " << scratch->GetDrawCount()
                   << " draws kept off the shared randomizer" << std::endl;
    }
    // Points the marks back to the saved ones.
    KZ::TInstanceHmark<CSpell>::RedirectMark(m_savedMarks[2]);
    KZ::TInstanceHmark<QVRandomizer>::RedirectMark(m_savedMarks[1]);
    KZ::TInstanceHmark<QVCreature>::RedirectMark(m_savedMarks[0]);
}

bool InTraineeScope() {
    CGameContext* game = CurrentGame();
    TraineeMarks* marks = game ? game->FindSlot<TraineeMarks>() : nullptr;
    return marks && marks->depth > 0;
}

void SettleTrainee(QVCreature* trainee) {
    if (!trainee) return;
    // The group's randomizer has its own number and is settled along with the creature and its
    // attached spells. Numbers that are not provisional stay untouched.
    if (CGroup* group = trainee->GetGroup())
        if (QVRandomizer* random = group->GetRandomizer();
            random && IsProvisionalNumber(random->GetInstanceIndex()))
            random->SetInstanceIndex(KZ::TInstanceHmark<QVRandomizer>::NextIndex());
    if (IsProvisionalNumber(trainee->GetInstanceIndex()))
        trainee->SetInstanceIndex(KZ::TInstanceHmark<QVCreature>::NextIndex());
    for (const SpellRef& spell : AttachedSpells(trainee))
        if (IsProvisionalNumber(spell->GetInstanceIndex()))
            spell->SetInstanceIndex(KZ::TInstanceHmark<CSpell>::NextIndex());
}

void SettleTrainees(const std::vector<QVCreature*>& trainees) {
    for (QVCreature* trainee : trainees) SettleTrainee(trainee);
}
