/*
 * Builds a headless game around a square array, with casts that attach and execute spells, and
 * takes it down in a fixed order. The constructor points the kernel at the fixture's own players
 * and board and hooks casting and square lookup, so a kernel cast ends up in CastAttachAndExecute.
 * Teardown ends the spells first, then deletes the groups, the graveyards and the board.
 */
#include "testsupport/fake_board_game.h"

#include <algorithm>
#include <vector>

#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"

namespace qvtest {

bool CastAttachAndExecute(CSpell* spell, int castMode, CSpell* parent) {
    CSpellTarget* holder = TargetOfSpellByKindEx(spell);
    if (!holder) return false;
    spell->SetState(CSpell::kBeingCast);
    spell->SetCastMode(castMode);
    spell->GiveInstanceNumber();
    spell->InheritFrom(parent);
    // A refused attach is still reported to the holder, with false, and the spell is not deleted
    // here.
    if (!holder->Attach(spell, castMode)) {
        holder->NoteCast(spell, false);
        return false;
    }
    // Attaching may already have ended the spell; it is then not executed, but the cast still
    // counts as made.
    if (!spell->HasEnded()) ExecuteSpell(holder, spell);
    holder->NoteCast(spell, true);
    return true;
}

FakeBoardGame::FakeBoardGame(bool localIsFirst, std::uint32_t seed)
    : sentry(game.context), board(std::make_unique<CSquareArray>()) {
    game.kernel.players = {&red, &blue, &neutral};
    game.kernel.view = localIsFirst ? 0 : 1;
    game.kernel.board = board.get();
    game.kernel.onCast = &CastAttachAndExecute;
    game.kernel.squareAt = [this](CPoint p, bool turn) {
        // With `turn` false the flag passed on is true whatever the view; with `turn` true it is
        // true just for view 0.
        return board->SquareAtView(p, !turn || game.kernel.IsViewTurned());
    };
    game.context.CreateSharedRandomizer(seed);
}

void ReleaseBoardGame(FakeGame& game, std::unique_ptr<CSquareArray>& board, FakePlayer& red,
                      FakePlayer& blue, FakePlayer& neutral) {
    for (CSquare* square : BoardSquares(board.get()))
        for (const auto& spell : AttachedSpells(square))
            if (!spell->HasEnded()) spell->ExpireNow();
    std::vector<CGroup*> groups;
    for (FakePlayer* p : {&red, &blue, &neutral}) {
        for (CGroup* g : p->groups)
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
        // Emptied before the deletes below, because ~FakePlayer deletes whatever `groups` still
        // lists.
        p->groups.clear();
    }
    for (CGroup* g : groups) delete g;
    for (FakePlayer* p : {&red, &blue, &neutral}) p->PurgeGraveyard();
    board.reset();
    game.kernel.board = nullptr;
}

FakeBoardGame::~FakeBoardGame() { ReleaseBoardGame(game, board, red, blue, neutral); }

} // namespace qvtest
