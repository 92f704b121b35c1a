#pragma once
// The Nature file's layers: a square's terrain for the spell's turns and
// another one after (TTempTerrain), weapon-flavour bits for the creatures a
// policy accepts (TAlterTheirsMaskIf), and the effect shown after a
// summoning pass has acted (TZoomPostSummoning); with the policies
// TIsFriendly, SInIll_ and TVictimMinionHouse.
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_ii/nature_layer_support.h"
#include "spells/stat_layers.h"

// The square is of Terrain while the spell is in effect, and becomes
// EndTerrain when its count ends. Base is a TFinite2 chain.
template <int Terrain, int EndTerrain, class Base>
class TTempTerrain : public TCheckState<8, TCheckTerrain<Terrain, 1>, Base, 1, 4> {
    using Inner = TCheckState<8, TCheckTerrain<Terrain, 1>, Base, 1, 4>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) finds the square changed already.
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) NatureLayers::AddTerrain(this, Terrain);
    }
    // Once cast, a square that did not take the terrain ends the spell.
    // A saved game casts the spell again before its square's terrain.
    void OnPostEnchant(CSpell* spell) override {
        if (spell == this && !NatureLayers::IsRestoring()) NatureLayers::ExpireUnlessCastable(this);
    }
    // TFinite2 expires the spell before AtZero: it is held over the count's
    // end, and its square noted while it still has one.
    void OnCommencePhase() override {
        SSpellHold hold(this);
        m_square = NatureLayers::TargetSquare(this);
        Inner::OnCommencePhase();
        m_square = nullptr;
    }
    void AtZero() override {
        NatureLayers::AddTerrainTo(this, m_square, EndTerrain);
        Inner::AtZero();
    }

private:
    CSquare* m_square = nullptr;
};

// ORs Set into the flavour word of a creature that Cond accepts, when the
// word has a bit of Test (Stat 64: the weapon flavour).
template <int Stat, int Test, int Set, class Cond, class Base>
class TAlterTheirsMaskIf : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterFlavorHookOf(QVCreature* creature, int* v) override {
        if (Stat == 64 && (*v & Test) && Cond{}(this, creature)) *v |= Set;
        Inner::AlterFlavorHookOf(creature, v);
    }
};

// The spell's effect once its summoning pass has acted on a group.
template <class Base> class TZoomPostSummoning : public Base {
public:
    using Base::Base;
    void OnActed() override { NatureLayers::ShowEffect(this); }
};

// F 1: the creature's controller is the spell's owner; F 0: it is not.
template <int F> struct TIsFriendly {
    bool operator()(CSpell* spell, QVCreature* creature) const {
        return NatureLayers::ControlledByOwner(spell, creature) == (F != 0);
    }
};

// The creature fights in a battle whose own or victim's group stands on
// the square of the spell's mother.
struct SInIll_ {
    bool operator()(CSpell* spell, QVCreature* creature) const {
        return NatureLayers::FightsOnMotherSquare(spell, creature);
    }
};

// The spell's creature's victim is of the houses and classes.
template <int Houses, int Kinds> struct TVictimMinionHouse {
    static bool Test(const CSpell* spell) { return NatureLayers::VictimIs(spell, Houses, Kinds); }
};
