#pragma once
// Effects on creatures and groups: type changes at execution, a growing
// stat bonus, damage refused by attacker, dispelling, eating a companion
// and a policy run over every creature of a group.
#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/castability_layers.h"
#include "spells/stat_layers.h"

template <int Visible, int To, class Base> class TTypeshifts : public Base {
public:
    using Base::Base;
    // The type change itself; false when the type already is To.
    bool ChangeType() {
        if (this->GetSpellType() == To) return false;
        this->SetSpellType(To);
        return true;
    }
};

template <int Visible, int To, class Base> class TTypeshift : public TTypeshifts<Visible, To, Base> {
public:
    using TTypeshifts<Visible, To, Base>::TTypeshifts;
    void Execute() override {
        TTypeshifts<Visible, To, Base>::Execute();
        Shift();
    }
    void Shift() {
        if (!this->ChangeType()) return;
        this->SetRevealFlag(true);
        this->SetEnchantFlag(Visible != 0);
    }
};

// A bonus to the own creature's stat (1 melee, 2 missile, 4 attacks, 8
// armour, 16 level, 32 hit points) that grows during play.
template <int Stat, class Base> class TAlterVary : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterMeleeHook(int* v) override { Add<1>(v), Inner::AlterMeleeHook(v); }
    void AlterMissileHook(int* v) override { Add<2>(v), Inner::AlterMissileHook(v); }
    void AlterAttacksHook(int* v) override { Add<4>(v), Inner::AlterAttacksHook(v); }
    void AlterArmorHook(int* v) override { Add<8>(v), Inner::AlterArmorHook(v); }
    void AlterLevelHook(int* v) override { Add<16>(v), Inner::AlterLevelHook(v); }
    void AlterMaxHpHook(int* v) override { Add<32>(v), Inner::AlterMaxHpHook(v); }
    void AddVary(int amount) { m_bonus += amount; }
    int GetVary() const { return m_bonus; }
    void SetVary(int bonus) { m_bonus = bonus; }
    void CopyLayerStateFrom(const TAlterVary& from) {
        Inner::CopyLayerStateFrom(from);
        m_bonus = from.m_bonus;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_bonus);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        state.Take(m_bonus);
    }

private:
    template <int Bit> void Add(int* v) {
        if (Stat == Bit) *v += m_bonus;
    }
    int m_bonus = 0;
};

// No damage from an attacker that Pred accepts.
template <class Pred, class Base> class TTakeNoDamageIf : public Base {
public:
    using Base::Base;
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        if (attacker && Pred{}(this, attacker)) return 4;
        return Base::OnTakeDamage(attacker, amount);
    }
};

// Removes the target's other enchantments of the mask, then executes.
template <int Mask, class Base> class TDispel : public Base {
public:
    using Base::Base;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) CardLayers::RemoveEnchantments(this, Mask);
        Base::Execute();
    }
};

// Dispels on cast and bars every later visible minion spell of the mask.
template <int Mask, class Base>
class TWrack : public TDispel<Mask, TSquander<TCmpTT<Mask>, Base, 5, 4>> {
public:
    using TDispel<Mask, TSquander<TCmpTT<Mask>, Base, 5, 4>>::TDispel;
};

// The creature eats the companion the chooser picks.
template <class Chooser, class Base> class TDines : public Base {
public:
    using Base::Base;
    virtual int GetDineSound() { return 0; }
    // Flags bit 2: the spell's effect is shown and the spell is the cause.
    QVCreature* Dine(int flags) {
        QVCreature* self = this->GetCreature();
        QVCreature* victim = self ? Chooser{}(self) : nullptr;
        return CardLayers::Dine(this, victim, GetDineSound(), flags);
    }
};

template <class Policy, class Base> class TItersGroup : public Base {
public:
    using Base::Base;
    virtual bool ShowEffect() { return true; }
    virtual void EachCreature(QVCreature*) {}
    void ApplyToGroup(CGroup* group) {
        if (ShowEffect()) CardLayers::ShowSpellEffect(this);
        for (QVCreature* creature : CardLayers::LivingCreatures(group)) {
            Policy{}(creature);
            EachCreature(creature);
        }
    }
};

template <class Policy, class Base> class TIterGroup : public TItersGroup<Policy, Base> {
public:
    explicit TIterGroup(CPlayer* owner) : TItersGroup<Policy, Base>(owner) { this->SetInfectious(true); }
    bool ShowEffect() override { return false; }
    void Execute() override {
        TItersGroup<Policy, Base>::Execute();
        if (IsFreshCast(this->GetCastMode())) this->ApplyToGroup(this->GetGroup());
    }
};
