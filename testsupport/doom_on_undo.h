#pragma once
// A recruit spell that kills its creature when it is taken off: a dispel
// of its kind (mask 1) removes the creature the dispel was meant to save.
// Header-only, over the spell layers the card tests link.
#include "model/creature.h"
#include "spells/spell_layers.h"

namespace qvtest {

template <int Id> class TDoomOnUndo : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return Id; }
    void Undo() override {
        QVCreature* c = GetCreature();
        ESpell::Undo();
        if (c && !c->IsRemoved()) c->Kick(nullptr, this, 4);
    }
};

} // namespace qvtest
