#pragma once
// Dying, hit points and counting: a stat change for other creatures that
// pass a test (TAlterTheirsIf), the deaths of a group counted over a combat
// (TCountDiesInCombat), a fixed change of current hit points at execution
// (TTouchCurHpFixed), bringing a dying creature back (TRejuvenates,
// TCancelsDying, TCancelDying), and killing a minion or a whole group at
// execution (TDiesMinion, TThwips, TThwip, TDieGroup).
#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "spells/rejuvenate.h"
#include "spells/stat_layers.h"

// Delta to the stat (1 melee, 2 missile, 4 attacks, 8 armour, 16 level) of
// every creature that Test accepts, when the spell sits on the creature's
// group, square or structure. The spell's own creature is not touched.
template <int Stat, int Delta, class Test, class Base> class TAlterTheirsIf : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterMeleeHookOf(QVCreature* c, int* v) override {
        Step<1>(c, v), Inner::AlterMeleeHookOf(c, v);
    }
    void AlterMissileHookOf(QVCreature* c, int* v) override {
        Step<2>(c, v), Inner::AlterMissileHookOf(c, v);
    }
    void AlterAttacksHookOf(QVCreature* c, int* v) override {
        Step<4>(c, v), Inner::AlterAttacksHookOf(c, v);
    }
    void AlterArmorHookOf(QVCreature* c, int* v) override {
        Step<8>(c, v), Inner::AlterArmorHookOf(c, v);
    }
    void AlterLevelHookOf(QVCreature* c, int* v) override {
        Step<16>(c, v), Inner::AlterLevelHookOf(c, v);
    }

private:
    template <int Bit> void Step(QVCreature* c, int* v) {
        if constexpr (Stat == Bit)
            if (c && AskMinionPolicy<Test>(this, c)) *v += Delta;
    }
};

// The copies of one group spell count the group's deaths in a battle; the
// first copy to see the battle end with a count reacts, once per group.
template <class Base> class TCountDiesInCombat : public TSingleDatum<unsigned int, Base> {
    using Inner = TSingleDatum<unsigned int, Base>;

public:
    using Inner::Inner;
    int OnBeginCombat() override {
        this->Set(0);
        return Inner::OnBeginCombat();
    }
    void OnDies(QVCreature* attacker) override {
        if (AreaLayers::BattleRunning()) this->SetShared(this->Get() + 1);
        Inner::OnDies(attacker);
    }
    void OnEndCombat() override {
        if (this->Get() != 0) {
            SSpellHold hold(this);
            OnDeathsCounted(this->Get());
            this->SetShared(0);
        }
        Inner::OnEndCombat();
    }
    void OnAllCombatOver() override {
        this->Set(0);
        Inner::OnAllCombatOver();
    }
    virtual void OnDeathsCounted(unsigned int) {}
};

template <int N, class Base> class TTouchCurHpFixed : public TTouchCurHp<Base> {
public:
    using TTouchCurHp<Base>::TTouchCurHp;
    int HpTouch() override { return N; }
};

template <int DispelMask, int House, class Base> class TRejuvenates : public Base {
public:
    using Base::Base;
    bool Rejuvenate(QVCreature* creature) {
        return ::Rejuvenate(creature, DispelMask, House, this);
    }
};

template <int DispelMask, int House, class Base>
class TCancelsDying : public TRejuvenates<DispelMask, House, Base> {
public:
    using TRejuvenates<DispelMask, House, Base>::TRejuvenates;
    virtual bool ShowsEffect() { return this->GetEnchantFlag(); }
    virtual void OnRevived(QVCreature*) {}
};

// Brings its creature back every time it is dying: ON_DYING answers 4.
template <int DispelMask, int House, class Base>
class TCancelDying : public TCancelsDying<DispelMask, House, Base> {
    using Inner = TCancelsDying<DispelMask, House, Base>;

public:
    using Inner::Inner;
    int OnDying() override {
        Inner::OnDying();
        return Revive(this->GetCreature()) ? 4 : 5;
    }
    bool Revive(QVCreature* creature) {
        if (!AreaLayers::IsDying(creature)) return false;
        SSpellHold hold(this);
        if (this->ShowsEffect()) AreaLayers::ShowAtGroupSquare(this, creature);
        if (!this->Rejuvenate(creature)) return false;
        AreaLayers::SetAlive(creature);
        this->OnRevived(creature);
        return true;
    }
};

template <int KickMode, class Base> class TDiesMinion : public Base {
public:
    using Base::Base;
    virtual bool CanKill() { return true; }
    virtual void BeforeKill(QVCreature*) {}
    virtual void AfterKill(QVCreature*) {}
    bool Kill(QVCreature* minion) {
        if (!minion || !CanKill()) return false;
        SSpellHold hold(this);
        BeforeKill(minion);
        AreaLayers::Kick(minion, this, KickMode);
        AfterKill(minion);
        return true;
    }
    bool KillTarget() { return Kill(this->GetCreature()); }
};

template <int KickMode, class Base> class TThwips : public TDiesMinion<KickMode, Base> {
public:
    using TDiesMinion<KickMode, Base>::TDiesMinion;
    virtual int SoundCue() { return 0; }
};

// The sound, then the kill; nothing else at execution.
template <int KickMode, class Base> class TThwip : public TThwips<KickMode, Base> {
public:
    using TThwips<KickMode, Base>::TThwips;
    void Execute() override {
        if (!IsFreshCast(this->GetCastMode())) return;
        if (int cue = this->SoundCue()) AreaLayers::PlaySound(cue);
        this->KillTarget();
    }
};

// Kicks the whole group of its creature at execution, then executes. A
// spreading group spell: its first copy kills (later copies find no group).
template <int KickMode, class Base> class TDieGroup : public TDiesGroup<KickMode, Base> {
public:
    using TDiesGroup<KickMode, Base>::TDiesGroup;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) this->KillGroup();
        TDiesGroup<KickMode, Base>::Execute();
    }
};
