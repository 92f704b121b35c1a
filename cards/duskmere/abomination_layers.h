#pragma once
// Layers of the Duskmere Abomination house: every new novice of one house
// (TAlterNoviceNation), a structure change at execution and at undo
// (TModifyStructure), and the policies of an unwounded group
// (TCheckIsDamaged), a colony target (TCheckStructure) and the most wounded
// other group mate (SOtherMustBeDamaged).
#include "spells/spell.h"

class CGroup;
class QVCreature;

namespace DuskmereLayers {
// The spell's square when its target is one; else that of its group.
CSquare* TargetSquare(const CSpell* spell);
// Structure change of the given kind on the square, as the spell's.
void ChangeStructure(CSpell* spell, CSquare* square, int flags, int kind);
// The group the spell acts on holds a creature and none is wounded.
bool GroupUnwounded(const CSpell* spell);
// The target square holds a colony (a town with the Colony helper).
bool TargetIsColony(CSpellTarget* target);
// The target square holds a structure that is not a colony.
bool TargetIsOtherStructure(CSpellTarget* target);
// The most wounded other creature of the creature's group with wounds
// above 0; none otherwise.
QVCreature* WoundedGroupMate(QVCreature* creature);
} // namespace DuskmereLayers

// Every novice a structure adds while the spell is attached is of the house;
// novices made earlier keep theirs.
template <int HouseBit, class Base> class TAlterNoviceNation : public Base {
public:
    using Base::Base;
    void AlterNoviceNation(int* value) override { *value = HouseBit; }
};

// A structure change on the target: ExecuteKind at execution, UndoKind at
// undo, with the change flags.
template <int Flags, int ExecuteKind, int UndoKind, class Base>
class TModifyStructure : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode()))
            DuskmereLayers::ChangeStructure(this, DuskmereLayers::TargetSquare(this), Flags,
                                            ExecuteKind);
    }
    void Undo() override {
        Base::Undo();
        DuskmereLayers::ChangeStructure(this, DuskmereLayers::TargetSquare(this), Flags, UndoKind);
    }
};

// With a target it passes; without one, the spell's group must hold a
// creature and none of them may be wounded.
template <int Mode> struct TCheckIsDamaged {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return target || DuskmereLayers::GroupUnwounded(spell);
    }
};

// With a target square, its structure passes when it is no colony and A is
// set, or a colony and B is set; without a target it passes.
template <int A, int B> struct TCheckStructure {
    bool operator()(CSpell*, CSpellTarget* target) const {
        if (!target) return true;
        return (A != 0 && DuskmereLayers::TargetIsOtherStructure(target)) ||
               (B != 0 && DuskmereLayers::TargetIsColony(target));
    }
};

// The dining victim: the most wounded other group mate, only when wounded.
struct SOtherMustBeDamaged {
    QVCreature* operator()(QVCreature* creature) const {
        return DuskmereLayers::WoundedGroupMate(creature);
    }
};
