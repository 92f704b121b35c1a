#pragma once
// The Justice house's layers: a lasting change of the costs of a player's
// spells (TAltersWhoseCost, TAltersFixedCost, TAlterHouseCost), a full heal
// after the inner effect (TFullyHeal), a walk grant with its own move
// answers (TAllowEnter), a helper cast on the enemy group at the
// creature's death (TDiesCastIterEnemy) and damage from chosen attackers
// set to nothing (TAltersDamageZero, TAlterDamageZero).
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/virtue_layer_support.h"
#include "model/vocabulary.h"
#include "spells/spell_cost.h"
#include "spells/stat_layers.h"

template <int Whose, class Base> class TAltersWhoseCost : public Base {
public:
    using Base::Base;
    virtual void ApplyCost(CSpell*, CSpellCost*) {}
    void SetActive(bool value) {
        if (m_active == value) return;
        m_active = value;
        VirtueLayers::RefreshCostsIfLocal(this, Whose);
    }
    bool IsActive() const { return m_active; }
    // Every client applies the change to the costs of the relation's
    // player's spells, so a peer's order is checked against the same cost.
    void AlterSpellCost(CSpell* spell, CSpellCost* cost) override {
        Base::AlterSpellCost(spell, cost);
        if (m_active && cost && VirtueLayers::IsCostOf(spell, this, Whose)) ApplyCost(spell, cost);
    }
    void Undo() override {
        SetActive(false);
        Base::Undo();
    }
    void CopyLayerStateFrom(const TAltersWhoseCost& from) {
        Base::CopyLayerStateFrom(from);
        m_active = from.m_active;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_active ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int active = 0;
        if (state.Take(active)) m_active = active != 0;
    }

private:
    bool m_active = false;
};

template <int Whose, class Base> class TAltersFixedCost : public TAltersWhoseCost<Whose, Base> {
    using Inner = TAltersWhoseCost<Whose, Base>;

public:
    using Inner::Inner;
    void ApplyCost(CSpell*, CSpellCost* cost) override { cost->AddNonZero(m_delta); }
    CSpellCost& Delta() { return m_delta; }
    const CSpellCost& Delta() const { return m_delta; }
    void CopyLayerStateFrom(const TAltersFixedCost& from) {
        Inner::CopyLayerStateFrom(from);
        m_delta = from.m_delta;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        for (int sphere : CSpellCost::kSpheres) state.Put(m_delta.GetCount(sphere));
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        for (int sphere : CSpellCost::kSpheres) {
            int count = 0;
            if (!state.Take(count)) break;
            m_delta.SetCount(sphere, count);
        }
    }

private:
    CSpellCost m_delta;
};

// First and Second change the two spheres of the house's mana pair.
template <int House, int Whose, int First, int Second, class Base>
class TAlterHouseCost : public TAltersFixedCost<Whose, Base> {
    using Inner = TAltersFixedCost<Whose, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        VirtueLayers::HouseDelta(this->Delta(), House, First, Second);
        Inner::Execute();
        this->SetActive(true);
    }
};

// Heals the creature fully after the inner effect; a saved game casting
// its spells again does not heal again.
template <class Base> class TFullyHeal : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (!VirtueLayers::IsRestoring()) VirtueLayers::FullyHeal(this);
    }
};

// Grants the walk on the spell's square; a group may leave it only
// towards a square it could enter without the grant.
template <int Walk, class Base> class TAllowEnter : public TTerrainWalk<Walk, Base> {
    using Inner = TTerrainWalk<Walk, Base>;

public:
    using Inner::Inner;
    bool WalksFor(QVCreature*) override { return m_grants; }
    int OnPlanEnter(CGroup* group, CSquare* from) override {
        return CombineAnswers(Inner::OnPlanEnter(group, from), 6);
    }
    int OnPlanExit(CGroup* group, CSquare* destination) override {
        int answer = 5;
        {
            SGrantOff off(m_grants);
            answer = VirtueLayers::AnswerOfEntering(this, group, destination);
        }
        return answer < 5 ? 1 : 6;
    }
    bool Grants() const { return m_grants; }

protected:
    // The grant is off for a scope and back on whichever way it ends.
    struct SGrantOff {
        explicit SGrantOff(bool& flag) : m_flag(flag) { m_flag = false; }
        ~SGrantOff() { m_flag = true; }
        bool& m_flag;
    };
    bool m_grants = true;
};

// When the creature dies in battle, every creature of the group it fought
// that Check accepts gets the made helper.
template <class Check, class Cast, class Make, class Base>
class TDiesCastIterEnemy : public TCastsOnMinion<Check, Cast, Make, Base> {
    using Inner = TCastsOnMinion<Check, Cast, Make, Base>;

public:
    using Inner::Inner;
    void OnDies(QVCreature* killer) override {
        Inner::OnDies(killer);
        SSpellHold hold(this);
        for (QVCreature* c : VirtueLayers::Creatures(VirtueLayers::EnemyOfSpellGroup(this)))
            this->CastOnMinion(c);
    }
};

// FlavourMask 0: every weapon flavour; damage of flavour bit 4 is never
// touched.
template <int FlavourMask, int HouseMask, int ClassMask, class Base>
class TAltersDamageZero : public Base {
public:
    using Base::Base;
    virtual void ZeroDamage(QVCreature* attacker, int* damage, int flavour) {
        if (!attacker || !damage || VirtueLayers::HasBit4(flavour)) return;
        if (!VirtueLayers::IsOfHouseAndClass(attacker, HouseMask, ClassMask)) return;
        if (FlavourMask != 0 && !(flavour & FlavourMask)) return;
        *damage = 0;
        OnZeroed(attacker);
    }
    virtual void OnZeroed(QVCreature*) {}
};

template <int FlavourMask, int HouseMask, int ClassMask, class Base>
class TAlterDamageZero : public TAltersDamageZero<FlavourMask, HouseMask, ClassMask, Base> {
    using Inner = TAltersDamageZero<FlavourMask, HouseMask, ClassMask, Base>;

public:
    using Inner::Inner;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flavour) override {
        Inner::AlterDamageTaken(attacker, value, flavour);
        this->ZeroDamage(attacker, value, flavour);
    }
};
