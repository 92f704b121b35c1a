#pragma once
// The first Gildmoor file's layers: copies of a card in play counted per
// player into a structure-mana test (TAgglomeratesWho, TAgglomOnMana), the
// turn ends counted (TSyncopatic), the dying of creatures a test picks
// cancelled (TCancelTheirDying), and deaths counted while a condition holds
// (TCountDiesIf); with the policies they take.
#include "cards/ambervale_i/area_layer_support.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "spells/layer_state.h"

namespace GildmoorLayers {

// Living creatures of the group on the square; 0 without one.
int LivingOnSquare(const CSquare* square);
// The kernel's turn phase (the same on both clients).
int TurnPhase();
// Counts the spells on the spell's target that carry its number, by their
// owner's player index (0, 1, 2).
void CountCopies(const CSpell* spell, unsigned counts[3]);
// The player index that a relation bit (1 the player, 2 its opponent, 4 the
// neutral player) designates from the player; -1 for none.
int IndexForRelationBit(int bit, const CPlayer* player);
// The owner of the structure; null without one.
CPlayer* StructureOwner(const CRecruitFactory* structure);

} // namespace GildmoorLayers

// --- Policies.

// Compare (occupants, charge) of the square the mana test looks at.
template <class Compare> struct TCheckOccupiedN {
    bool operator()(CSpell* spell, CSquare* square) const {
        return Compare{}(GildmoorLayers::LivingOnSquare(square), spell->GetCharge());
    }
};

// A creature test: the kernel is in turn phase P.
template <int P> struct TIsPhase {
    bool operator()(QVCreature*) const { return GildmoorLayers::TurnPhase() == P; }
};

// --- Families.

// Counts the card's copies in play per player; the spell's charge becomes
// the sum over the players Who designates from a structure's owner. The card
// class keeps the counters (one per player index), shared by its copies.
template <class T, int Who, class Base> class TAgglomeratesWho : public Base {
public:
    using Base::Base;
    virtual T* GetAgglomCounter(int index) = 0;

    void OnAllCombatOver() override {
        Base::OnAllCombatOver();
        for (int i = 0; i < 3; ++i)
            if (T* c = GetAgglomCounter(i)) *c = 0;
    }

    void RecountAgglom() {
        unsigned counts[3] = {0, 0, 0};
        GildmoorLayers::CountCopies(this, counts);
        for (int i = 0; i < 3; ++i)
            if (T* c = GetAgglomCounter(i)) *c += static_cast<T>(counts[i]);
    }

    void AgglomerateFor(const CPlayer* player) {
        bool empty = true;
        for (int i = 0; i < 3; ++i)
            if (T* c = GetAgglomCounter(i); c && *c != 0) empty = false;
        if (empty) RecountAgglom();
        T sum = 0;
        for (int bit : {1, 2, 4}) {
            if (!(Who & bit)) continue;
            const int index = GildmoorLayers::IndexForRelationBit(bit, player);
            if (T* c = index >= 0 ? GetAgglomCounter(index) : nullptr) sum += *c;
        }
        this->SetCharge(static_cast<int>(sum));
    }

    // The counters go with the game: each copy writes them, and a reload
    // puts them back into the card's storage.
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        auto* self = const_cast<TAgglomeratesWho*>(this);
        for (int i = 0; i < 3; ++i) {
            T* c = self->GetAgglomCounter(i);
            state.Put(c ? static_cast<int>(*c) : 0);
        }
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int values[3] = {0, 0, 0};
        for (int& v : values)
            if (!state.Take(v)) return;
        for (int i = 0; i < 3; ++i)
            if (T* c = GetAgglomCounter(i)) *c = static_cast<T>(values[i] < 0 ? 0 : values[i]);
    }
};

template <class T, int Who, class Base>
class TAgglomOnMana : public TAgglomeratesWho<T, Who, Base> {
    using Inner = TAgglomeratesWho<T, Who, Base>;

public:
    using Inner::Inner;
    int OnStructureCreateMana(CRecruitFactory* structure) override {
        this->AgglomerateFor(GildmoorLayers::StructureOwner(structure));
        return Inner::OnStructureCreateMana(structure);
    }
};

// Counts the turn ends (one ON_ALL_COMBAT_OVER a turn) and tells OnBeat.
template <class Base> class TSyncopatic : public Base {
public:
    using Base::Base;
    virtual void OnBeat(int) {}
    int GetBeatCount() const { return m_beatCount; }

    void OnAllCombatOver() override {
        Base::OnAllCombatOver();
        ++m_beatCount;
        OnBeat(m_beatCount);
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_beatCount);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int beats = 0;
        if (state.Take(beats) && beats >= 0) m_beatCount = beats;
    }

private:
    int m_beatCount = 0;
};

// Saves the dying creatures Test accepts with the spell: rejuvenated by the
// mask and house, alive again. A creature the rejuvenation removes from
// play is not saved. The spell's own creature, if any, is not watched.
template <class Test, int DispelMask, int House, class Base>
class TCancelTheirDying : public TCancelDying<DispelMask, House, Base> {
    using Inner = TCancelDying<DispelMask, House, Base>;

public:
    using Inner::Inner;
    int OnDying() override { return TCancelsDying<DispelMask, House, Base>::OnDying(); }
    int OnDyingOf(QVCreature* creature) override {
        Inner::OnDyingOf(creature);
        if (!creature || !AskMinionPolicy<Test>(this, creature)) return 5;
        return this->Revive(creature) ? 4 : 5;
    }
};

// TCountDies counting only while Cond holds for the spell.
template <int Who, class Cond, class Base> class TCountDiesIf : public TCountDies<Who, Base> {
public:
    using TCountDies<Who, Base>::TCountDies;
    bool CountsDeath() override { return Cond{}(this); }
};
