#pragma once
// Terrain sequences a helper walks its square through (TSequential,
// TSeqStruct, TSeqTerrain), terrain maps (TMapTerrain), a revolving-cost
// spell that lasts as many turns as it was paid (TFiniteRevolveCost), a
// next-turn change of one player's costs (TBurstCostN), and the small
// policies these files use with them.
#include <utility>
#include <vector>

#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/terrain_cost_layer_support.h"
#include "spells/framework_predicates.h"
#include "spells/spell_layers.h"

// A terrain kind as an element of a sequence.
using EnumTerrain = int;

// The drought sequence: Water, Swamp, Plains, Barren, Desert.
struct SDroughtSeq {
    using Element = EnumTerrain;
    static constexpr EnumTerrain kTable[5] = {2, 7, 0, 12, 4};
    static constexpr int kCount = 5;
    static const EnumTerrain* Start() { return kTable; }
};

// Walks a fixed sequence of elements, one per commence phase. The cursor
// is an index from SeqBegin (-1 before the first seek, the count once the
// end is reached), so it can be saved and copied as it is.
template <class Enum, class Base> class TSequential : public Base {
public:
    using Base::Base;
    virtual const Enum* SeqBegin() const { return nullptr; }
    virtual const Enum* SeqEnd() const { return nullptr; }
    virtual bool SeqMatches(const Enum*) { return true; }
    virtual void SeqApply(const Enum*) {}
    virtual void SeqFinish() { this->ExpireNow(); }

    // Puts the cursor on the first element the target matches; false (the
    // cursor at the end) when none does.
    bool SeqSeek() {
        const int count = SeqLength();
        for (m_cursor = 0; m_cursor < count; ++m_cursor)
            if (SeqMatches(SeqBegin() + m_cursor)) return true;
        return false;
    }
    int CheckRequirements() override {
        const int answer = Base::CheckRequirements();
        if (answer < 5 || !this->IsInEffect()) return answer;
        // Changed by something else since: the holder's re-check removes it.
        const Enum* at = Current();
        return !at || SeqMatches(at) ? 5 : 4;
    }
    void Execute() override {
        Base::Execute();
        if (m_cursor >= 0) return;
        if (!SeqSeek()) SeqFinish();
    }
    void OnCommencePhase() override {
        Base::OnCommencePhase();
        if (m_cursor < SeqLength()) ++m_cursor;
        if (m_cursor >= SeqLength())
            SeqFinish();
        else
            SeqApply(Current());
    }

    int GetCursor() const { return m_cursor; }
    void SetCursor(int cursor) { m_cursor = cursor; }
    void CopyLayerStateFrom(const TSequential& from) {
        Base::CopyLayerStateFrom(from);
        m_cursor = from.m_cursor;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_cursor);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int cursor = m_cursor;
        if (state.Take(cursor) && cursor >= -1 && cursor <= SeqLength()) m_cursor = cursor;
    }

protected:
    int SeqLength() const {
        const Enum* begin = SeqBegin();
        return begin ? static_cast<int>(SeqEnd() - begin) : 0;
    }
    const Enum* Current() const {
        return m_cursor >= 0 && m_cursor < SeqLength() ? SeqBegin() + m_cursor : nullptr;
    }

private:
    int m_cursor = -1;
};

// The sequence is Seq's table.
template <class Seq, class Base>
class TSeqStruct : public TSequential<typename Seq::Element, Base> {
    using Inner = TSequential<typename Seq::Element, Base>;

public:
    using Inner::Inner;
    const typename Seq::Element* SeqBegin() const override { return Seq::Start(); }
    const typename Seq::Element* SeqEnd() const override { return Seq::Start() + Seq::kCount; }
};

// The sequence's elements are the terrain kinds of the target square.
template <class Seq, class Base> class TSeqTerrain : public TSeqStruct<Seq, Base> {
    using Inner = TSeqStruct<Seq, Base>;

public:
    using Inner::Inner;
    int CheckRequirementsOn(CSpellTarget* target) override {
        const int answer = Inner::CheckRequirementsOn(target);
        if (answer < 5 || this->IsInEffect()) return answer;
        // The seek leaves the cursor where the square's terrain is, so the
        // sequence goes on from there.
        m_seekTarget = target;
        const bool found = this->SeqSeek();
        m_seekTarget = nullptr;
        return found ? 5 : 4;
    }
    bool SeqMatches(const EnumTerrain* at) override {
        if (m_applying) return true;
        return TerrainCostLayers::TargetTerrain(this, m_seekTarget) == *at;
    }
    // The revalidation the new terrain sets off must not remove this helper.
    void SeqApply(const EnumTerrain* at) override {
        m_applying = 1;
        TerrainCostLayers::Pave(this, *at, false, true);
        m_applying = 0;
    }
    bool IsApplying() const { return m_applying != 0; }

private:
    unsigned char m_applying = 0;
    CSpellTarget* m_seekTarget = nullptr;
};

// A terrain-to-terrain table; kinds not listed are left alone.
using TerrainMap = std::vector<std::pair<int, int>>;

// Turns the target square's terrain through the card's map; a kind not in
// the map changes nothing, and the inner Execute does not run.
template <class Base> class TMapTerrain : public Base {
public:
    using Base::Base;
    virtual const TerrainMap& GetTerrainMap() const = 0;
    void Execute() override {
        const int kind = TerrainCostLayers::TargetTerrain(this);
        const int* mapped = nullptr;
        for (const auto& [from, to] : GetTerrainMap())
            if (from == kind) {
                mapped = &to;
                break;
            }
        if (!mapped) return;
        TerrainCostLayers::Pave(this, *mapped, true, true);
        Base::Execute();
    }
};

// A revolving-cost spell that lasts as many commence phases as the total
// it was paid with (0 still gives one). Both clients set the cost the
// order carries; a saved game sets its remaining turns after the cost.
template <int Lo, int Hi, class Base>
class TFiniteRevolveCost : public TFinite2<0, TRevolveCost<Lo, Hi, Base>> {
    using Inner = TFinite2<0, TRevolveCost<Lo, Hi, Base>>;

public:
    using Inner::Inner;
    void SetCost(const CSpellCost& cost) override {
        Inner::SetCost(cost);
        this->SetRemainingTurns(this->GetOwnCost().Total());
    }
};

// From the commence phase of the next turn to its pre-move phase, the
// relation's player's spells cost N more of each of his two house spheres.
// Every client runs it alike, so a peer checks that player's orders at the
// same cost; only the hand redraw is the local client's.
template <int Rel, int N, class Base>
class TBurstCostN : public TNextTurnOnly<TAltersFixedCost<Rel, Base>> {
    using Inner = TNextTurnOnly<TAltersFixedCost<Rel, Base>>;

public:
    using Inner::Inner;
    void Execute() override {
        TerrainCostLayers::BurstDelta(this->Delta(), this, Rel, N);
        Inner::Execute();
    }
    void OnCommencePhase() override {
        Inner::OnCommencePhase();
        Activate(true);
    }
    void Undo() override {
        Activate(false);
        Inner::Undo();
    }
    // The same value changes nothing and draws nothing.
    void Activate(bool on) {
        if (this->IsActive() == on) return;
        this->SetActive(on);
        if (TerrainCostLayers::IsLocalRelation(this, Rel)) TerrainCostLayers::RedrawLocalHand();
    }
};

// A funeral predicate that asks P alone.
template <class P> struct TIsAdapt_void {
    bool operator()(CSpell*, QVCreature*) const { return P{}(); }
};

// The square the spell acts on is of terrain Kind (Expect 1) or is not
// (Expect 0); without a square, false for Expect 1.
template <int Kind, int Expect> struct TSpellTerrain {
    bool operator()(const CSpell* spell) const {
        const int kind = TerrainCostLayers::ActingSquareTerrain(spell);
        if (kind < 0) return false;
        return (kind == Kind) == (Expect != 0);
    }
};
