#pragma once
// The War legend layers: a card that floods a connected region of squares
// with copies of itself (TFlood with its spreading policy SSpreads), and a
// group-size requirement (TCheckAtMostN).
#include "spells/spell_layers.h"

class CSquare;

namespace WarLegendLayers {
using FSpread = void (*)(CSpell* spell, CSquare* square);
// The squares the connected growth with the code reaches from the spell's
// square through squares that pass the filter mask (the start first), the
// filter naming the spell's number; the policy is run on each in order.
void Flood(CSpell* spell, int mask, int growth, FSpread spread);
// A new card of the spell's number for its owner, cast on the square on
// the spell's behalf with cast mode 5; an unknown number casts nothing.
void CastCopyOn(CSpell* spell, CSquare* square);
// The living creatures of the group the spell acts on: the target's group
// when one is given, else the spell's own.
int LivingInActedGroup(CSpell* spell, CSpellTarget* target);
} // namespace WarLegendLayers

// Each square reached gets a copy of the card.
struct SSpreads {
    void operator()(CSpell* spell, CSquare* square) const {
        WarLegendLayers::CastCopyOn(spell, square);
    }
};

// After the inner execution, floods the region connected to the spell's
// square. A copy (cast mode bit 2) floods no further.
template <int Mask, int Growth, class Spread, class Base> class TFlood : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (this->GetCastMode() & 4) return;
        WarLegendLayers::Flood(
            this, Mask, Growth, +[](CSpell* spell, CSquare* square) { Spread{}(spell, square); });
    }
};

// At most N living creatures in the group the spell acts on. Mode 2: only
// asked with a target (passes without one); mode 1: only without one.
template <int N, int Mode> struct TCheckAtMostN {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        if ((Mode == 2 && !target) || (Mode == 1 && target)) return true;
        return WarLegendLayers::LivingInActedGroup(spell, target) <= N;
    }
};
