#pragma once
// Layers that change who controls a group and how a computer-driven group
// hunts.
#include "spells/spell_layers.h"

// Control of the group of the creature the spell sits on. Who: 3 the
// spell's owner, 4 the opponent of the recorded controller, any other value
// a player index.
template <int Who, class Base> class TChangeOwner : public Base {
public:
    using Base::Base;

    void Execute() override {
        Base::Execute();
        SetControllerTo(Who);
    }
    void Undo() override {
        Base::Undo();
        m_controller = -1;
        this->ReassertControl();
    }
    bool RefreshControl() override {
        bool answer = Base::RefreshControl();
        Layers::SyncCreatureGroup(this);
        TakeControl();
        return answer;
    }
    void AlterOwner(QVCreature* creature, int* value) override {
        if (m_controller != -1)
            *value = m_controller;
        else
            Base::AlterOwner(creature, value);
    }

    // Hooks.
    virtual void TakeControl() {
        if (Layers::CreatureLives(this)) HandOver(nullptr, nullptr);
    }
    virtual int GetControllerIndex() { return m_controller; }
    virtual void SetControllerTo(int who) {
        int index = Layers::ResolveControllerIndex(this, who, m_controller);
        bool alreadyControls = false;
        if (index == m_controller) {
            m_controller = -1;
            alreadyControls = index == Layers::ControllerIndexOf(this->GetCreature());
        }
        m_controller = index;
        if (!alreadyControls) GiveTo(index, nullptr);
    }
    virtual void GiveTo(int index, CGroup* group) { HandOver(Layers::PlayerOfIndex(index), group); }
    // To the player, or (none) to the creature's controller.
    virtual void HandOver(CPlayer* player, CGroup* group) { Layers::HandOverTo(this, player, group); }

    // The stored index alone, with no hand-over (-1: none).
    void StoreControllerIndex(int index) { m_controller = index; }

    void CopyLayerStateFrom(const TChangeOwner& from) {
        Base::CopyLayerStateFrom(from);
        m_controller = from.m_controller;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_controller);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_controller);
    }

private:
    int m_controller = -1;
};

// Makes the group computer-driven with the move descriptor of
// DescriptorNumber; Mode is the hunt mode it sets (2 free hunting).
template <int Mode, class Base> class TInstallBot : public Base {
public:
    using Base::Base;

    void Execute() override {
        Base::Execute();
        if (Layers::SaveStepBudget(this, m_stepBudget) && this->UpdateSoleCarrier())
            Layers::SetGroupHuntMode(this, Mode);
    }
    void Undo() override {
        Base::Undo();
        this->ReassertControl();
    }
    bool RefreshControl() override { return false; }
    void AlterBot(QVCreature*, bool* flag) override { *flag = true; }
    void AlterMoveDescript(QVCreature*, MoveDescriptor* descriptor) override {
        if (this->IsInEffect()) FillDescriptor(descriptor);
    }

    // Hooks.
    virtual void FillDescriptor(MoveDescriptor* descriptor) {
        Layers::FillMoveDescriptor(descriptor, DescriptorNumber(), m_stepBudget);
    }
    virtual int DescriptorNumber() { return this->GetNumber(); }

    void CopyLayerStateFrom(const TInstallBot& from) {
        Base::CopyLayerStateFrom(from);
        m_stepBudget = from.m_stepBudget;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_stepBudget);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_stepBudget);
    }

private:
    int m_stepBudget = 0;
};

// The descriptor comes from the card the helper was made for.
template <class Base> class TBotUsesMother : public Base {
public:
    using Base::Base;
    int DescriptorNumber() override { return this->GetIdentityNumber(); }
};

// The group is not computer-driven.
template <class Base> class TSuspendBot : public Base {
public:
    using Base::Base;
    void AlterBot(QVCreature*, bool* flag) override { *flag = false; }
};

extern template class TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 12>>;
extern template class TInstallBot<2, ESpell<CInfectiousCreatureSpell, 3, 12>>;
