#pragma once
// Layers for pictures in the board corners and on squares (TCornerArt,
// TBoardArt, TTallArt), for a child replaced step by step from a fixed
// sequence of helper numbers (TSeqOneChild), and for a square's mana that
// a player holds and captures (TRechoosesMana, TCapturableMana). Pictures
// are display only; a sphere chosen while orders are exchanged travels in
// the holder's orders, so both clients set it at the same step.
#include <string>

#include "cards/duskmere/art_mana_layer_support.h"
#include "cards/legends/death_layers.h"
#include "model/model_rules.h"
#include "spells/layer_state.h"
#include "spells/mana_choice.h"
#include "spells/spell.h"

// Names a picture for a board corner; none by default.
template <class Base> class TCornerArt : public Base {
public:
    using Base::Base;
    virtual std::string GetCornerArt(int /*corner*/) { return {}; }
};

// Shows GetBoardArt in board corner Corner while the spell is in effect, on
// the clients that Who names (7 all; else relation bits of the owner).
template <int Corner, int Who, class Base> class TBoardArt : public TCornerArt<Base> {
public:
    using TCornerArt<Base>::TCornerArt;
    ~TBoardArt() override {
        if (this->IsInEffect()) HideArt(Corner, Who);
    }
    // Also on a reloaded game's recast: the corner is the screen's, and
    // comes back with the spell.
    void Execute() override {
        TCornerArt<Base>::Execute();
        ShowArt(Corner, Who);
    }
    void Undo() override {
        TCornerArt<Base>::Undo();
        HideArt(Corner, Who);
    }
    std::string GetCornerArt(int) override { return GetBoardArt(); }
    virtual std::string GetBoardArt() { return {}; }

    void ShowArt(int corner, int who) {
        if (ArtManaLayers::ShowsOnThisClient(this, who))
            ArtManaLayers::AddCornerArt(this, corner, GetCornerArt(corner));
    }
    void HideArt(int corner, int who) {
        if (ArtManaLayers::ShowsOnThisClient(this, who))
            ArtManaLayers::RemoveCornerArt(this, corner);
    }
};

// Repaints the spell's square when it ends, so that a picture it or its
// child drew there goes with it.
template <class Base> class TTallArt : public Base {
public:
    using Base::Base;
    void Undo() override {
        ArtManaLayers::RedrawTargetSquare(this);
        Base::Undo();
    }
};

// One child at a time, the helper whose number the cursor reaches in the
// card's fixed sequence [SequenceBegin, SequenceEnd). Element is a pointer
// to the sequence's numbers. The cursor is kept (and saved) as an index.
template <class Child, class Element, class Base>
class TSeqOneChild : public TOneChild<Child, Base> {
    using Mother = TOneChild<Child, Base>;

public:
    using Mother::Mother;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) m_cursor = 0;
        Mother::Execute();
    }
    virtual Element SequenceBegin() { return nullptr; }
    virtual Element SequenceEnd() { return nullptr; }

    // The helper under the cursor; none at the end or for a number that is
    // not registered.
    Child* CreateOneChild() override {
        if (AtEnd()) return nullptr;
        CSpell* made = ArtManaLayers::MakeHelper(static_cast<int>(Current()), this->GetOwner());
        auto* child = dynamic_cast<Child*>(made);
        if (!child) {
            SpellRef dispose(made);
            return nullptr;
        }
        child->SetOwner(this->GetOwner());
        child->SetMother(this);
        return child;
    }

    // One step on: false at the end (where the last child stays); a new
    // number replaces the child, a repeated one keeps it.
    bool Advance() {
        if (AtEnd()) return false;
        auto was = Current();
        ++m_cursor;
        if (AtEnd()) return false;
        if (Current() != was) {
            this->EndChild();
            if (Child* child = CreateOneChild()) this->CastChild(child);
        }
        return true;
    }
    int Cursor() const { return m_cursor; }

    void SaveLayerState(CLayerState& state) const override {
        Mother::SaveLayerState(state);
        state.Put(m_cursor);
    }
    void RestoreLayerState(CLayerState& state) override {
        Mother::RestoreLayerState(state);
        int cursor = 0;
        if (state.Take(cursor) && cursor >= 0 && cursor <= Length()) m_cursor = cursor;
    }

private:
    int Length() const {
        auto* self = const_cast<TSeqOneChild*>(this);
        Element begin = self->SequenceBegin();
        Element end = self->SequenceEnd();
        return begin && end > begin ? static_cast<int>(end - begin) : 0;
    }
    bool AtEnd() const { return m_cursor >= Length(); }
    auto Current() { return SequenceBegin()[m_cursor]; }

    int m_cursor = 0;
};

// Passes a square's mana from one holder to another; the spell's own
// SetMana applies the answer.
template <class Base> class TRechoosesMana : public Base, public ISetMana {
public:
    using Base::Base;
    void RechooseMana(CPlayer* oldHolder, int oldSphere, CPlayer* newHolder, int newSphere) {
        if (!newHolder) newHolder = oldHolder;
        CPlayer* keepOwner = newHolder == oldHolder ? this->GetOwner() : nullptr;
        SManaHolding answer = ChooseManaForHolder(this->GetTarget(), 0, {oldHolder, oldSphere},
                                                  {newHolder, newSphere}, keepOwner);
        if (!answer.first && answer.second == 0) return;
        // A sphere chosen here while orders are exchanged travels in the
        // orders; both clients set it then.
        if (answer.second != 0 &&
            ArtManaLayers::QueueManaChoice(answer.second, ArtManaLayers::SquareOf(this))) {
            SetMana(0, answer.first);
            return;
        }
        SetMana(answer.second, answer.first);
    }
};

// The square yields one mana of the holder's sphere at every income count;
// the player whose group stands on it captures it.
template <class Base> class TCapturableMana : public TRechoosesMana<Base> {
public:
    using TRechoosesMana<Base>::TRechoosesMana;

    void SetMana(int sphere, CPlayer* player) override {
        m_holder = player;
        m_sphere = sphere;
        if (sphere != 0 && player)
            ArtManaLayers::GrantMana(sphere, ArtManaLayers::SquareOf(this), player);
    }
    CPlayer* GetManaHolder() const override { return m_holder; }
    void AlterMana(CPlayer* player, int* value, int sphereMask) override {
        TRechoosesMana<Base>::AlterMana(player, value, sphereMask);
        if (value && player && player == m_holder && (sphereMask & m_sphere)) ++*value;
    }

    bool Rechoose(CPlayer* player) {
        if (player == m_holder) return false;
        this->RechooseMana(m_holder, m_sphere, player, 0);
        return true;
    }
    // The controller of the group on the square captures it; an empty
    // square keeps its holder, and goes to `owner` only while none holds it.
    bool Capture(CPlayer* owner) {
        CPlayer* candidate = nullptr;
        if (CGroup* group = ArtManaLayers::GroupOnSquare(this))
            candidate = ArtManaLayers::ControllerOf(group);
        else if (m_holder || !owner)
            return false;
        else
            candidate = owner;
        return Rechoose(candidate);
    }
    CPlayer* GetHolder() const { return m_holder; }
    int GetSphere() const { return m_sphere; }

    // The holder as a player index; the sphere as this client knows it.
    void SaveLayerState(CLayerState& state) const override {
        TRechoosesMana<Base>::SaveLayerState(state);
        state.Put(ArtManaLayers::PlayerIndexOf(m_holder));
        state.Put(m_sphere);
    }
    void RestoreLayerState(CLayerState& state) override {
        TRechoosesMana<Base>::RestoreLayerState(state);
        int index = -1, sphere = 0;
        if (state.Take(index)) m_holder = ArtManaLayers::PlayerOfIndex(index);
        if (state.Take(sphere) && sphere >= 0 && sphere <= 63) m_sphere = sphere;
    }

private:
    CPlayer* m_holder = nullptr; // not owned
    int m_sphere = 0;
};
