#pragma once
// The layer families of the Emberlight file: a monster helper that takes
// over the look of another monster, and a spell that forbids discarding
// cards from the hand while it is in play.
#include <optional>
#include <string>

#include "spells/layer_state.h"

#include "cards/duskmere/making_mind_layer_support.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/legends/legend_layers.h"

// The group shows "monsters\<n>\<n>" for the copied monster's art number.
// A combat-only look (the Jade Dragon's) shows the group's own look during
// the move phase, and the sprite is redrawn at each switch.
template <class Base> class TCopiesSprite : public TTileArt<Base> {
    using Inner = TTileArt<Base>;

public:
    explicit TCopiesSprite(CPlayer* owner) : Inner(owner) { SetCopiedNumber(0); }

    void OnPreMovePhase() override {
        Inner::OnPreMovePhase();
        m_inMovePhase = true;
        RefreshCopiedSprite();
    }
    int OnPreCombatPhase() override {
        Inner::OnPreCombatPhase();
        m_inMovePhase = false;
        RefreshCopiedSprite();
        return 5;
    }
    std::string GetArtRoot() const override { return "monsters"; }
    std::optional<std::string> GetGroupArtName() const override {
        if (m_inMovePhase && IsCombatOnlyLook(m_copiedNumber)) return std::nullopt;
        return m_copiedText;
    }
    virtual void RefreshCopiedSprite() {
        if (IsCombatOnlyLook(m_copiedNumber)) MakingMindLayers::RefreshGroupSprite(this, 14);
    }

    void SetCopiedNumber(int number) {
        m_copiedNumber = number;
        m_copiedText = std::to_string(number);
    }
    int GetCopiedNumber() const { return m_copiedNumber; }
    bool IsInMovePhase() const { return m_inMovePhase; }
    // A saved game gives the look back as it was.
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_copiedNumber);
        state.Put(m_inMovePhase ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        int number = m_copiedNumber, inMove = m_inMovePhase ? 1 : 0;
        state.Take(number);
        state.Take(inMove);
        SetCopiedNumber(number);
        m_inMovePhase = inMove != 0;
    }

    // Monsters whose copied look shows only in combat: the Jade Dragon.
    static bool IsCombatOnlyLook(int number) { return number == 565; }

private:
    int m_copiedNumber = 0;
    std::string m_copiedText = "0";
    bool m_inMovePhase = false;
};

// Discards are refused, with the spell's name, unless the spell's owner is
// in Whom as seen from this client (then allowed, 6, which any refusal by
// another spell still outranks).
template <int Whom, class Base> class TAllowDiscard : public TLocalInWhom<Whom, Base> {
    using Inner = TLocalInWhom<Whom, Base>;

public:
    using Inner::Inner;
    int OnAllowDiscard(CSpell* spell, ReasonList* reasons) override {
        const int inner = Inner::OnAllowDiscard(spell, reasons);
        if (inner < 5) return inner;
        if (this->IsLocalInWhom()) return 6;
        if (reasons) reasons->push_back(this->GetName());
        return 4;
    }
};

// Requirement checks: both checks pass, and the spell's own state word is
// in Mask (7: in a hand, being cast or executing).
template <class P1, class P2> struct TCheckAnd {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return P1{}(spell, target) && P2{}(spell, target);
    }
};
template <int Mask> struct TCheckIsState {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return spell && (spell->GetState() & Mask) != 0;
    }
};
