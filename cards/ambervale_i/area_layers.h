#pragma once
// Cards that act on many squares or on a structure: sweeps that collect the
// creatures of chosen squares and act on them afterwards (TApplyToSquares
// with the appliers), a mother with one helper child per square
// (TSquareMother, THiddenSquareMother), paving an area (TPaveArea), a datum
// shared by the copies of a group spell (TSingleDatum) and a structure
// spell that ends when its structure changes hands (TWhileOwned).
#include <algorithm>
#include <vector>

#include "cards/ambervale_i/area_layer_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/combat_layers.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_target.h"

// --- Appliers: made on the stack for one sweep.
class SApplyConst {
public:
    virtual ~SApplyConst() = default;
    virtual void Apply() {}
};

class CAppliesToSquare : public SApplyConst {
public:
    explicit CAppliesToSquare(CSpell* caster) : m_caster(caster) {}
    CSpell* Caster() const { return m_caster; }
    virtual void OnGroup(CGroup*) {}
    void ForEachMinion(CSquare* square) {
        for (CGroup* group : AreaLayers::GroupsOn(square)) OnGroup(group);
    }

private:
    CSpell* m_caster;
};

class CAppliesToGroup : public CAppliesToSquare {
public:
    using CAppliesToSquare::CAppliesToSquare;
    void OnGroup(CGroup* group) override { ForEachCreature(group); }
    void ForEachCreature(CGroup* group) {
        for (QVCreature* creature : AreaLayers::CreaturesOf(group)) OnCreature(creature);
    }
    virtual void OnCreature(QVCreature*) {}
};

// Collects the creatures Test accepts during the sweep; Apply runs Action
// on each afterwards, so a death cannot disturb the sweep. A creature that
// an earlier action took out of the swept squares' groups (a death that
// carried others with it) is passed over: it may be gone.
template <class Test, class Action> class TApplyEachMinion : public CAppliesToGroup {
public:
    using CAppliesToGroup::CAppliesToGroup;
    void OnGroup(CGroup* group) override {
        if (CSquare* square = group ? group->GetSquare() : nullptr)
            if (std::find(m_squares.begin(), m_squares.end(), square) == m_squares.end())
                m_squares.push_back(square);
        CAppliesToGroup::OnGroup(group);
    }
    void OnCreature(QVCreature* creature) override { Collect(creature); }
    void Apply() override { ApplyAll(); }
    void Collect(QVCreature* creature) {
        if (Test{}(creature)) {
            m_collected.push_back(creature);
            m_numbers.push_back(creature->GetInstanceIndex());
        }
    }
    void ApplyAll() {
        Action act{this->Caster()};
        for (std::size_t i = 0; i < m_collected.size(); ++i)
            if (StillSwept(m_collected[i], m_numbers[i])) act(m_collected[i]);
    }
    const std::vector<QVCreature*>& Collected() const { return m_collected; }

private:
    // Found among the swept squares' creatures by address first, so that a
    // creature that is gone is never read.
    bool StillSwept(const QVCreature* creature, int number) const {
        for (CSquare* square : m_squares)
            for (CGroup* group : AreaLayers::GroupsOn(square))
                for (QVCreature* c : AreaLayers::CreaturesOf(group))
                    if (c == creature) return c->GetInstanceIndex() == number;
        return false;
    }
    std::vector<QVCreature*> m_collected;
    std::vector<int> m_numbers;
    std::vector<CSquare*> m_squares;
};

// Kicks the creature for the caster, without an attacker.
template <int Mode> struct TKicksTheBucket {
    CSpell* caster;
    void operator()(QVCreature* creature) const { AreaLayers::Kick(creature, caster, Mode); }
};

template <int Relation, int Algorithm, int SquareFlags, class Applier, class Base>
class TAppliesToSquares : public Base {
public:
    using Base::Base;
    virtual void OnApplied(Applier&) {}
    void ApplyToSquares(CSquare* square, CPlayer* player) {
        std::vector<CSquare*> squares =
            AreaLayers::SelectSquares(Algorithm, square, SquareFlags, player);
        Applier applier(this);
        for (CSquare* s : squares) applier.ForEachMinion(s);
        Applier copy(applier);
        copy.Apply();
        OnApplied(copy);
    }
};

// Sweeps at execution; a recast (a reloaded game) sweeps nothing again.
template <int Relation, int Algorithm, int SquareFlags, class Applier, class Base>
class TApplyToSquares : public TAppliesToSquares<Relation, Algorithm, SquareFlags, Applier, Base> {
    using Inner = TAppliesToSquares<Relation, Algorithm, SquareFlags, Applier, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (!IsFreshCast(this->GetCastMode())) return;
        SSpellHold hold(this);
        this->ApplyToSquares(AreaLayers::SpellSquare(this),
                             AreaLayers::RelatedPlayer(Relation, this));
    }
};

// A mother with one child per square of the selection around its square,
// each child targeting its square. The list lives only while it executes.
template <class Child, int Algorithm, int SquareFlags, class Base>
class TSquareMother : public TManyChild<Child, Base> {
    using Inner = TManyChild<Child, Base>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) makes no children: the saved ones come back.
    void Execute() override {
        if (IsFreshCast(this->GetCastMode()))
            Inner::Execute();
        else
            Base::Execute();
        ReleaseSquares();
    }
    int CountTargets() override {
        ReleaseSquares();
        m_squares = AreaLayers::SelectAround(Algorithm, AreaLayers::TargetSquare(this), SquareFlags,
                                             this->GetOwner());
        return static_cast<int>(m_squares.size());
    }
    CSpell* MakeChildFor(int i) override {
        if (i < 0 || i >= static_cast<int>(m_squares.size())) return nullptr;
        Child* child = this->MakeChild();
        child->SetTarget(AreaLayers::AsTarget(m_squares[static_cast<std::size_t>(i)]));
        return child;
    }
    void ReleaseSquares() { m_squares.clear(); }
    const std::vector<CSquare*>& Squares() const { return m_squares; }

private:
    std::vector<CSquare*> m_squares;
};

// No longer an enchantment once it has executed.
template <class Base> class THideOnExecute : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        this->SetEnchantFlag(false);
    }
};

template <class Child, int Algorithm, int SquareFlags, class Base>
class THiddenSquareMother
    : public THideOnExecute<TSquareMother<Child, Algorithm, SquareFlags, Base>> {
public:
    using THideOnExecute<TSquareMother<Child, Algorithm, SquareFlags, Base>>::THideOnExecute;
};

// One datum; SetShared gives it to the same spell on every group mate.
template <class T, class Base> class TSingleDatum : public Base {
public:
    using Base::Base;
    T Get() const { return m_datum; }
    void Set(T value) {
        m_datum = value;
        OnDatumChanged(value);
    }
    virtual void OnDatumChanged(T) {}
    int SetShared(T value) {
        if (value == m_datum) return 0;
        Set(value);
        for (CSpell* spell : AreaLayers::MateSpells(this, this->GetNumber()))
            if (auto* copy = dynamic_cast<TSingleDatum*>(spell)) copy->Set(value);
        return 0;
    }
    void CopyLayerStateFrom(const TSingleDatum& from) {
        Base::CopyLayerStateFrom(from);
        m_datum = from.m_datum;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(static_cast<int>(m_datum));
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int value = 0;
        if (state.Take(value)) m_datum = static_cast<T>(value);
    }

private:
    T m_datum = 0;
};

template <int Algorithm, int Terrain, class Base> class TPavesArea : public Base {
public:
    using Base::Base;
    void PaveArea() { AreaLayers::PaveSelection(this, Algorithm, Terrain); }
};

// Paves at execution; a recast finds the area paved.
template <int Algorithm, int Terrain, class Base>
class TPaveArea : public TPavesArea<Algorithm, Terrain, Base> {
public:
    using TPavesArea<Algorithm, Terrain, Base>::TPavesArea;
    void Execute() override {
        TPavesArea<Algorithm, Terrain, Base>::Execute();
        if (IsFreshCast(this->GetCastMode())) this->PaveArea();
    }
};

// Ends when its structure changes owner; the effect shows for an
// enchantment on a structure that has an owner.
template <class Base> class TWhileOwned : public TExpires<Base> {
public:
    using TExpires<Base>::TExpires;
    void OnStructureChangeOwner() override {
        TExpires<Base>::OnStructureChangeOwner();
        this->ExpireWithEffect();
    }
    bool ShowsEndEffect() override { return AreaLayers::OnOwnedStructure(this); }
};
