#pragma once
// The Body legend file's layers: a stored stat record added to the own
// creature's stats while it is active (TAltersStats), an action at the start
// of a turn with a fixed chance (TStochastic), a creature that switches
// between its ordinary form and a were form (TWereForm), and a square spell
// that acts once on a summoning and ends (TExpirePostSummoning); with the
// policies TSetN and TCastEachMinion.
#include <optional>
#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/legends/body_layer_support.h"
#include "cards/legends/legend_layers.h"
#include "model/stat_block.h"
#include "spells/combat_layers.h"
#include "spells/layer_state.h"

// Adds the record to the six own-creature stats while IsActive holds. The
// record starts as the default stat block (attacks 1, all else 0).
template <class Base> class TAltersStats : public Base {
public:
    using Base::Base;
    void AlterMeleeWeaponDamage(int* v) override {
        Base::AlterMeleeWeaponDamage(v);
        if (IsActive()) *v += m_stats.melee;
    }
    void AlterMissileWeaponDamage(int* v) override {
        Base::AlterMissileWeaponDamage(v);
        if (IsActive()) *v += m_stats.missile;
    }
    void AlterMaxHp(int* v) override {
        Base::AlterMaxHp(v);
        if (IsActive()) *v += m_stats.maxHitPoints;
    }
    void AlterArmorPoints(int* v) override {
        Base::AlterArmorPoints(v);
        if (IsActive()) *v += m_stats.armor;
    }
    void AlterAttacksPerTurn(int* v) override {
        Base::AlterAttacksPerTurn(v);
        if (IsActive()) *v += m_stats.attacks;
    }
    void AlterLevel(int* v) override {
        Base::AlterLevel(v);
        if (IsActive()) *v += m_stats.level;
    }
    // Active while the record names a house.
    virtual bool IsActive() { return m_stats.houseBit != 0; }

    const StatBlock& GetStatRecord() const { return m_stats; }
    void SetStatRecord(const StatBlock& stats) { m_stats = stats; }

    void CopyLayerStateFrom(const TAltersStats& from) {
        Base::CopyLayerStateFrom(from);
        m_stats = from.m_stats;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        BodyLegendLayers::PutStats(state, m_stats);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        BodyLegendLayers::TakeStats(state, m_stats);
    }

private:
    StatBlock m_stats;
};

// At each commence phase, after the default hook, Act runs with chance N in
// D: one shared draw of D, none at all when N is not below D. An ended
// spell (a group spell's original) neither draws nor acts.
template <int N, int D, class Base> class TStochastic : public Base {
public:
    using Base::Base;
    void OnCommencePhase() override {
        const bool ended = this->HasEnded();
        Base::OnCommencePhase();
        if (!ended && BodyLegendLayers::ChanceFires(N, D)) Act();
    }
    virtual void Act() = 0;
};

// The form of a were spell, for a spell that drives one it made without
// knowing its class (the Shapeshifter's spirits).
class BWereForm {
public:
    virtual ~BWereForm() = default;
    virtual int GetForm() const = 0;
    // Sets the form with no change step: a form put back by a reload.
    virtual void TakeFormQuietly(int form) = 0;
    virtual void OnFormChanged(int previous) = 0;
    virtual std::optional<std::string> GetWereName() = 0;
};

// A creature in its ordinary form (form 0) or its were form (the card's
// number). The cast takes the card's stat changes and turns the creature;
// each turn start turns it with chance 1 in D; the end turns it back. Only
// the were form changes the stats, the tile folder and the weapon art.
template <int D, class Base>
class TWereForm : public TTileArt<TWeaponArt<TStochastic<1, D, TAltersStats<Base>>>>,
                  public BWereForm {
    using Inner = TTileArt<TWeaponArt<TStochastic<1, D, TAltersStats<Base>>>>;
    using Plain = TStochastic<1, D, TAltersStats<Base>>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) changes nothing: the saved form returns.
    void Execute() override {
        Inner::Execute();
        if (!IsFreshCast(this->GetCastMode())) return;
        this->SetStatRecord(BodyLegendLayers::CardStats(this->GetNumber()));
        SwitchForm();
    }
    void Undo() override {
        if (m_form != 0) SwitchForm();
        Inner::Undo();
    }
    CDIB* GetWeaponArt(int flavour, int flags) override {
        return m_form != 0 ? Inner::GetWeaponArt(flavour, flags)
                           : Plain::GetWeaponArt(flavour, flags);
    }
    void AlterRecruitTile(std::string* folder) override {
        if (m_form != 0)
            Inner::AlterRecruitTile(folder);
        else
            Plain::AlterRecruitTile(folder);
    }
    bool IsActive() override { return m_form != 0; }
    void Act() override { SwitchForm(); }

    virtual int GetNextForm() { return m_form != 0 ? 0 : this->GetNumber(); }
    void OnFormChanged(int) override {}
    std::optional<std::string> GetWereName() override { return this->GetTileFolder(); }
    void TakeFormQuietly(int form) override {
        this->SetStatRecord(BodyLegendLayers::CardStats(this->GetNumber()));
        m_form = form;
    }

    void SwitchForm() {
        int next = GetNextForm();
        if (next == m_form) return;
        int previous = m_form;
        m_form = next;
        OnFormChanged(previous);
    }
    int GetForm() const override { return m_form; }

    void CopyLayerStateFrom(const TWereForm& from) {
        Inner::CopyLayerStateFrom(from);
        m_form = from.m_form;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_form);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        state.Take(m_form);
    }

private:
    int m_form = 0;
};

// Waits for a summoning on its square: once the on-summoning layer below has
// acted, it shows its effect (as an enchantment) and ends.
template <class Base> class TExpirePostSummoning : public TExpires<Base> {
public:
    using TExpires<Base>::TExpires;
    void OnActed() override {
        SSpellHold hold(this);
        TExpires<Base>::OnActed();
        this->ExpireWithEffect();
    }
};

// The value becomes N (the novice timing policy of a structure spell).
template <int N> struct TSetN {
    void operator()(CSpell*, int* value, int) const { *value = N; }
};

// An applier of a square sweep: every creature that Test accepts and that
// the cast policy yields gets the maker's spell, made for the caster's owner
// and cast on behalf of the caster. The creatures are collected first and
// cast on after the sweep.
template <class Test, class CastPolicy, class Maker>
class TCastEachMinion : public CAppliesToGroup {
public:
    using CAppliesToGroup::CAppliesToGroup;
    void OnCreature(QVCreature* creature) override {
        if (AskMinionPolicy<Test>(Caster(), creature)) m_collected.push_back(creature);
    }
    void Apply() override {
        CSpell* caster = Caster();
        for (QVCreature* creature : m_collected) {
            QVCreature* target = CastPolicy{}(caster, creature, Maker::kNumber);
            if (!target) continue;
            if (CSpell* made = Maker{}(caster ? caster->GetOwner() : nullptr))
                SCastsHelper::CastPlain(made, target, caster);
        }
    }

private:
    std::vector<QVCreature*> m_collected;
};
