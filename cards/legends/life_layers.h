#pragma once
// The Life legend file's layers: a recruit made at its player's Quorvel
// (TAddsQuorvelRecruit), a move refused by a query (TCantMoveIf with
// SSGQNeqTerrain), a minion that dies when a check on its square holds
// (TDiesMinionIf), and the edge given to a player (TSwitchInitiative) and
// kept by them while the spell lasts (TKeepInitiative).
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/legends/despair_layers.h"
#include "spells/layer_state.h"

namespace LifeLegendLayers {

// The square of the player's Quorvel; none without one.
CSquare* QuorvelSquare(CPlayer* player);
int CurrentTurn();
// The terrain kinds of the group's square and of the square differ.
bool TerrainDiffers(CGroup* group, CSquare* square);
// The square of the spell by its target kind (a creature's: its group's).
CSquare* SpellSquare(const CSpell* spell);
// The kernel gives the edge to the player of the relation for the spell.
void GiveEdge(int relation, const CSpell* spell);
// The index (0, 1, 2 neutral) of the player of the relation for the spell.
int EdgeIndex(int relation, const CSpell* spell);
// The creature's health band: 0 healthy, 1 wounded, 2 badly wounded.
int HealthBand(QVCreature* creature);

} // namespace LifeLegendLayers

// Holds when the group's square and the destination differ in terrain kind.
struct SSGQNeqTerrain {
    bool operator()(CGroup* group, CSquare* square) const {
        return LifeLegendLayers::TerrainDiffers(group, square);
    }
};

// A recruit for the player at that player's Quorvel, into an empty square
// or the player's own group there; its effect shows once a turn.
template <int House, int Kind, class Base>
class TAddsQuorvelRecruit : public TAddsRecruit<House, Kind, Base> {
    using Inner = TAddsRecruit<House, Kind, Base>;

public:
    using Inner::Inner;
    CSquare* RecruitSquare(CPlayer* player) override {
        return LifeLegendLayers::QuorvelSquare(player);
    }
    int OccupantRelation() override { return 1; }
    CSquare* EffectSquare(CSquare* square) override {
        const int turn = LifeLegendLayers::CurrentTurn();
        if (turn == m_shownTurn) return nullptr;
        m_shownTurn = turn;
        return square;
    }
    int GetShownTurn() const { return m_shownTurn; }
    void CopyLayerStateFrom(const TAddsQuorvelRecruit& from) {
        Inner::CopyLayerStateFrom(from);
        m_shownTurn = from.m_shownTurn;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_shownTurn);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        state.Take(m_shownTurn);
    }

private:
    int m_shownTurn = 0;
};

// The group may plan no move for which Query holds.
template <class Query, class Base> class TCantMoveIf : public Base {
public:
    using Base::Base;
    int OnPlanMove(CGroup* group, CSquare* square) override {
        return Query{}(group, square) ? 4 : 5;
    }
};

// Kills its creature (kick mode Mode) when Check holds for the spell's
// square; the card's phase hooks ask.
template <int Mode, class Check, class Base> class TDiesMinionIf : public TDiesMinion<Mode, Base> {
public:
    using TDiesMinion<Mode, Base>::TDiesMinion;
    virtual bool ShouldDie() {
        return Check{}(this, AreaLayers::AsTarget(LifeLegendLayers::SpellSquare(this)));
    }
    bool CanKill() override { return ShouldDie(); }
};

// Gives the edge to the player of the relation when it executes (16 the
// owner, 128 the player without the edge). A recast finds the edge given.
template <int Relation, class Base> class TSwitchInitiative : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) LifeLegendLayers::GiveEdge(Relation, this);
    }
};

// While in play, every change of the edge goes to the player of the relation.
template <int Relation, class Base>
class TKeepInitiative : public TSwitchInitiative<Relation, Base> {
public:
    using TSwitchInitiative<Relation, Base>::TSwitchInitiative;
    void AlterEdgePlayer(int* index) override {
        *index = LifeLegendLayers::EdgeIndex(Relation, this);
    }
};
