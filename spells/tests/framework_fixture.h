#pragma once
// A model game whose kernel casts for real: the spell is attached to its
// holder and executed, as the kernel's cast does.
#include <algorithm>
#include <vector>

#include "model/model_rules.h"
#include "model/tests/model_fixture.h"
#include "spells/spell_registry.h"
#include "testsupport/fake_board_game.h"

namespace qvtest {

inline bool CastLikeTheKernel(CSpell* spell, int castMode, CSpell* parent) {
    CSpellTarget* holder = TargetOfSpellByKindEx(spell);
    if (!holder) return false;
    spell->SetState(CSpell::kBeingCast);
    spell->SetCastMode(castMode);
    spell->GiveInstanceNumber();
    spell->InheritFrom(parent);
    if (!holder->Attach(spell, castMode)) {
        holder->NoteCast(spell, false);
        return false;
    }
    if (!spell->HasEnded()) ExecuteSpell(holder, spell);
    holder->NoteCast(spell, true);
    return true;
}

struct FrameworkGame : ModelGame {
    FrameworkGame() { game.kernel.onCast = &CastLikeTheKernel; }
    // The board's spells leave their owners' lists as the board goes: the
    // groups go first, then the board, while the players still live.
    ~FrameworkGame() { ReleaseBoardGame(game, board, red, blue, neutral); }

    // A creature spell of a helper number cast on the creature.
    CSpell* CastHelperOn(QVCreature* creature, int number) {
        return CastSpellOnCreatureObject(MakeHelperSpell(number, creature->GetOwner()), creature,
                                         nullptr, 0);
    }
};

} // namespace qvtest
