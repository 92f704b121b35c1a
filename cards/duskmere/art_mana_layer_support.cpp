/*
 * Links the art and mana layers to the running game: pictures go through its UI, mana and player
 * indexes through its kernel. Both are looked up anew at each call and never stored, so a spell
 * that outlives its game finds none, and the call does nothing or answers false, null or -1. While
 * the game is closing the UI is withheld, but the kernel is not.
 */
#include "cards/duskmere/art_mana_layer_support.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace ArtManaLayers {

namespace {
// The screen facet of the running game; none at teardown or headless.
IFWUI* LiveUI() {
    CGameContext* game = CurrentGame();
    if (!game || IsGameClosing()) return nullptr;
    return game->UI();
}
IFWKernel* Kernel() {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}
} // namespace

bool ShowsOnThisClient(const CSpell* spell, int who) {
    // No relation is asked without a game (a spell dropped after it).
    if (!CurrentGame()) return false;
    // Tested before the spell is looked at, so 7 holds even for a null spell.
    if (who == 7) return true;
    return spell && PlayerMatchesRelation(who, spell->GetOwner());
}

void AddCornerArt(CSpell* spell, int corner, const std::string& picture) {
    if (IFWUI* ui = LiveUI()) ui->BoardCornerAddArt(corner, spell, picture);
}

void RemoveCornerArt(CSpell* spell, int corner) {
    if (IFWUI* ui = LiveUI()) ui->BoardCornerRemoveArt(corner, spell);
}

void RedrawTargetSquare(const CSpell* spell) {
    if (CSquare* square = SquareOf(spell)) BoardScreen().RedrawSquare(square, 0);
}

CSquare* SquareOf(const CSpell* spell) {
    return spell ? SquareOfSpellTarget(spell) : nullptr;
}

CGroup* GroupOnSquare(const CSpell* spell) {
    CSquare* square = SquareOf(spell);
    return square ? square->GetGroup() : nullptr;
}

CPlayer* ControllerOf(CGroup* group) {
    return group ? group->GetController() : nullptr;
}

bool IsOwnPlayer(const CPlayer* player) {
    IFWKernel* kernel = Kernel();
    return player && kernel && kernel->IsLocalPlayer(player);
}

void GrantMana(int sphere, CSquare* square, CPlayer* holder) {
    if (IFWKernel* kernel = Kernel()) kernel->ChooseManaAt(sphere, square, holder);
}

bool QueueManaChoice(int sphere, CSquare* square) {
    IFWKernel* kernel = Kernel();
    // False also when there is no kernel; RechooseMana then sets the sphere at once. On true it
    // sets sphere 0 and keeps only the holder for now.
    return kernel && kernel->QueueManaChoice(sphere, square);
}

int PlayerIndexOf(const CPlayer* player) {
    IFWKernel* kernel = Kernel();
    return player && kernel ? kernel->GetPlayerIndex(player) : -1;
}

CPlayer* PlayerOfIndex(int index) {
    IFWKernel* kernel = Kernel();
    // Undoes PlayerIndexOf: no holder is saved as -1 and comes back as null.
    return index >= 0 && kernel ? kernel->GetPlayer(index) : nullptr;
}

CSpell* MakeHelper(int number, CPlayer* owner) {
    return MakeHelperSpell(number, owner);
}

} // namespace ArtManaLayers
