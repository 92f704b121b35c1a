// The board model's side of the spell framework's links.
#include <algorithm>

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

namespace SpellBoard {
// Turning a pointer into its base class needs the full class definition, which is included here,
// so callers can do with forward declarations. Null stays null in all three overloads.
CSpellTarget* AsTarget(QVCreature* creature) {
    return creature;
}
CSpellTarget* AsTarget(CGroup* group) {
    return group;
}
CSpellTarget* AsTarget(CSquare* square) {
    return square;
}
CSquare* AsSquare(CSpellTarget* target) {
    // The cast checks the object's real type: a creature or group target gives null, as does a
    // null target.
    return dynamic_cast<CSquare*>(target);
}
CGroup* GroupOf(const QVCreature* creature) {
    return creature ? creature->GetGroup() : nullptr;
}
bool IsLivingCreature(const QVCreature* creature) {
    // The leading :: names the model's function rather than this one of the same name.
    return ::IsLivingCreature(creature);
}
QVCreature* FirstCreature(const CGroup* group) {
    return group ? group->GetFirstCreature() : nullptr;
}
QVCreature* NextCreature(const QVCreature* creature) {
    return creature ? creature->GetNext() : nullptr;
}
bool HasLivingCreature(const CGroup* group) {
    return group && group->HasLivingCreature();
}
bool IsOutOfPlay(const CGroup* group) {
    return ::IsOutOfPlay(group);
}
bool HasStructure(const CSquare* square) {
    return square && square->HasStructure();
}
// True when the group still names a square but that square's own list of groups does not hold it.
// With no spell, creature, group or square the answer is false, so false does not prove that the
// group is on the board.
bool OnGroupOffBoard(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square) return false;
    const auto& groups = square->GetGroups();
    return std::find(groups.begin(), groups.end(), group) == groups.end();
}
// 0 stands for no creature.
int CreatureInstance(const QVCreature* creature) {
    return creature ? creature->GetInstanceIndex() : 0;
}
CSquare* SquareOf(const CGroup* group) {
    return group ? group->GetSquare() : nullptr;
}
CGroup* GroupOn(const CSquare* square) {
    return square ? square->GetGroup() : nullptr;
}
CPoint PositionOf(const CSquare* square) {
    // (-1, -1) stands for no square, so a caller must test for it before using the point as a
    // board position.
    return square ? square->GetPosition() : CPoint(-1, -1);
}
CSquare* SquareAt(CPoint position) {
    CSquareArray* board = CurrentBoard();
    // Without a current board each position gives null.
    return board ? board->SquareAtIfOwned(position) : nullptr;
}
int IndexInGroup(const QVCreature* creature) {
    // -1 stands for no creature, since 0 can be a real place in the group.
    return creature ? creature->IndexInGroup() : -1;
}
QVCreature* CreatureAt(const CGroup* group, int index) {
    return group ? group->CreatureAt(index) : nullptr;
}
} // namespace SpellBoard
