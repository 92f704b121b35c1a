#pragma once
// Board hops: taking a group or one creature off the board for some turns
// and bringing it back, moving a group across the board at once, and
// merging one group into another; and the layers that make spells of them.
//
// A group a hop holds off the board is never lost: it comes back when its
// return square allows, or, when the hop ends any other way, it is parked
// (its creatures leave the game with a log line and its controller files
// the emptied group again).
#include <memory>

#include "foundation/geometry.h"
#include "spells/spell_layers.h"

class CRecruitFactory;

namespace BoardHop {

// A hop's chooser of the square its group comes back to: a plain function
// of the hop's owner. A saved hop names it by the small id it was entered
// under (never an address); id 0 and an unknown id mean none.
using ReturnChooser = CSquare* (*)(CPlayer* owner);
void EnterReturnChooser(int id, ReturnChooser chooser);
ReturnChooser ReturnChooserOf(int id);
int ReturnChooserId(ReturnChooser chooser);

// The square at a board position; null outside the board rectangle.
CSquare* SquareAt(CPoint position);
// Takes the group off its square; flags bit 0: every player forgets it.
// Null when it has no living creature or no square.
CGroup* HopOff(CGroup* group, int flags);
// Puts the group on the square (flags bit 0: its controller files it
// first); null when either is missing.
CGroup* HopOn(CGroup* group, CSquare* square, CSpell* effectSpell, int flags);
CGroup* HopAcross(CGroup* group, CSquare* destination, int artNumber, int soundId);
CGroup* HopGroupAcrossForSpell(CGroup* group, CSquare* destination, CSpell* spell, int soundId);
// Merges the group into the other one; null unless both are player-like
// and may merge.
CGroup* HopInto(CGroup* group, CGroup* other, int artNumber);
CGroup* HopIntoForSpell(CGroup* group, CGroup* other, CSpell* spell);
// Takes one creature off the board for a number of turns (helper 4257);
// answers the helper, or null.
CSpell* SendOffBoard(QVCreature* creature, int turns, CSpell* parent, CSquare* returnSquare);
// A square in a layer-state record, as its board position; the square of
// the stored position back (the fallback when the record has none).
void PutSquare(CLayerState& state, const CSquare* square);
CSquare* TakeSquare(CLayerState& state, CSquare* fallback);
// A group held off the board in a layer-state record: its creatures, their
// stats and its controller (not its creatures' spells); the group back, in
// no square's or player's list (its square the one given), or null for
// none or a damaged record.
void PutGroup(CLayerState& state, CGroup* group);
CGroup* TakeGroup(CLayerState& state, CSquare* square);
// A structure held off the board in a layer-state record, whole; the
// structure back with its owner and square but in no list, or null for
// none or a damaged record.
void PutHeldStructure(CLayerState& state, const CRecruitFactory* structure);
std::unique_ptr<CRecruitFactory> TakeHeldStructure(CLayerState& state);
// Disposes of a group still off the board when its hop ends.
void ParkGroup(CGroup* group);
// Expires the group enchantments the creature carries (but the spared
// one); answers how many.
int ExpireGroupSpells(QVCreature* creature, CSpell* spare);

// The spell's target as a square, and the group on it.
CSquare* TargetSquareOf(const CSpell* spell);
CGroup* GroupOnTarget(const CSpell* spell);
// No group held, or the square is free and takes the held group back (a
// monster group does not return onto a structure).
bool CanReturn(const CGroup* held, const CSquare* square);

} // namespace BoardHop

// Accepts every group.
struct SGroupAlways {
    static bool Test(CGroup*) { return true; }
};

// A spell that keeps a group off the board and brings it back. Policy::Test
// decides which groups it takes; Base is a TFinite2 layer.
template <class Policy, class Base> class TBoardHop : public Base {
public:
    using Base::Base;
    ~TBoardHop() override { ParkIfHeld(); }

    void Execute() override {
        Base::Execute();
        m_returnSquare = BoardHop::TargetSquareOf(this);
    }
    void Undo() override {
        ParkIfHeld();
        Base::Undo();
    }

    // Hooks.
    // While executing, the held group (released); else the group on the
    // target square.
    virtual CGroup* GroupToHop() {
        if (this->IsExecuting() && m_held) {
            CGroup* group = m_held;
            m_held = nullptr;
            return group;
        }
        return BoardHop::GroupOnTarget(this);
    }
    virtual void BeforeHopOff(CGroup*) {}
    virtual void ChooseReturnSquare(CPlayer*) {}
    virtual void NothingToHop() {}
    virtual void AfterHopOff() {}
    virtual void AfterHopOn(CGroup*) {}
    virtual CSpell* ReturnEffectSpell() { return this; }

    CGroup* HopOffStep() {
        CGroup* group = GroupToHop();
        if (m_held) return nullptr;
        if (!group) {
            NothingToHop();
            return nullptr;
        }
        if (!Accepts(group)) return nullptr;
        BeforeHopOff(group);
        if (!BoardHop::HopOff(group, 1)) return nullptr;
        m_held = group;
        AfterHopOff();
        return group;
    }
    // One step of the cycle: drop a held group; else take one while turns
    // remain; else drop, which then finds nothing to drop.
    CGroup* HopStep() {
        if (m_held || this->GetRemainingTurns() == 0) return HopOnStep();
        return HopOffStep();
    }
    CGroup* HopOnStep() {
        ChooseReturnSquare(this->GetOwner());
        if (!CanReturn()) return nullptr;
        // With nowhere to return to, the held group is parked, not lost.
        if (m_held && !m_returnSquare) ParkIfHeld();
        CGroup* back = BoardHop::HopOn(m_held, m_returnSquare, ReturnEffectSpell(), 1);
        if (back) m_held = nullptr;
        AfterHopOn(back);
        return back;
    }
    bool CanReturn() const { return BoardHop::CanReturn(m_held, m_returnSquare); }
    // A policy tests the group alone, or with the spell.
    bool Accepts(CGroup* group) {
        if constexpr (requires { Policy::Test(group); })
            return Policy::Test(group);
        else
            return Policy{}(this, group);
    }
    void ParkIfHeld() {
        if (!m_held) return;
        CGroup* group = m_held;
        m_held = nullptr;
        BoardHop::ParkGroup(group);
    }

    // The held group is off the board, so the saved board lacks it: the
    // hop keeps it in its own record and holds it again on loading.
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        BoardHop::PutSquare(state, m_returnSquare);
        BoardHop::PutGroup(state, m_held);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        m_returnSquare = BoardHop::TakeSquare(state, m_returnSquare);
        if (CGroup* group = BoardHop::TakeGroup(state, m_returnSquare)) {
            ParkIfHeld();
            m_held = group;
        }
    }

    CGroup* GetHeldGroup() const { return m_held; }
    void HoldGroup(CGroup* group) { m_held = group; }
    CSquare* GetReturnSquare() const { return m_returnSquare; }
    void SetReturnSquare(CSquare* square) { m_returnSquare = square; }

private:
    CGroup* m_held = nullptr;
    CSquare* m_returnSquare = nullptr;
};

// A board hop that lasts N turns and then brings its group back, turn after
// turn until the return square allows it, and expires.
template <int N, class Policy, class Base>
class TFiniteBoardHop : public TBoardHop<Policy, TFinite2<N, Base>> {
    using Inner = TBoardHop<Policy, TFinite2<N, Base>>;

public:
    using ReturnChooser = BoardHop::ReturnChooser;
    using Inner::Inner;

    // A recast (a reloaded game) takes no group: the one held comes back
    // with the saved hop, and another standing on the square is not its.
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->HopOffStep();
    }
    bool ShowsEndEffect() override { return false; }
    bool ExpiresAtZero() override { return false; }
    void AtZero() override { this->HopStep(); }
    void ChooseReturnSquare(CPlayer* owner) override {
        if (!m_chooser) return;
        if (CSquare* square = m_chooser(owner)) this->SetReturnSquare(square);
    }
    void AfterHopOn(CGroup*) override { this->Expire(); }

    void SetReturnChooser(ReturnChooser chooser) { m_chooser = chooser; }
    ReturnChooser GetReturnChooser() const { return m_chooser; }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(BoardHop::ReturnChooserId(m_chooser));
    }
    // A record without the chooser's id (an older save) keeps none.
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        int id = 0;
        if (state.Take(id)) m_chooser = BoardHop::ReturnChooserOf(id);
    }

private:
    ReturnChooser m_chooser = nullptr;
};

// Helper 4257: one creature's group off the board for some turns.
using HFiniteBoardHop = THelper<4257, 0, TFiniteBoardHop<1, SGroupAlways, ESpell<CSpell, 4, 16>>>;
extern template class TBoardHop<SGroupAlways, TFinite2<1, ESpell<CSpell, 4, 16>>>;
extern template class TFiniteBoardHop<1, SGroupAlways, ESpell<CSpell, 4, 16>>;
