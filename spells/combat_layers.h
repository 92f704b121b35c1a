#pragma once
// Layers that follow the battle: the combat round, ending with the combat,
// and breaking off a battle.
#include "spells/spell_layers.h"

// Knows the round of the battle its spell takes part in (-1 outside one).
template <class Base> class TInCombatRound : public Base {
public:
    explicit TInCombatRound(CPlayer* owner) : Base(owner), m_round(Layers::CurrentBattleRound()) {}
    int OnBeginCombat() override {
        m_round = 0;
        return Base::OnBeginCombat();
    }
    int OnNewCombatRound(int round) override {
        m_round = round;
        return Base::OnNewCombatRound(round);
    }
    void OnEndCombat() override {
        m_round = -1;
        Base::OnEndCombat();
    }
    int GetRound() const { return m_round; }

private:
    int m_round;
};

template <class Base> class TExpires : public Base {
public:
    using Base::Base;
    // Whether the ending shows the spell's effect.
    virtual bool ShowsEndEffect() { return this->GetEnchantFlag(); }
    // Ends the spell, showing its effect at its target first when it shows one.
    void ExpireWithEffect() {
        if (ShowsEndEffect()) Layers::ShowEffect(this);
        this->Expire();
    }
};

// Ends with the combat.
template <class Base> class TWhileFighting : public TExpires<Base> {
public:
    using TExpires<Base>::TExpires;
    void OnEndCombat() override {
        TExpires<Base>::OnEndCombat();
        if (this->ShowsEndEffect()) Layers::ShowEffect(this);
        this->Expire();
    }
};

// Withdraws its group from battle: a side answering below 5 at the start of
// the combat or of a round breaks the battle off.
template <class Base> class TWithdraw : public TNameIdArt<Base> {
    using Inner = TNameIdArt<Base>;

public:
    using Inner::Inner;
    void OnCommencePhase() override {
        Inner::OnCommencePhase();
        m_shown = 0;
    }
    int OnBeginCombat() override {
        int answer = Inner::OnBeginCombat();
        return answer > 4 ? WithdrawalStep() : answer;
    }
    int OnNewCombatRound(int round) override {
        int answer = Inner::OnNewCombatRound(round);
        return answer > 4 ? WithdrawalStep() : answer;
    }
    virtual bool WithdrawsNow() { return true; }
    // Once a turn; of a group's carriers, only one shows it.
    virtual bool ShowsWithdrawal() {
        if (m_shown != 0) return false;
        if constexpr (std::is_base_of_v<CInfectiousCreatureSpell, Base>)
            return this->UpdateSoleCarrier();
        return true;
    }

private:
    int WithdrawalStep() {
        if (!WithdrawsNow()) return 5;
        if (ShowsWithdrawal()) {
            Layers::ShowEffect(this);
            ++m_shown;
        }
        return 4;
    }
    int m_shown = 0;
};

// Fights N - 1 rounds and breaks off at the start of round N.
template <int N, class Base> class TWithdrawInRound : public TWithdraw<TInCombatRound<Base>> {
public:
    using TWithdraw<TInCombatRound<Base>>::TWithdraw;
    bool WithdrawsNow() override { return this->GetRound() > N - 1; }
};

// Withdraws without the effect animation.
template <class Base> class TWithdrawNoZoom : public TWithdraw<Base> {
public:
    using TWithdraw<Base>::TWithdraw;
    bool ShowsWithdrawal() override { return false; }
};

extern template class TInCombatRound<ESpell<QVCreatureSpell, 3, 1>>;
extern template class TInCombatRound<ESpell<CInfectiousCreatureSpell, 3, 8>>;
extern template class TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>;
