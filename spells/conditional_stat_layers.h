#pragma once
// Stat changes that hold only sometimes: while a policy passes for the spell
// (TAlterIf), or in one round of a battle (TAlterRound). Stat bits as in
// stat_layers.h; a Delta of -1000 takes the stat to 0, since the creature
// keeps every altered stat at 0 or more.
#include "spells/combat_layers.h"
#include "spells/stat_layers.h"

// Delta is added while P passes for the spell.
template <class P> struct SAddIf {
    template <int Delta> struct Step {
        static void Apply(CSpell& spell, int* v) {
            if (P::Test(&spell)) *v += Delta;
        }
    };
};

template <int Stat, int Delta, class P, class Base>
class TAlterIf : public TStatChange<Stat, typename SAddIf<P>::template Step<Delta>, Base> {
public:
    using TStatChange<Stat, typename SAddIf<P>::template Step<Delta>, Base>::TStatChange;
};

// The round a layer acts in: Round itself, or for -1 the creature's first
// striking round (1 with a missile weapon, else 2).
int FirstStrikingRound(const CSpell* spell, int round);

// Delta is added in the battle round the layer is triggered for: Round at
// the start of each battle, or combatRound + n after TriggerInRounds (n).
template <int Stat, int Delta, int Round, class Base>
class TAlterRound : public IAlter2<TInCombatRound<Base>> {
    using Inner = IAlter2<TInCombatRound<Base>>;

public:
    using Inner::Inner;
    int OnBeginCombat() override {
        m_triggerRound = FirstRound(Round);
        return Inner::OnBeginCombat();
    }
    int FirstRound(int round) const { return FirstStrikingRound(this, round); }
    void TriggerInRounds(int n) { m_triggerRound = this->GetRound() + n; }
    int GetTriggerRound() const { return m_triggerRound; }
    void AlterMeleeHook(int* v) override { Step<1>(v), Inner::AlterMeleeHook(v); }
    void AlterMissileHook(int* v) override { Step<2>(v), Inner::AlterMissileHook(v); }
    void AlterAttacksHook(int* v) override { Step<4>(v), Inner::AlterAttacksHook(v); }
    void AlterArmorHook(int* v) override { Step<8>(v), Inner::AlterArmorHook(v); }
    void AlterLevelHook(int* v) override { Step<16>(v), Inner::AlterLevelHook(v); }
    void AlterMaxHpHook(int* v) override { Step<32>(v), Inner::AlterMaxHpHook(v); }
    void CopyLayerStateFrom(const TAlterRound& from) {
        Inner::CopyLayerStateFrom(from);
        m_triggerRound = from.m_triggerRound;
    }

private:
    template <int Bit> void Step(int* v) {
        if constexpr ((Stat & Bit) != 0)
            if (this->GetRound() == m_triggerRound) *v += Delta;
    }
    int m_triggerRound = 0;
};
