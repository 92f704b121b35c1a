#pragma once
// Terrain kinds: the helper spell a square's terrain is. Each kind says
// what the square looks like, which creatures may enter and leave it and
// what it does to the creatures that stand on it, composed from the layers
// below over the terrain base. A square without a terrain spell is Plains.
#include "foundation/geometry.h"
#include "spells/layer_state.h"
#include "spells/spell_layers.h"
#include "spells/terrain_spell.h"

// What a terrain does to a creature that cannot stay on it.
struct SDoNil {
    static void Apply(BTerrainSpell*, QVCreature*) {}
};
// Kicks the creature (with the mode) until it may stay or is gone.
template <int Mode> struct TDies_ {
    static void Apply(BTerrainSpell* terrain, QVCreature* creature);
};
// Damages the creature by the amount.
template <int Amount> struct TDamages_ {
    static void Apply(BTerrainSpell* terrain, QVCreature* creature);
};

namespace TerrainRules {
void Kill(BTerrainSpell* terrain, QVCreature* creature, int mode);
void Damage(BTerrainSpell* terrain, QVCreature* creature, int amount);
void PlaySound(int soundId);
bool PlayersRelate(int relation, CPlayer* first, CPlayer* second);
CPlayer* ControllerOf(QVCreature* creature);
void RefreshSidePane();
// The sign of each coordinate of the step from one square to the other.
CSize StepSign(const CSquare* from, const CSquare* to);
// The Ice slide of a group that entered the terrain's square from source.
void Slide(BTerrainSpell* ice, CGroup* group, CSquare* source);
} // namespace TerrainRules

template <int Mode> void TDies_<Mode>::Apply(BTerrainSpell* terrain, QVCreature* creature) {
    TerrainRules::Kill(terrain, creature, Mode);
}
template <int Amount> void TDamages_<Amount>::Apply(BTerrainSpell* terrain, QVCreature* creature) {
    TerrainRules::Damage(terrain, creature, Amount);
}

// The terrain itself: kind, art number, picture strip and its period, the
// walk abilities needed to move in or out and to stay, and the effect on
// creatures that cannot stay.
template <int Kind, int Art, int ArtIndex, int Period, int EnterMask, int StayMask, class Effect>
class TTerrain : public BTerrainSpell {
public:
    explicit TTerrain(CPlayer* owner) : BTerrainSpell(owner) {
        SetArt(ArtIndex, Period);
        SetEnterWalkMask(EnterMask);
        SetStayWalkMask(StayMask);
        if (Art != 0) SetArtNumber(Art);
    }
    int GetTerrainKind() const override { return Kind; }
    void OnCreatureCannotStay(QVCreature* creature) override { Effect::Apply(this, creature); }
    void CopyLayerStateFrom(const TTerrain&) {}
};

// Applies the terrain's effect at the hooks of Mask: 1 cast, 2 turn start,
// 4 entering (to the entering group), 8 before moves, 16 before combat.
template <int Mask, class Base> class TApplyOn : public Base {
public:
    using Base::Base;
    // A recast on loading checks nobody: the creatures' own spells, which
    // may let them stay, come back after the terrain.
    void Execute() override {
        Base::Execute();
        if ((Mask & 1) && IsFreshCast(this->GetCastMode())) this->CheckStay(nullptr);
    }
    void OnPostCommencePhase() override {
        Base::OnPostCommencePhase();
        if (Mask & 2) this->CheckStay(nullptr);
    }
    void OnEnter(CGroup* group, CSquare* source) override {
        Base::OnEnter(group, source);
        if (Mask & 4) this->CheckStay(group);
    }
    void OnPreMovePhase() override {
        Base::OnPreMovePhase();
        if (Mask & 8) this->CheckStay(nullptr);
    }
    int OnPreCombatPhase() override {
        Base::OnPreCombatPhase();
        if (Mask & 16) this->CheckStay(nullptr);
        return 5;
    }
};

// The terrain's sound; Flags bit 4 plays it when a group enters too.
template <int Flags, int SoundId, class Base> class TPlaySound : public Base {
public:
    using Base::Base;
    void PlaySound() override { TerrainRules::PlaySound(SoundId); }
    void OnEnter(CGroup* group, CSquare* source) override {
        Base::OnEnter(group, source);
        if (Flags & 4) this->PlaySound();
    }
};

// Hides the creatures on the square from the viewers of the relation (7:
// everybody).
template <int Relation, class Base> class TConceal : public Base {
public:
    using Base::Base;
    void AlterVisibilityOf(CPlayer* viewer, QVCreature* creature, int* value) override {
        Base::AlterVisibilityOf(viewer, creature, value);
        if (ConcealsCreature(viewer, creature)) *value = 0;
    }
    void AlterVisibility(CPlayer* viewer, int* value) override {
        Base::AlterVisibility(viewer, value);
        if (ConcealsCreature(viewer, this->GetCreature())) *value = 0;
    }
    void Execute() override {
        Base::Execute();
        if (!this->GetCreature()) TerrainRules::RefreshSidePane();
    }
    virtual bool IsConcealing() { return true; }
    virtual bool ConcealsFrom(CPlayer* viewer, CPlayer* controller) {
        return TerrainRules::PlayersRelate(Relation, viewer, controller);
    }

private:
    bool ConcealsCreature(CPlayer* viewer, QVCreature* creature) {
        if (!IsConcealing()) return false;
        return Relation == 7 ||
               (Relation != 0 && ConcealsFrom(viewer, TerrainRules::ControllerOf(creature)));
    }
};

// A group may leave only the way it came, unless all its creatures have
// the enter walk ability (swampwalk). The way back belongs to the terrain:
// the group that entered last sets it.
template <class Base> class TMustBacktrack : public Base {
public:
    using Base::Base;
    void OnEnter(CGroup* group, CSquare* source) override;
    int OnPlanEnter(CGroup*, CSquare*) override { return 5; }
    int OnPlanExit(CGroup* group, CSquare* destination) override;
    CSize GetBackDirection() const { return m_back; }
    // The way back is the square's state: a reloaded swamp still holds the
    // group that entered it to its way out.
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_back.cx);
        state.Put(m_back.cy);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int cx = 0, cy = 0;
        if (state.Take(cx) && state.Take(cy) && cx >= -1 && cx <= 1 && cy >= -1 && cy <= 1)
            m_back = CSize(cx, cy);
    }

private:
    CSize m_back{0, 0};
};

namespace TerrainRules {
CSquare* SquareOfGroup(const CGroup* group);
} // namespace TerrainRules

template <class Base> void TMustBacktrack<Base>::OnEnter(CGroup* group, CSquare* source) {
    Base::OnEnter(group, source);
    m_back = TerrainRules::StepSign(TerrainRules::SquareOfGroup(group), source);
}

template <class Base> int TMustBacktrack<Base>::OnPlanExit(CGroup* group, CSquare* destination) {
    CSize way = TerrainRules::StepSign(TerrainRules::SquareOfGroup(group), destination);
    if (m_back == CSize(0, 0) || way != m_back) return Base::OnPlanExit(group, destination);
    return 5;
}

// Replaces the entering step by an action: SSlides_ slides the group on.
struct SSlides_ {
    static void Run(BTerrainSpell* terrain, CGroup* group, CSquare* source) {
        TerrainRules::Slide(terrain, group, source);
    }
};
template <class Action, class Base> class TApplyOnEnter : public Base {
public:
    using Base::Base;
    void OnEnter(CGroup* group, CSquare* source) override { Action::Run(this, group, source); }
};

// The eleven terrain helpers.
using HPlains = THelper<4101, 0, TTerrain<0, 0, 0, 0, 0, 0, SDoNil>>;
using HForest = THelper<4104, 89, TConceal<6, TTerrain<1, 89, 1, 100, 0, 0, SDoNil>>>;
using HWater =
    THelper<4100, 87, TApplyOn<31, TPlaySound<4, 28, TTerrain<2, 87, 6, 200, 2, 2, TDies_<1>>>>>;
using HMountain = THelper<4105, 85, TPlaySound<0, 26, TTerrain<3, 85, 4, 100, 4, 0, SDoNil>>>;
using HDesert = THelper<4118, 346, TApplyOn<2, TTerrain<4, 346, 3, 200, 0, 1, TDamages_<1>>>>;
using HVolcano =
    THelper<4255, 92, TPlaySound<0, 13, TApplyOn<2, TTerrain<5, 92, 5, 100, 4, 16, TDamages_<5>>>>>;
using HVoid = THelper<4102, 91, TApplyOn<31, TTerrain<6, 91, 7, 100, 0, 32, TDies_<4>>>>;
using HSwamp =
    THelper<4119, 84, TPlaySound<0, 27, TMustBacktrack<TTerrain<7, 84, 2, 100, 8, 0, SDoNil>>>>;
using HIce = THelper<4103, 454, TApplyOnEnter<SSlides_, TTerrain<10, 454, 9, 200, 0, 0, SDoNil>>>;
using HLava = THelper<4155, 431, TApplyOn<2, TTerrain<11, 0, 10, 200, 0, 16, TDamages_<3>>>>;
using HBarren = THelper<4156, 420, TTerrain<12, 0, 8, 200, 0, 0, SDoNil>>;

// Enters the eleven terrain helpers into the helper registry in their
// fixed order.
void RegisterTerrainHelpers();
