// The board model's side of the spell framework's links. The model library
// is not built yet: until it is, every answer is that of a game without
// squares, groups or creatures.
#include "spells/spell_links.h"

namespace SpellBoard {
CSpellTarget* AsTarget(QVCreature*) {
    return nullptr;
}
CSpellTarget* AsTarget(CGroup*) {
    return nullptr;
}
CSpellTarget* AsTarget(CSquare*) {
    return nullptr;
}
CSquare* AsSquare(CSpellTarget*) {
    return nullptr;
}
CGroup* GroupOf(const QVCreature*) {
    return nullptr;
}
bool IsLivingCreature(const QVCreature*) {
    return false;
}
QVCreature* FirstCreature(const CGroup*) {
    return nullptr;
}
QVCreature* NextCreature(const QVCreature*) {
    return nullptr;
}
bool HasLivingCreature(const CGroup*) {
    return false;
}
bool IsOutOfPlay(const CGroup*) {
    return false;
}
bool HasStructure(const CSquare*) {
    return false;
}
CSquare* SquareOf(const CGroup*) {
    return nullptr;
}
CGroup* GroupOn(const CSquare*) {
    return nullptr;
}
CPoint PositionOf(const CSquare*) {
    return {-1, -1};
}
CSquare* SquareAt(CPoint) {
    return nullptr;
}
int IndexInGroup(const QVCreature*) {
    return -1;
}
QVCreature* CreatureAt(const CGroup*, int) {
    return nullptr;
}
} // namespace SpellBoard
