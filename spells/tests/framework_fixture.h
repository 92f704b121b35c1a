#pragma once
// A model game whose kernel casts for real: the spell is attached to its
// holder and executed, as the kernel's cast does.
#include <algorithm>
#include <vector>

#include "model/model_rules.h"
#include "model/tests/model_fixture.h"
#include "spells/spell_registry.h"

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
    ~FrameworkGame() {
        // Spells that hold groups off the board give them back first.
        for (CSquare* square : BoardSquares(board.get()))
            for (const SpellRef& spell : AttachedSpells(square))
                if (!spell->HasEnded()) spell->ExpireNow();
        // The fake kernel's "forget" leaves a group in its old list: a group
        // handed over may be listed twice, and goes once.
        std::vector<CGroup*> groups;
        for (FakePlayer* p : {&red, &blue, &neutral}) {
            for (CGroup* g : p->groups)
                if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
            p->groups.clear();
        }
        for (CGroup* g : groups) delete g;
        for (FakePlayer* p : {&red, &blue, &neutral}) p->PurgeGraveyard();
        board.reset();
        game.kernel.board = nullptr;
    }

    // A creature spell of a helper number cast on the creature.
    CSpell* CastHelperOn(QVCreature* creature, int number) {
        return CastSpellOnCreatureObject(MakeHelperSpell(number, creature->GetOwner()), creature,
                                         nullptr, 0);
    }
};

} // namespace qvtest
