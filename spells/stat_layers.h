#pragma once
// Layers that change a creature's stats, walk abilities and damage taken.
//
// TAlterRoot turns the thirteen stat alterations of CSpell into hooks of
// its own (the default alteration runs first); the stat layers override
// those hooks. Stat bits: 1 hand-weapon damage, 2 missile damage, 4 attacks
// per turn, 8 armour, 16 level, 32 maximum hit points.
#include "spells/spell_layers.h"

template <class Base> class TAlterRoot : public Base {
public:
    using Base::Base;

    void AlterMeleeWeaponDamage(int* v) override { Base::AlterMeleeWeaponDamage(v), AlterMeleeHook(v); }
    void AlterMeleeWeaponDamageOf(QVCreature* c, int* v) override {
        Base::AlterMeleeWeaponDamageOf(c, v), AlterMeleeHookOf(c, v);
    }
    void AlterMissileWeaponDamage(int* v) override {
        Base::AlterMissileWeaponDamage(v), AlterMissileHook(v);
    }
    void AlterMissileWeaponDamageOf(QVCreature* c, int* v) override {
        Base::AlterMissileWeaponDamageOf(c, v), AlterMissileHookOf(c, v);
    }
    void AlterMaxHp(int* v) override { Base::AlterMaxHp(v), AlterMaxHpHook(v); }
    void AlterArmorPoints(int* v) override { Base::AlterArmorPoints(v), AlterArmorHook(v); }
    void AlterArmorPointsOf(QVCreature* c, int* v) override {
        Base::AlterArmorPointsOf(c, v), AlterArmorHookOf(c, v);
    }
    void AlterAttacksPerTurn(int* v) override { Base::AlterAttacksPerTurn(v), AlterAttacksHook(v); }
    void AlterAttacksPerTurnOf(QVCreature* c, int* v) override {
        Base::AlterAttacksPerTurnOf(c, v), AlterAttacksHookOf(c, v);
    }
    void AlterLevel(int* v) override { Base::AlterLevel(v), AlterLevelHook(v); }
    void AlterLevelOf(QVCreature* c, int* v) override { Base::AlterLevelOf(c, v), AlterLevelHookOf(c, v); }
    void AlterWeaponFlavor(int* v) override { Base::AlterWeaponFlavor(v), AlterFlavorHook(v); }
    void AlterWeaponFlavorOf(QVCreature* c, int* v) override {
        Base::AlterWeaponFlavorOf(c, v), AlterFlavorHookOf(c, v);
    }

    // Hooks: the creature's value, for a spell elsewhere (Of) or on it.
    virtual void AlterFlavorHookOf(QVCreature*, int*) {}
    virtual void AlterLevelHookOf(QVCreature*, int*) {}
    virtual void AlterArmorHookOf(QVCreature*, int*) {}
    virtual void AlterAttacksHookOf(QVCreature*, int*) {}
    virtual void AlterMissileHookOf(QVCreature*, int*) {}
    virtual void AlterMeleeHookOf(QVCreature*, int*) {}
    virtual void AlterFlavorHook(int*) {}
    virtual void AlterMaxHpHook(int*) {}
    virtual void AlterLevelHook(int*) {}
    virtual void AlterArmorHook(int*) {}
    virtual void AlterAttacksHook(int*) {}
    virtual void AlterMissileHook(int*) {}
    virtual void AlterMeleeHook(int*) {}
};

// Stands between TAlterRoot and the stat layers. Its thirteen overrides
// would each forward to TAlterRoot's empty hook, so it needs none.
template <class Base> class IAlter2 : public Base {
public:
    using Base::Base;
};

// Applies a policy to the own-form hooks whose stat bits are in Stat, then
// passes the value on to the same hook of Base.
template <int Stat, class Policy, class Base> class TStatChange : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterMeleeHook(int* v) override { Step<1>(v), Inner::AlterMeleeHook(v); }
    void AlterMissileHook(int* v) override { Step<2>(v), Inner::AlterMissileHook(v); }
    void AlterAttacksHook(int* v) override { Step<4>(v), Inner::AlterAttacksHook(v); }
    void AlterArmorHook(int* v) override { Step<8>(v), Inner::AlterArmorHook(v); }
    void AlterLevelHook(int* v) override { Step<16>(v), Inner::AlterLevelHook(v); }
    void AlterMaxHpHook(int* v) override { Step<32>(v), Inner::AlterMaxHpHook(v); }

private:
    template <int Bit> void Step(int* v) {
        if constexpr ((Stat & Bit) != 0) Policy::Apply(*this, v);
    }
};

// Adds a fixed amount (negative amounts lower the stat; the creature keeps
// every altered stat at 0 or more).
template <int Delta> struct SAddFixed {
    static void Apply(CSpell&, int* v) { *v += Delta; }
};
// Adds the spell's charge counter.
struct SAddNData {
    static void Apply(CSpell& spell, int* v) { *v += spell.GetCharge(); }
};

template <int Stat, int Delta, class Base>
class TAlterFixed : public TStatChange<Stat, SAddFixed<Delta>, Base> {
public:
    using TStatChange<Stat, SAddFixed<Delta>, Base>::TStatChange;
};

template <int Stat, class Calc, class Base> class TAlterCalc : public TStatChange<Stat, Calc, Base> {
public:
    using TStatChange<Stat, Calc, Base>::TStatChange;
};

// Walk abilities of the bits in Mask: 1 desertwalk, 2 swimming, 4 climbing,
// 8 swampwalk, 16 flamewalk, 32 flying. The answer is set, never cleared.
template <int Mask, class Base> class TTerrainWalk : public Base {
public:
    using Base::Base;
    void AlterDesertwalk(int* v) override { Base::AlterDesertwalk(v), Walk<1>(nullptr, v); }
    void AlterDesertwalkOf(QVCreature* c, int* v) override { Base::AlterDesertwalkOf(c, v), Walk<1>(c, v); }
    void AlterSwimming(int* v) override { Base::AlterSwimming(v), Walk<2>(nullptr, v); }
    void AlterSwimmingOf(QVCreature* c, int* v) override { Base::AlterSwimmingOf(c, v), Walk<2>(c, v); }
    void AlterClimbing(int* v) override { Base::AlterClimbing(v), Walk<4>(nullptr, v); }
    void AlterClimbingOf(QVCreature* c, int* v) override { Base::AlterClimbingOf(c, v), Walk<4>(c, v); }
    void AlterSwampwalk(int* v) override { Base::AlterSwampwalk(v), Walk<8>(nullptr, v); }
    void AlterSwampwalkOf(QVCreature* c, int* v) override { Base::AlterSwampwalkOf(c, v), Walk<8>(c, v); }
    void AlterFlamewalk(int* v) override { Base::AlterFlamewalk(v), Walk<16>(nullptr, v); }
    void AlterFlamewalkOf(QVCreature* c, int* v) override { Base::AlterFlamewalkOf(c, v), Walk<16>(c, v); }
    void AlterFlying(int* v) override { Base::AlterFlying(v), Walk<32>(nullptr, v); }
    void AlterFlyingOf(QVCreature* c, int* v) override { Base::AlterFlyingOf(c, v), Walk<32>(c, v); }

    // Whether the walk is granted to the creature (none: the spell's own).
    virtual bool WalksFor(QVCreature*) { return true; }

private:
    template <int Bit> void Walk(QVCreature* c, int* v) {
        if constexpr ((Mask & Bit) != 0)
            if (WalksFor(c)) *v = 1;
    }
};

// True when the creature's walk ability Bit is Expected (0: it lacks it).
template <int Bit, int Expected> struct THasWalk {
    static bool Test(QVCreature* creature) {
        return Layers::HasWalkAbility(creature, Bit) == (Expected != 0);
    }
};

// Damage taken from attacks whose weapon flavour has a bit of FlavourMask
// changes by Delta. Nothing without an attacker or for flavour bit 4.
template <int FlavourMask, int Delta, class Base> class TAlterDamageTaken : public Base {
public:
    using Base::Base;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flavour) override {
        Base::AlterDamageTaken(attacker, value, flavour);
        if (attacker && !(flavour & 4) && (flavour & FlavourMask)) *value += Delta;
    }
};

// Damage taken changes by Delta when Cond holds for the attacker: either
// Cond::Test(attacker), or Cond{}(spell, attacker) for a policy that also
// looks at the spell's own creature.
template <int Delta, class Cond, class Base> class TAlterDamageIf : public Base {
public:
    using Base::Base;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flavour) override {
        Base::AlterDamageTaken(attacker, value, flavour);
        if (attacker && !(flavour & 4) && Holds(attacker)) *value += Delta;
    }

private:
    bool Holds(QVCreature* attacker) {
        if constexpr (requires { Cond::Test(attacker); })
            return Cond::Test(attacker);
        else
            return Cond{}(static_cast<CSpell*>(this), attacker);
    }
};

extern template class TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>;
extern template class TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>;
