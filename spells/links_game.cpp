// The kernel's side of the spell framework's links. Players, the world and
// the cast come from the current game's kernel facet, the screen notices go
// to its screen facet; with no current game (tools, the deck editor, plain
// framework tests) there are no players, no world, and every cast fails.
// The players' own spell lists are kept by the players (interfaces/player.h).
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "spells/spell_links.h"
#include "spells/spell_target.h"

namespace {
IFWKernel* Kernel() {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}
IFWUI* Screen() {
    CGameContext* game = CurrentGame();
    return game ? game->UI() : nullptr;
}
} // namespace

namespace SpellGame {

int PlayerIndex(const CPlayer* player) {
    IFWKernel* k = Kernel();
    return k && player ? k->GetPlayerIndex(player) : -1;
}

CPlayer* Player(int index) {
    IFWKernel* k = Kernel();
    return k ? k->GetPlayer(index) : nullptr;
}

CPlayer* Opponent(const CPlayer* player) {
    // Red and blue oppose each other; the neutral player has no opponent
    // (its spells would otherwise hear the same alteration twice).
    int index = PlayerIndex(player);
    return index == 0 ? Player(1) : index == 1 ? Player(0) : nullptr;
}

CSpellNode* SpellList(CPlayer* player) {
    return player ? player->GetSpellList() : nullptr;
}
void AddSpell(CPlayer* player, CSpell* spell) {
    if (player) player->AttachSpell(spell);
}
bool RemoveSpell(CPlayer* player, CSpell* spell) {
    return player && player->ExpireSpell(spell);
}
bool DropSpell(CPlayer* player, CSpell* spell) {
    return player && player->RemoveSpellNode(spell);
}

CSpellTarget* World() {
    IFWKernel* k = Kernel();
    return k ? k->GetWorld() : nullptr;
}

bool CastSpell(CSpell* spell, int castMode, CSpell* parent) {
    IFWKernel* k = Kernel();
    return k && spell && k->CastSpell(spell, castMode, parent);
}

bool IsRestoring() {
    CGameContext* game = CurrentGame();
    return game && game->IsRestoring();
}

SRestoringScope::SRestoringScope() {
    if (CGameContext* game = CurrentGame()) {
        m_was = game->IsRestoring();
        game->SetRestoring(true);
    }
}

SRestoringScope::~SRestoringScope() {
    if (CGameContext* game = CurrentGame()) game->SetRestoring(m_was);
}

void NotePending(CSpellTarget* target, CSpell* spell) {
    if (IFWUI* ui = Screen()) ui->PaneAddSpell(target, spell);
}

void NoteUnpending(CSpellTarget* target, CSpell* spell) {
    if (IFWUI* ui = Screen()) ui->PaneRemoveSpell(target, spell);
}

void SpellLeft(CSpell* spell, CSpellTarget* holder) {
    if (IFWUI* ui = Screen()) ui->PaneRemoveSpell(holder, spell);
}

void ShowSideBar(int page) {
    if (IFWUI* ui = Screen()) ui->ShowSideBar(page);
}

void RefreshTerrainBar(int kind) {
    if (IFWUI* ui = Screen()) ui->RefreshTerrainBar(kind);
}

} // namespace SpellGame
