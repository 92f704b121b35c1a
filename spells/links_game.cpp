// The kernel's side of the spell framework's links: players and their spell
// lists, the world, the cast and the screen notices. Until the kernel's
// interfaces are on main there is no running game: no players, no world,
// and every cast fails.
#include "spells/spell_links.h"

namespace SpellGame {
int PlayerIndex(const CPlayer*) {
    return -1;
}
CPlayer* Player(int) {
    return nullptr;
}
CPlayer* Opponent(const CPlayer*) {
    return nullptr;
}
CSpellNode* SpellList(CPlayer*) {
    return nullptr;
}
void AddSpell(CPlayer*, CSpell*) {}
bool RemoveSpell(CPlayer*, CSpell*) {
    return false;
}
bool DropSpell(CPlayer*, CSpell*) {
    return false;
}
CSpellTarget* World() {
    return nullptr;
}
bool CastSpell(CSpell*, int, CSpell*) {
    return false;
}
void NotePending(CSpellTarget*, CSpell*) {}
void NoteUnpending(CSpellTarget*, CSpell*) {}
void SpellActive(CSpell*, CSpellTarget*) {}
void SpellLeft(CSpell*, CSpellTarget*) {}
void ShowSideBar(int) {}
} // namespace SpellGame
