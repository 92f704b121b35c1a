#include "spells/board_hop.h"

#include "spells/spell_links.h"

template class TBoardHop<SGroupAlways, TFinite2<1, ESpell<CSpell, 4, 16>>>;
template class TFiniteBoardHop<1, SGroupAlways, ESpell<CSpell, 4, 16>>;

namespace BoardHop {

CSquare* SquareAt(CPoint position) {
    if (position.x < 0 || position.y < 0 || position.x >= 12 || position.y >= 12) return nullptr;
    return SpellBoard::SquareAt(position);
}
CGroup* HopOff(CGroup*, int) {
    return nullptr;
}
CGroup* HopOn(CGroup*, CSquare*, CSpell*, int) {
    return nullptr;
}
CGroup* HopAcross(CGroup*, CSquare*, int, int) {
    return nullptr;
}
CGroup* HopGroupAcrossForSpell(CGroup*, CSquare*, CSpell*, int) {
    return nullptr;
}
CGroup* HopInto(CGroup*, CGroup*, int) {
    return nullptr;
}
CGroup* HopIntoForSpell(CGroup*, CGroup*, CSpell*) {
    return nullptr;
}
CSpell* SendOffBoard(QVCreature*, int, CSpell*, CSquare*) {
    return nullptr;
}
void ParkGroup(CGroup*) {}
int ExpireGroupSpells(QVCreature*, CSpell*) {
    return 0;
}
CSquare* TargetSquareOf(const CSpell* spell) {
    return spell ? SpellBoard::AsSquare(spell->GetTarget()) : nullptr;
}
CGroup* GroupOnTarget(const CSpell* spell) {
    return SpellBoard::GroupOn(TargetSquareOf(spell));
}
bool CanReturn(const CGroup*, const CSquare*) {
    return true;
}

} // namespace BoardHop
