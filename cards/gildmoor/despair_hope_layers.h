#pragma once
// The Gildmoor Despair and Hope layers: damage between chosen creatures
// set to nothing by a world spell (TAlterTheirDamageZeroIf); the costs of a
// player's spells changed on one house's spheres (TAltersSpellCost,
// TAlterSpellCostIf); a creature's group watched until it passes a test
// (TTestsOwner, TTestOwner, TTestedAddSpellsToGroup); art in two board
// corners (TTwoBoardArt); a turn requirement (TCheckTurnAtLeast); dodges
// (TAlwaysDucksN); an end at the first hit (TExpireWhenStruck,
// TExpireNzWhenStruck); and an action on the group fought at the start of a
// battle (TGetOnBeginCombat), with their policies.
#include <type_traits>

#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/duskmere/art_mana_layers.h"
#include "cards/legends/hope_layers.h"
#include "spells/combat_layers.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"

class CGroup;
class CSpellTarget;
class QVCreature;

namespace DespairHopeLayers {

// House index of the spell's owner; 0 without one.
int OwnerHouse(const CSpell* spell);
// The spell's own cost holds a positive count of its owner's first house
// sphere.
bool OwnCostHasPrimary(const CSpell* spell);
// Living creatures of the group; 0 for none.
int LivingIn(CGroup* group);
bool CanTakeRecruit(CGroup* group);
// The current turn number; -1 without a game.
int TurnNumber();
// The group of the spell's creature, or none.
CGroup* OwnGroup(const CSpell* spell);

} // namespace DespairHopeLayers

// --- Policies.

struct SOwnerHouse {
    int operator()(const CSpell* spell, const CSpellCost*) const {
        return DespairHopeLayers::OwnerHouse(spell);
    }
};

struct SSpHasPrimary {
    bool operator()(const CSpell* spell) const {
        return DespairHopeLayers::OwnCostHasPrimary(spell);
    }
};

template <int N> struct TGrSize_eq {
    bool operator()(CGroup* group) const { return DespairHopeLayers::LivingIn(group) == N; }
    bool operator()(const CSpell*, CGroup* group) const { return (*this)(group); }
};

struct SGroupCanAddRecruit {
    bool operator()(const CSpell*, CGroup* group) const {
        return DespairHopeLayers::CanTakeRecruit(group);
    }
};

// Test1, then Test2; each called with (spell, group), or with the group
// alone when that is all it takes.
template <class Test1, class Test2> struct TSpGrAnd {
    template <class T> static bool Ask(const CSpell* spell, CGroup* group) {
        if constexpr (std::is_invocable_v<T, const CSpell*, CGroup*>)
            return T{}(spell, group);
        else
            return T{}(group);
    }
    bool operator()(const CSpell* spell, CGroup* group) const {
        return Ask<Test1>(spell, group) && Ask<Test2>(spell, group);
    }
};

// Castable from turn N on.
template <int N> struct TCheckTurnAtLeast {
    bool operator()(const CSpell*, const CSpellTarget*) const {
        return DespairHopeLayers::TurnNumber() > N - 1;
    }
};

// --- Damage.

// On a world or square spell: damage to a victim of HouseMask and KindMask
// comes to nothing when the attacker passes Cond; flag bit 4 always passes.
template <int Flags, int HouseMask, int KindMask, class Cond, class Base>
class TAlterTheirDamageZeroIf : public TAltersDamageZero<Flags, HouseMask, KindMask, Base> {
    using Inner = TAltersDamageZero<Flags, HouseMask, KindMask, Base>;

public:
    using Inner::Inner;
    void AlterDamageTakenOf(QVCreature* attacker, QVCreature* victim, int* value,
                            int flags) override {
        Inner::AlterDamageTakenOf(attacker, victim, value, flags);
        if (!attacker || !Cond{}(attacker)) return;
        // The zeroing step tests the creature it is given: here the victim.
        this->ZeroDamage(victim, value, flags);
    }
};

// --- Costs.

// Adds A and B to the first and second sphere of HouseOf's house in the
// costs of the Whose player's spells, while the active flag is on. A count
// may go below 0; the effective cost floors it.
template <int Whose, int A, int B, class HouseOf, class Base>
class TAltersSpellCost : public TAltersWhoseCost<Whose, Base> {
    using Inner = TAltersWhoseCost<Whose, Base>;

public:
    using Inner::Inner;
    void ApplyCost(CSpell* spell, CSpellCost* cost) override {
        CSpellCost change;
        change.Set(HouseOf{}(spell, cost), A, B, -1);
        cost->AddNonZero(change);
    }
};

// The change for the spells Cond accepts; switched on by Execute.
template <int Whose, int A, int B, class HouseOf, class Cond, class Base>
class TAlterSpellCostIf : public TAltersSpellCost<Whose, A, B, HouseOf, Base> {
    using Inner = TAltersSpellCost<Whose, A, B, HouseOf, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        this->SetActive(true);
    }
    void ApplyCost(CSpell* spell, CSpellCost* cost) override {
        if (Cond{}(spell)) Inner::ApplyCost(spell, cost);
    }
};

// --- A creature's group watched.

template <class Pred, class Base> class TTestsOwner : public Base {
public:
    using Base::Base;
    bool TestOwnerGroup(CGroup* group) {
        if (!Pred{}(group)) return false;
        OnOwnerGroupPassed(group);
        return true;
    }
    virtual void OnOwnerGroupPassed(CGroup*) {}
};

// Tests the creature's group at the commence, pre-move and pre-combat
// phases and at the start and end of each battle, before the default hook.
template <class Pred, class Base> class TTestOwner : public TTestsOwner<Pred, Base> {
    using Inner = TTestsOwner<Pred, Base>;

public:
    using Inner::Inner;
    void OnCommencePhase() override {
        SSpellHold hold(this);
        Test();
        Inner::OnCommencePhase();
    }
    void OnPreMovePhase() override {
        SSpellHold hold(this);
        Test();
        Inner::OnPreMovePhase();
    }
    int OnPreCombatPhase() override {
        SSpellHold hold(this);
        Test();
        return Inner::OnPreCombatPhase();
    }
    int OnBeginCombat() override {
        SSpellHold hold(this);
        Test();
        return Inner::OnBeginCombat();
    }
    void OnEndCombat() override {
        SSpellHold hold(this);
        Test();
        Inner::OnEndCombat();
    }

private:
    void Test() {
        if (CGroup* group = DespairHopeLayers::OwnGroup(this)) this->TestOwnerGroup(group);
    }
};

// The first group that passes gets the collected spells; then the spell
// ends, so it adds them once.
template <class Base> class TTestedAddSpellsToGroup : public Base {
public:
    using Base::Base;
    void OnOwnerGroupPassed(CGroup* group) override {
        this->AddSpellsToGroup(group);
        this->Expire();
    }
};

// --- Corner art.

// Shows the spell's corner art in two corners while it is in effect, each
// on the clients its relation names (7 all; else relation bits of the owner).
template <int Corner1, int Rel1, int Corner2, int Rel2, class Base>
class TTwoBoardArt : public TCornerArt<Base> {
    using Inner = TCornerArt<Base>;

public:
    using Inner::Inner;
    ~TTwoBoardArt() override {
        if (this->IsInEffect()) {
            HideCornerArt(Corner1, Rel1);
            HideCornerArt(Corner2, Rel2);
        }
    }
    // Also on a reloaded game's recast: the corners are the screen's.
    void Execute() override {
        Inner::Execute();
        ShowCornerArt(Corner1, Rel1);
        ShowCornerArt(Corner2, Rel2);
    }
    void Undo() override {
        Inner::Undo();
        HideCornerArt(Corner1, Rel1);
        HideCornerArt(Corner2, Rel2);
    }
    void ShowCornerArt(int corner, int relation) {
        if (ArtManaLayers::ShowsOnThisClient(this, relation))
            ArtManaLayers::AddCornerArt(this, corner, this->GetCornerArt(corner));
    }
    void HideCornerArt(int corner, int relation) {
        if (ArtManaLayers::ShowsOnThisClient(this, relation))
            ArtManaLayers::RemoveCornerArt(this, corner);
    }
};

// --- Battle.

// Dodges the first N attacks that would hit in each combat round. The count
// is not saved: it restarts with every round.
template <int N, class Base> class TAlwaysDucksN : public Base {
public:
    using Base::Base;
    int OnNewCombatRound(int round) override {
        m_duckCount = 0;
        return Base::OnNewCombatRound(round);
    }
    int OnAttackedWouldHit(QVCreature* creature, QVCreature* second) override {
        int answer = Base::OnAttackedWouldHit(creature, second);
        if (answer < 5) return answer;
        ++m_duckCount;
        return static_cast<unsigned>(m_duckCount) <= static_cast<unsigned>(N) ? 4 : 5;
    }
    int DuckCount() const { return m_duckCount; }

private:
    int m_duckCount = 0;
};

// Ends at the first hit from an attacker, showing its effect when it
// shows one.
template <class Base> class TExpireWhenStruck : public TExpires<Base> {
    using Inner = TExpires<Base>;

public:
    using Inner::Inner;
    void OnHitByEnemy(QVCreature* attacker) override {
        SSpellHold hold(this);
        Inner::OnHitByEnemy(attacker);
        this->ExpireWithEffect();
    }
};

template <class Base> class TExpireNzWhenStruck : public TExpireWhenStruck<Base> {
public:
    using TExpireWhenStruck<Base>::TExpireWhenStruck;
    bool ShowsEndEffect() override { return false; }
};

// At the start of each battle: Apply(spell, own, fought, square) when
// Pred(spell, fought) holds. Nothing without the spell's creature, a living
// creature on both sides, or a square under the group fought.
template <class Pred, class Apply, class Base>
class TGetOnBeginCombat : public TGetEnemy<27, Base> {
    using Inner = TGetEnemy<27, Base>;

public:
    using Inner::Inner;
    int TestEnemy(CGroup* own, CGroup* fought, CSquare* square) override {
        if (!Pred{}(this, fought)) return 5;
        return Apply{}(this, own, fought, square);
    }
};
