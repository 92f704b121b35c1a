#pragma once
// Layers of the Frostvale Justice and Life files: bans by card number,
// spell watching at the enchant and after it, a refusal that can be
// switched off, a recruit replaced in its place, a child made at a later
// commencement, and the requirement of an unowned or enemy target.
#include <vector>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/justice_life_layer_support.h"
#include "cards/legends/death_layers.h"
#include "spells/layer_state.h"
#include "spells/spell_layers.h"

// The target's player is none or not the spell's owner.
template <> struct TCheckIsFriendly<0> {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return JusticeLifeLayers::TargetIsUnfriendly(spell);
    }
};

// Refuses every spell whose number the card has put on its list. The list
// is saved with the spell, so a reloaded game keeps the ban.
template <class Base> class TSquanderId : public Base {
public:
    using Base::Base;
    int OnAllowEnchant(CSpell* spell, ReasonList* reasons) override {
        const int answer = Base::OnAllowEnchant(spell, reasons);
        if (answer < 5 || !spell || !HasNumber(spell->GetNumber())) return answer;
        if (reasons) reasons->push_back(this->GetName());
        return 4;
    }
    bool HasNumber(int number) const { return JusticeLifeLayers::Holds(m_numbers, number); }
    // True when the number was not on the list and now is.
    bool NoteNumber(int number) {
        if (HasNumber(number)) return false;
        m_numbers.push_back(number);
        return true;
    }
    const std::vector<int>& Numbers() const { return m_numbers; }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        JusticeLifeLayers::PutNumbers(state, m_numbers);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        JusticeLifeLayers::TakeNumbers(state, m_numbers);
    }

private:
    std::vector<int> m_numbers;
};

// Notes the spells attached where its events reach, before they join the
// target (so never its own attachment). A spell of cast-mode bit 0x20 (a
// reloaded game's recast among them) is never noted.
template <class Cmp, class Base> class TNoteEnchant : public TNotesSpell<Cmp, Base> {
    using Inner = TNotesSpell<Cmp, Base>;

public:
    using Inner::Inner;
    bool AcceptsCastMode(int) override { return false; }
    void OnEnchant(CSpell* spell) override {
        Inner::OnEnchant(spell);
        if (!this->IsNotable(spell)) return;
        SSpellHold hold(this);
        this->OnNoted(spell);
    }
};

// Notes the spells once they have taken effect; a spell of cast-mode bit
// 0x20 counts only with 0x40 too.
template <class Cmp, class Base> class TNotePostEnchant : public TNotesSpell<Cmp, Base> {
    using Inner = TNotesSpell<Cmp, Base>;

public:
    using Inner::Inner;
    bool AcceptsCastMode(int castMode) override { return (castMode & 0x40) != 0; }
    void OnPostEnchant(CSpell* spell) override {
        Inner::OnPostEnchant(spell);
        if (!this->IsNotable(spell)) return;
        SSpellHold hold(this);
        this->OnNoted(spell);
    }
};

// A refusal of the spells Cmp matches that holds only while its switch is
// on; the switch starts off and is saved with the spell.
template <class Cmp, class Base> class TSquanders : public TSquander<Cmp, Base, 5, 4> {
    using Inner = TSquander<Cmp, Base, 5, 4>;

public:
    using Inner::Inner;
    bool IsSquandering(CSpell*) override { return m_squandering != 0; }
    void SetSquandering(bool on) { m_squandering = on ? 1 : 0; }
    bool IsSquanderingOn() const { return m_squandering != 0; }

    // The switch off for a scope, and back as it was on every way out.
    class Pause {
    public:
        explicit Pause(TSquanders& spell) : m_spell(spell), m_was(spell.m_squandering) {
            spell.m_squandering = 0;
        }
        ~Pause() { m_spell.m_squandering = m_was; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        TSquanders& m_spell;
        unsigned char m_was;
    };

    void CopyLayerStateFrom(const TSquanders& from) {
        Inner::CopyLayerStateFrom(from);
        m_squandering = from.m_squandering;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_squandering);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        int on = m_squandering;
        if (state.Take(on)) m_squandering = on != 0 ? 1 : 0;
    }

private:
    unsigned char m_squandering = 0;
};

// The recruit-making layer Base (of the TAddsRecruit family) replaces the
// targeted recruit: the new one takes the old one's place in its group. A
// lone recruit's group is kept alive by a placeholder swordsman from just
// before the old recruit leaves until the new one is made. No group size
// limit: only the group's join answer can refuse.
template <class Base> class TReplacesRecruit : public Base {
public:
    using Base::Base;
    // A recruit spell is checked without a target object: the group is the
    // targeted recruit's.
    int CheckRequirements() override {
        const int answer = Base::CheckRequirements();
        if (answer < 5) return answer;
        CGroup* group = JusticeLifeLayers::GroupOf(this->GetCreature());
        return !group || this->CanJoin(group) ? answer : 4;
    }
    bool CanJoin(CGroup* group) override { return JusticeLifeLayers::GroupAllows(group); }
    int JoinPosition(QVCreature* old) override { return JusticeLifeLayers::PlaceOf(old); }
    void BeforeRecruit(QVCreature* old) override {
        Base::BeforeRecruit(old);
        m_placeholder = JusticeLifeLayers::PlaceholderFor(old);
        JusticeLifeLayers::TakeOut(old);
    }
    // The placeholder leaves and is forgotten: no later step reaches it.
    void OnRecruitMade(QVCreature* recruit) override {
        Base::OnRecruitMade(recruit);
        QVCreature* placeholder = m_placeholder;
        m_placeholder = nullptr;
        JusticeLifeLayers::TakeOut(placeholder);
    }
    QVCreature* Placeholder() const { return m_placeholder; }

private:
    QVCreature* m_placeholder = nullptr;
};

// A replacing recruit of house bit House and kind word Kind.
template <int House, int Kind, class Base>
class TReplaceRecruit : public TReplacesRecruit<TAddRecruit<House, Kind, Base>> {
public:
    explicit TReplaceRecruit(CPlayer* owner)
        : TReplacesRecruit<TAddRecruit<House, Kind, Base>>(owner) {}
};

// A one-child mother on a countdown (Base a TFinite2) that makes its child
// not when it executes but at the first commencement at which Test holds.
// The child is saved as the one child is; the countdown passes the test's
// turn once, so a reload makes no second child.
template <class Child, class Test, class Base>
class TCommenceOneChild : public TOneChild<Child, Base> {
    using Inner = TOneChild<Child, Base>;

public:
    using Inner::Inner;
    bool WantsChild() override { return false; }
    void EachTurn() override {
        Inner::EachTurn();
        if (!this->GetChild() && Test{}(this)) this->CastChild(this->CreateOneChild());
    }
};
