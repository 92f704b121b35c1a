#pragma once
// The Gildmoor Justice and Life layers: a walk over every spell in play
// that hands what a visitor kept to a hook (TAppliesAllSpells,
// TApplyAllSpells, with SSpIsTrumpable and SSpThunkMaxIndex); cards taken
// off the top of the local deck (TRemovesCards); battle hooks passed on
// once per battle and per round (TOncePerBattle); a group test over its
// living creatures (TSGQGroupHasAny); an applier that acts on each group of
// a square sweep (TApplyEachGroup, SCancelMove); and remaining-turn tests
// (TCmpDur_eq, TCmpDur_leq).
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_ii/unmaking_layer_support.h"
#include "cards/gildmoor/justice_life_layer_support.h"
#include "spells/framework_predicates.h"
#include "spells/spell.h"

// --- Walks over every spell in play.

// A spell cast by a player (not made by another spell) of type Alteration
// or Conjuration.
struct SSpIsTrumpable {
    static bool Test(const CSpell* spell) { return JusticeLifeLayers::IsTrumpable(spell); }
    bool operator()(const CSpell* spell) const { return Test(spell); }
};

// Keeps the spell with the greatest instance index; 1 when it replaced the
// kept one, 0 when the kept one's index is greater or equal.
struct SSpThunkMaxIndex : SNewestSpell {
    int operator()(CSpell* spell) { return Offer(spell); }
    CSpell* Kept() const { return found; }
};

// Walks the live spells of side 1, side 0 and the neutral player (the same
// order on both clients), offers those Pred accepts to a fresh Visitor and
// hands the total and the visitor to ApplyToFound.
template <class Pred, class Visitor, class Base> class TAppliesAllSpells : public Base {
public:
    using Base::Base;
    virtual void ApplyToFound(int /*total*/, Visitor& /*visitor*/) {}
    int WalkAllSpells() {
        Visitor visitor{};
        int total = 0;
        for (int index : {1, 0, 2})
            total +=
                WalkList(UnmakingLayers::OwnedSpells(UnmakingLayers::PlayerAt(index)), visitor);
        ApplyToFound(total, visitor);
        return total;
    }

private:
    // A negative answer stops this list and counts as its magnitude.
    static int WalkList(CSpellNode* first, Visitor& visitor) {
        int sum = 0;
        for (CSpellNode* node = UnmakingLayers::FirstLive(first); node;
             node = UnmakingLayers::NextLive(node)) {
            CSpell* spell = UnmakingLayers::SpellOf(node);
            if (!spell || !Pred{}(spell)) continue;
            const int answer = visitor(spell);
            if (answer < 0) return sum - answer;
            sum += answer;
        }
        return sum;
    }
};

template <class Pred, class Visitor, class Base>
class TApplyAllSpells : public TAppliesAllSpells<Pred, Visitor, Base> {
public:
    using TAppliesAllSpells<Pred, Visitor, Base>::TAppliesAllSpells;
    void Execute() override {
        Base::Execute();
        this->WalkAllSpells();
    }
};

// --- Deck cards.

// Takes Count cards (0: the spell's charge) off the top of the local deck
// for a player, on that player's client only, and tells OnCardRemoved each
// entry taken (card 0 once the deck is empty). First is not read.
template <int First, int Count, class Base> class TRemovesCards : public Base {
public:
    using Base::Base;
    virtual void OnCardRemoved(int /*card*/, int /*second*/) {}
    bool RemoveCardsOf(CPlayer* player) {
        if (!JusticeLifeLayers::IsLocalPlayer(player)) return false;
        const int n = Count != 0 ? Count : this->GetCharge();
        for (int i = 0; i < n; ++i) {
            const JusticeLifeLayers::SDeckWords entry = JusticeLifeLayers::TakeTopDeckCard();
            OnCardRemoved(entry.card, entry.second);
        }
        return true;
    }
};

// --- Battles.

// Each battle tells both its groups; Inner hears a battle's begin once,
// each round number once and its end once. The battle is kept only as an
// identity, never read through, and lives only within the battle.
template <class Inner> class TOncePerBattle : public Inner {
public:
    using Inner::Inner;
    int OnBeginCombat() override {
        if (m_battle) return 5;
        m_battle = JusticeLifeLayers::CurrentBattle();
        m_lastRound = 0;
        return Inner::OnBeginCombat();
    }
    int OnNewCombatRound(int round) override {
        if (round == m_lastRound) return 5;
        m_lastRound = round;
        return Inner::OnNewCombatRound(round);
    }
    void OnEndCombat() override {
        if (!m_battle) return;
        m_battle = nullptr;
        m_lastRound = 0;
        Inner::OnEndCombat();
    }
    int LastRound() const { return m_lastRound; }
    bool InBattle() const { return m_battle != nullptr; }

private:
    int m_lastRound = 0;
    const CBattle* m_battle = nullptr;
};

// --- Groups.

// True when at least Count living creatures of the group (of the square's
// group without one) answer Answer to MinionTest, called with no spell.
template <class MinionTest, int Answer, int Count> struct TSGQGroupHasAny {
    static bool Test(CGroup* group) {
        int found = 0;
        for (QVCreature* creature : JusticeLifeLayers::LivingCreatures(group))
            if (static_cast<int>(MinionTest{}(nullptr, creature)) == Answer && ++found >= Count)
                return true;
        return false;
    }
    bool operator()(CGroup* group, CSquare* square = nullptr) const {
        return Test(group ? group : JusticeLifeLayers::GroupOn(square));
    }
};

// Drops the group's planned move.
struct SCancelMove {
    void operator()(CGroup* group) const { JusticeLifeLayers::CancelMove(group); }
};

// Collects the groups of a square sweep that GroupTest accepts, then
// applies Action to each in the order collected, so the action cannot
// disturb the sweep.
template <class GroupTest, class Action> class TApplyEachGroup : public CAppliesToSquare {
public:
    using CAppliesToSquare::CAppliesToSquare;
    ~TApplyEachGroup() override = default;
    virtual void CollectGroup(CGroup* group) {
        if (group && Accepts(group)) m_groups.push_back(group);
    }
    void OnGroup(CGroup* group) override { CollectGroup(group); }
    void Apply() override { ApplyToGroups(); }
    void ApplyToGroups() {
        for (CGroup* group : m_groups) Action{}(group);
    }
    const std::vector<CGroup*>& Groups() const { return m_groups; }

private:
    bool Accepts(CGroup* group) const {
        if constexpr (requires { GroupTest::Test(Caster(), group); })
            return GroupTest::Test(Caster(), group);
        else
            return GroupTest::Test(group);
    }
    std::vector<CGroup*> m_groups;
};

// --- Remaining turns.

// The spell's own remaining turns equal N / are at most N.
template <int N> struct TCmpDur_eq {
    bool operator()(CSpell* self, CSpell*) const { return self && self->GetRemainingTurns() == N; }
};
template <int N> struct TCmpDur_leq {
    bool operator()(CSpell* self, CSpell*) const { return self && self->GetRemainingTurns() <= N; }
};
