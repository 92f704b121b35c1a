#pragma once
// Creatures made visible through the visibility alteration (TReveal), and
// the mirage: a mother on a square (PMirage over the framework's
// BMirageMother_) with a child HMirage (helper 4125) on each orthogonal
// neighbour, each child drawing a group on its square toward the mother.
#include "cards/ambervale_i/area_layers.h"
#include "spells/mirage_mother.h"
#include "spells/mother_layers.h"

// Mode 1: the per-creature test, asked without a player; 8: the
// per-player test.
template <int Mode, class Base> class TReveal : public Base {
public:
    using Base::Base;
    virtual bool RevealsCreature(QVCreature*) { return true; }
    virtual bool RevealsTo(CPlayer*, QVCreature*) { return true; }
    bool Reveals(CPlayer* player, QVCreature* creature) {
        if (Mode == 1) return !player && RevealsCreature(creature);
        if (Mode == 8) return RevealsTo(player, creature);
        return false;
    }
    void AlterVisibility(CPlayer* player, int* value) override {
        if (Reveals(player, nullptr))
            *value = 1;
        else
            Base::AlterVisibility(player, value);
    }
    void AlterVisibilityOf(CPlayer* player, QVCreature* creature, int* value) override {
        if (Reveals(player, creature))
            *value = 1;
        else
            Base::AlterVisibilityOf(player, creature, value);
    }
};

// A mirage child: at each pre-move phase the group on its square is
// offered to the mother's lure. Mothers make it directly; a copy keeps the
// mother.
class HMirage : public THelper<4125, 0, TTellsMother<BMirageMother_, ESpell<CSpell, 4, 16>>> {
public:
    using THelper::THelper;
    HMirage* NewInstance() const override;
    void OnPreMovePhase() override;
};

// The mirage mother: children on the squares orthogonally next to its own,
// kept in cast order.
class PMirage : public TSquareMother<HMirage, 4, 0, BMirageMother_> {
public:
    using TSquareMother::TSquareMother;
};
