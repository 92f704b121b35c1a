#pragma once
// The Making legend file's layers: cards that cost their player nothing
// (TNoCost), a group carried off the board by the group the spell sits on
// (TCrewHop), and squares around the spell's target paved at random with
// one terrain (TPavesRandom, TPaveRandom).
#include "cards/ambervale_i/justice_layers.h"
#include "cards/legends/life_layers.h"
#include "spells/board_hop.h"

namespace MakingLegendLayers {

// The cost empties (every sphere 0, no spare) and takes the house index.
void MakeFree(CSpellCost* cost, int house);
// Count squares drawn from the selection around the spell's target square
// (or from the whole board, algorithm 1, with a square or none) for the
// player of the target, each paved with the terrain for the owner; answers
// how many were paved (none without a square for any other algorithm).
int PaveRandomSquares(CSpell* spell, int count, int flags, int algorithm, int terrain);
// The spell's group (its creature's) still has a living creature.
bool SpellGroupLives(const CSpell* spell);
// The square of the creature's group; none without one.
CSquare* GroupSquareOf(QVCreature* creature);
// The square link of a group off the board (none: nothing).
void SetHeldSquare(CGroup* group, CSquare* square);

} // namespace MakingLegendLayers

// While active, the costs that GetFreeHouse answers a house for become
// free, with that house.
template <int Relation, class Base> class TNoCost : public TAltersWhoseCost<Relation, Base> {
    using Inner = TAltersWhoseCost<Relation, Base>;

public:
    using Inner::Inner;
    virtual int GetFreeHouse(CSpell*) { return 0; }
    void ApplyCost(CSpell* spell, CSpellCost* cost) override {
        if (int house = GetFreeHouse(spell)) MakingLegendLayers::MakeFree(cost, house);
    }
    void Execute() override {
        Inner::Execute();
        this->SetActive(true);
    }
};

// A board hop whose held group travels with the group the spell sits on:
// its square is always the carrier's. It is parked when the carrier's last
// creature leaves the game.
template <class Policy, class Base> class TCrewHop : public TBoardHop<Policy, Base> {
    using Inner = TBoardHop<Policy, Base>;

public:
    using Inner::Inner;
    void OnMove(CGroup* group, CSquare* square) override {
        Inner::OnMove(group, square);
        MakingLegendLayers::SetHeldSquare(this->GetHeldGroup(), square);
    }
    void OnHopOnBoard(QVCreature* creature) override {
        Inner::OnHopOnBoard(creature);
        if (CSquare* square = MakingLegendLayers::GroupSquareOf(creature))
            MakingLegendLayers::SetHeldSquare(this->GetHeldGroup(), square);
    }
    void OnRemoveMinionFromGame(QVCreature* creature) override {
        Inner::OnRemoveMinionFromGame(creature);
        if (!MakingLegendLayers::SpellGroupLives(this)) this->ParkIfHeld();
    }
    // A reloaded hop holds its group on the carrier's square again, not on
    // the square the group left: what goes for the group (a hunt of its
    // square) goes for the carrier, as before the save.
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        if (CSquare* square = MakingLegendLayers::GroupSquareOf(this->GetCreature()))
            MakingLegendLayers::SetHeldSquare(this->GetHeldGroup(), square);
    }
};

template <int Count, int Flags, int Algorithm, int Terrain, class Base>
class TPavesRandom : public Base {
public:
    using Base::Base;
    int PaveRandom() {
        return MakingLegendLayers::PaveRandomSquares(this, Count, Flags, Algorithm, Terrain);
    }
};

// Paves when it executes; a recast finds the squares paved.
template <int Count, int Flags, int Algorithm, int Terrain, class Base>
class TPaveRandom : public TPavesRandom<Count, Flags, Algorithm, Terrain, Base> {
    using Inner = TPavesRandom<Count, Flags, Algorithm, Terrain, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->PaveRandom();
    }
};
