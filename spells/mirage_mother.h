#pragma once
// The mother of the mirage helpers: a Conjuration on a square whose
// children, on the squares around it, draw a group standing on their
// square toward the mother's square. The mother works only on some terrain
// kinds, and vanishes when a group enters its square. Card classes choose
// which groups it lures and on which terrain it works.
#include "spells/spell_layers.h"

class BMirageMother_ : public ESpell<CSpell, 4, 16> {
public:
    using ESpell<CSpell, 4, 16>::ESpell;

    int CheckRequirementsOn(CSpellTarget* target) override;
    void OnEnter(CGroup* group, CSquare* square) override;

    // The terrain kinds the mirage works on: Plains, Forest, Desert, Barren.
    virtual bool AcceptsTerrain(int kind);
    // Whether the mirage lures the group; every group by default.
    virtual bool Lures(CGroup* group);

    // The lure step: a group the mother lures, while her own square's
    // terrain is accepted, is given a move to her square.
    void Lure(CGroup* group);
};

// A mirage child's step at the pre-move phase: the group on the child's
// square (none: nothing) is offered to the mother's lure.
void MirageChildPreMove(const CSpell* child, BMirageMother_* mother);
