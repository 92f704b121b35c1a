#pragma once
// Layers of the Duskmere Body house: a structure spell that lasts until
// recruits are trained there (TWhileUntrained), and the test of a
// creature's and its victim's houses and classes (TPairClassHouse).
#include "spells/combat_layers.h"
#include "spells/layer_state.h"

class QVCreature;

namespace DuskmereLayers {
// A recruit made while orders are entered: trained from a novice. Both
// clients make every trainee inside the trainee scope, so both count it.
bool IsTrainedRecruit(QVCreature* creature);
// The spell's creature is of the first houses and classes, and its current
// victim of the second.
bool PairIs(const CSpell* spell, int houses, int kinds, int victimHouses, int victimKinds);
// Shows the spell's effect on its target.
void ShowOnTarget(CSpell* spell);
} // namespace DuskmereLayers

// Counts the recruits trained since the last move phase; at the next
// pre-move phase OnTrained gets the count. By default the spell then ends.
template <class Base> class TWhileUntrained : public TExpires<Base> {
    using Inner = TExpires<Base>;

public:
    using Inner::Inner;
    void OnCreateRecruit(QVCreature* creature) override {
        Inner::OnCreateRecruit(creature);
        if (DuskmereLayers::IsTrainedRecruit(creature)) ++m_trained;
    }
    // Untraining happens while orders are entered, on the owner's client
    // alone, and only undoes a count made there.
    void OnUncreateRecruit(QVCreature* creature) override {
        Inner::OnUncreateRecruit(creature);
        if (m_trained > 0) --m_trained;
    }
    void OnPreMovePhase() override {
        Inner::OnPreMovePhase();
        const int trained = m_trained;
        m_trained = 0;
        if (trained > 0) OnTrained(trained);
    }
    virtual void OnTrained(int) {
        if (this->ShowsEndEffect()) DuskmereLayers::ShowOnTarget(this);
        this->Expire();
    }
    int TrainedCount() const { return m_trained; }

    void CopyLayerStateFrom(const TWhileUntrained& from) {
        Inner::CopyLayerStateFrom(from);
        m_trained = from.m_trained;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_trained);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        state.Take(m_trained);
    }

private:
    int m_trained = 0;
};

// True while the spell's creature is of Houses and Kinds and its current
// victim of VictimHouses and VictimKinds.
template <int Houses, int Kinds, int VictimHouses, int VictimKinds> struct TPairClassHouse {
    static bool Test(const CSpell* spell) {
        return DuskmereLayers::PairIs(spell, Houses, Kinds, VictimHouses, VictimKinds);
    }
    bool operator()(const CSpell* spell) const { return Test(spell); }
};
