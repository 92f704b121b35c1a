#pragma once
// The class template layers from which cards, helpers and terrain kinds are
// composed. Each layer derives from its last template argument, overrides a
// few operations of CSpell and may declare hooks of its own, which outer
// layers or the final class override. The innermost layer is always ESpell.
//
// Keep layers thin: a body is a line or two, the rest lives in the
// non-template helpers of layer_support.h. Layers that keep state copy it
// into fresh instances through CopyLayerStateFrom, which each such layer
// declares and chains inward; THelper::NewInstance calls it.
//
// This header holds the root, the helper layer, durations, one-of-a-kind
// rules and the small single-override layers; stat_layers.h, combat_layers.h
// and control_layers.h hold the others.
#include <type_traits>

#include "spells/layer_state.h"
#include "spells/layer_support.h"
#include "spells/spell.h"

// The root: fixes the base class, the spell type and the target mask.
template <class Base, int Type, int Targets> class ESpell : public Base {
public:
    explicit ESpell(CPlayer* owner) : Base(Type, owner, Targets) {}
    void CopyLayerStateFrom(const ESpell&) {}
};

// A group spell starts as one that spreads to every creature.
template <int Type, int Targets>
class ESpell<CInfectiousCreatureSpell, Type, Targets> : public CInfectiousCreatureSpell {
public:
    explicit ESpell(CPlayer* owner) : CInfectiousCreatureSpell(Type, owner, Targets, false) {}
    void CopyLayerStateFrom(const ESpell&) {}
};

// Where THelper's NewInstance lives: group spells already declare it; any
// other base gets the operation after its own.
template <class Base, bool = std::is_base_of_v<CInfectiousCreatureSpell, Base>>
class THelperInstanceSlot : public Base {
public:
    using Base::Base;
    virtual CSpell* NewInstance() const = 0;
};
template <class Base> class THelperInstanceSlot<Base, true> : public Base {
public:
    using Base::Base;
};

// The outermost layer of a helper: its number, its fresh instances, and the
// card it was made for (Card 0: neither an enchantment nor stackable).
template <int Id, int Card, class Base> class THelper : public THelperInstanceSlot<Base> {
public:
    explicit THelper(CPlayer* owner) : THelperInstanceSlot<Base>(owner) {
        this->SetIdentityNumber(Card);
        this->SetEnchantFlag(Card != 0);
        this->SetStackable(Card != 0);
    }
    int GetNumber() const override { return Id; }
    // A helper of no card is named by the catalogue entry of its own number.
    std::string GetName() const override {
        std::string name = THelperInstanceSlot<Base>::GetName();
        return name.empty() && Card == 0 ? Layers::CatalogueName(Id) : name;
    }
    // An instance of this class itself (not of a class derived from it).
    THelper* NewInstance() const override {
        auto* fresh = new THelper(this->GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Lasts N turns: counted down at each commence phase. A spell that had
// ended before the phase (a group spell kept on its owner's list once its
// copies are spread) is not counted down and does nothing at its end.
template <int N, class Base> class TFinite2 : public Base {
public:
    explicit TFinite2(CPlayer* owner) : Base(owner) { this->SetRemainingTurns(N); }
    void OnCommencePhase() override {
        const bool ended = this->HasEnded();
        Base::OnCommencePhase();
        if (ended) return;
        this->SetRemainingTurns(this->GetRemainingTurns() - 1);
        EachTurn();
        if (this->GetRemainingTurns() > 0) return;
        if (ShowsEndEffect() && this->GetEnchantFlag()) Layers::ShowEffect(this);
        if (ExpiresAtZero()) this->Expire();
        AtZero();
    }
    virtual void EachTurn() {}
    virtual bool ShowsEndEffect() { return true; }
    virtual bool ExpiresAtZero() { return true; }
    virtual void AtZero() {}

    void CopyLayerStateFrom(const TFinite2& from) {
        Base::CopyLayerStateFrom(from);
        this->SetRemainingTurns(from.GetRemainingTurns());
    }
};

// One of a kind on a target: refuses the spells it watches and excludes.
template <class Base> class TOneOnly : public Base {
public:
    using Base::Base;
    int OnAllowEnchant(CSpell* spell, ReasonList* reasons) override {
        if (!Watches(spell) || !Excludes(spell)) return Base::OnAllowEnchant(spell, reasons);
        return Layers::RefuseWithName(this, reasons);
    }
    virtual bool Watches(CSpell*) { return true; }
    virtual bool Excludes(CSpell*) { return false; }
};

// Refuses a second spell numbered Id.
template <int Id, class Base> class TOneId : public TOneOnly<Base> {
public:
    using TOneOnly<Base>::TOneOnly;
    bool Excludes(CSpell* spell) override { return spell && spell->GetNumber() == Id; }
    // Refusing its own number makes it one of a kind on its target.
    bool IsOneOfAKind() const override { return this->GetNumber() == Id; }
};

// Named after the card of its art number, so a helper made by a card shows
// that card's name.
template <class Base> class TNameIdArt : public Base {
public:
    using Base::Base;
    std::string GetName() const override { return Layers::CatalogueName(this->GetArtNumber()); }
};

// The group cannot plan a move.
template <class Base> class TCantMove : public Base {
public:
    using Base::Base;
    int OnPlanMove(CGroup*, CSquare*) override { return 4; }
};

// The creature's inspection card shows the card of the art number.
template <class Base> class TCardArt : public Base {
public:
    using Base::Base;
    void AlterRecruitInspectionCardId(int* value) override { *value = this->GetArtNumber(); }
};

// Enter and leave actions: Sentry::Apply (spell, true) after Execute,
// (spell, false) after Undo.
template <class Sentry, class Base> class TScopeSentry : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        Sentry::Apply(this, true);
    }
    void Undo() override {
        Base::Undo();
        Sentry::Apply(this, false);
    }
};
