#pragma once
// Layers the Hope legend file brings: a spell run in the name of its
// target's player (TOwnerSentry); a new group of recruits on a square with
// the spells a card collects for it (TCreatesRecruitGroup,
// TCreateRecruitGroup, TAddsSpellsToGroup_); and a group kept off the board
// that hops onto the spell's square before each combat phase and off again
// after all combat (TCombatHopper), with its picker TAnyInVicinity.
#include <vector>

#include "cards/ambervale_i/effect_layers.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"

class CLayerState;

namespace HopeLayers {

// The board square the hoppers make and park their groups on, as a target.
CSpellTarget* ParkingTarget();
// A group held between fights stands on the parking square, off the board:
// it hears the world's spells (a rule over every monster) and no square's,
// after a reload as before it. Hopping off alone would leave it on the
// square it last fought from, which the saved record does not keep.
void StandOnParking(CGroup* held);
CGroup* GroupOn(CSquare* square);
CGroup* GroupOf(const QVCreature* creature);
CSquare* SquareOf(const CGroup* group);
// An empty group for the player of the relation code on the square; none
// when no player or no square.
CGroup* MakeEmptyGroup(CSpell* spell, int relation, CSquare* square);
// Count recruits of the house and kind into the group; false at the first
// that is not made.
bool MakeFixedRecruits(CGroup* group, int count, int houseBit, int kind);
// The group spells cast on the group, then the creature spells on its first
// creature and fresh copies of them on the others, all for the parent.
void AddSpellsToGroup(CSpell* parent, CGroup* group, const std::vector<CSpell*>& groupSpells,
                      std::vector<CSpell*>& creatureSpells);
// Helper 4259 for the spell's owner on the group, on behalf of the spell.
void CastNeutralHelper(CSpell* spell, CGroup* group);
// The target square, when it is empty and a square of the selection around
// it holds a group of someone other than its structure's owner; else none.
CSquare* AnyInVicinity(CSpellTarget* target, int algorithm);
// Whether the group is still in play as the one recorded: filed with a
// player (or the held one) and carrying the recorded instance number.
bool IsSameGroup(CGroup* group, int instance, CGroup* held);
int InstanceOf(const CGroup* group);
// The group's creatures in group order.
std::vector<QVCreature*> CreaturesOf(CGroup* group);
bool HasLivingCreature(const CGroup* group);

} // namespace HopeLayers

// The spell runs its execution as the player its target belongs to (the
// player of the relation code when the target has none and the code is not 1).
template <int Relation, class Base> class TOwnerSentry : public Base {
public:
    using Base::Base;
    void Execute() override {
        ScopedSpellOwner owner(this, PlayerOfSpellTarget(this), Relation);
        Base::Execute();
    }
};

// Spells a card hands to a group it makes: the group's own, and those for
// each of its creatures.
template <class Base> class TAddsSpellsToGroup_ : public Base {
public:
    using Base::Base;
    virtual void CollectCreatureSpells(CPlayer*, std::vector<CSpell*>&) {}
    virtual void CollectGroupSpells(CPlayer*, std::vector<CSpell*>&) {}
    virtual void AddSpellsToGroup(CGroup* group) {
        if (!group) return;
        std::vector<CSpell*> groupSpells, creatureSpells;
        CollectGroupSpells(this->GetOwner(), groupSpells);
        CollectCreatureSpells(this->GetOwner(), creatureSpells);
        HopeLayers::AddSpellsToGroup(this, group, groupSpells, creatureSpells);
    }
};

// Casts a spell on a group on behalf of a parent spell.
struct SAddSpellToGroup {
    SAddSpellToGroup(CSpell* parentSpell, CGroup* target) : parent(parentSpell), group(target) {}
    void operator()(CSpell* spell) const;
    CSpell* parent;
    CGroup* group;
};

// A new group of recruits on a square for the player of Relation (1 the
// target's player, else the owner; 4 the neutral player, which also gets
// helper 4259); Maker fills it.
template <int Relation, class Maker, class Base>
class TCreatesRecruitGroup : public TAddsSpellsToGroup_<Base> {
public:
    explicit TCreatesRecruitGroup(CPlayer* owner) : TAddsSpellsToGroup_<Base>(owner) {
        this->SetInfectious(true);
    }
    virtual void OnGroupCreated(CGroup*) {}

    // The group made, or none; a group that ends with no creature leaves
    // the board at once.
    CGroup* CreateRecruitGroup(CSquare* square, int argument) {
        m_created = nullptr;
        CGroup* group = HopeLayers::MakeEmptyGroup(this, Relation, square);
        if (!group) return nullptr;
        Maker{}(group, argument);
        this->AddSpellsToGroup(group);
        if (Relation == 4) HopeLayers::CastNeutralHelper(this, group);
        OnGroupCreated(group);
        if (!HopeLayers::HasLivingCreature(group)) {
            RetireGroupIfEmpty(group);
            return nullptr;
        }
        m_created = group;
        return group;
    }
    // The group the last creation made.
    CGroup* CreatedGroup() const { return m_created; }

private:
    CGroup* m_created = nullptr;
};

// Makes the group on its target square when it executes; a recast (a
// reloaded game) finds its group made already.
template <int Relation, class Maker, class Base>
class TCreateRecruitGroup : public TCreatesRecruitGroup<Relation, Maker, Base> {
public:
    using TCreatesRecruitGroup<Relation, Maker, Base>::TCreatesRecruitGroup;
    void Execute() override {
        TCreatesRecruitGroup<Relation, Maker, Base>::Execute();
        if (IsFreshCast(this->GetCastMode()))
            this->CreateRecruitGroup(BoardHop::TargetSquareOf(this), 0);
    }
};

// Count recruits of HouseBits and Kind, one after the other.
template <int Count, int HouseBits, int Kind> struct TCreateFixedRecruits {
    bool operator()(CGroup* group, int) const {
        return HopeLayers::MakeFixedRecruits(group, Count, HouseBits, Kind);
    }
};

// The hop square: the spell's target square when it is empty and a foreign
// group stands in the selection around it (algorithm 4, the four
// orthogonal neighbours). Only a first argument of 0 is used.
template <int Mode, int Algorithm> struct TAnyInVicinity {
    static_assert(Mode == 0, "only mode 0 is defined");
    CSquare* operator()(CGroup*, CSpellTarget* target) const {
        return HopeLayers::AnyInVicinity(target, Algorithm);
    }
};

// Holds a spell's target on another one for a scope, and puts it back on
// every way out.
class SScopedSpellTarget {
public:
    SScopedSpellTarget(CSpell* spell, CSpellTarget* target);
    ~SScopedSpellTarget();
    SScopedSpellTarget(const SScopedSpellTarget&) = delete;
    SScopedSpellTarget& operator=(const SScopedSpellTarget&) = delete;

private:
    CSpell* m_spell;
    CSpellTarget* m_saved;
};

// A group-making layer that answers the group it made; a monster-group
// summoning keeps it as the spell's group instead.
template <class T>
concept CAnswersCreatedGroup = requires(const T& layer) {
    layer.CreatedGroup();
};

// The group that Base makes is kept off the board. Before each combat
// phase Picker may answer a square to put it on; after all combat it goes
// off again. The spell ends when its last creature leaves the game. Base
// answers the group it made through CreatedGroup(), or as its group field.
template <class Picker, class Base>
class TCombatHopper : public TTypeshifts<1, 4, TBoardHop<SGroupAlways, Base>> {
    using Inner = TTypeshifts<1, 4, TBoardHop<SGroupAlways, Base>>;

public:
    explicit TCombatHopper(CPlayer* owner) : Inner(owner) {
        this->SetStackable(this->GetTargetType() == 128);
    }

    void Execute() override {
        if (!IsFreshCast(this->GetCastMode())) {
            // A reloaded game brings the hopper back with the saved state;
            // the type is not saved, and a summoning left as one would end.
            this->ChangeType();
            Inner::Execute();
            this->SetReturnSquare(nullptr);
            return;
        }
        if (this->ChangeType()) {
            this->SetRevealFlag(true);
            this->SetEnchantFlag(true);
        }
        {
            SScopedSpellTarget parking(this, HopeLayers::ParkingTarget());
            Inner::Execute();
            SetHopper(MadeGroup());
            StandOnParking(this->HopOffStep());
        }
        this->SetReturnSquare(nullptr);
    }
    void Undo() override {
        m_hopper = nullptr;
        m_hopperInstance = 0;
        Inner::Undo();
    }
    int OnPreCombatPhase() override {
        Inner::OnPreCombatPhase();
        CGroup* parked = this->GetHeldGroup();
        if (!parked) return 5;
        // Only a square the picker answers: a hop with nowhere to go would
        // park the group for good.
        if (CSquare* square = Picker{}(parked, this->GetTarget())) {
            this->SetReturnSquare(square);
            this->HopOnStep();
        }
        return 5;
    }
    void OnAllCombatOver() override {
        Inner::OnAllCombatOver();
        if (!this->GetReturnSquare()) return;
        StandOnParking(this->HopOffStep());
        this->SetReturnSquare(nullptr);
    }
    // Told from a creature of the group while it stands on the spell's
    // square: the leaving creature is the second.
    void OnRemoveMinionFromGameOf(QVCreature* cause, QVCreature* creature) override {
        Inner::OnRemoveMinionFromGameOf(cause, creature);
        CGroup* hopper = Hopper();
        if (!hopper || this->HasEnded() || HopeLayers::GroupOf(creature) != hopper) return;
        if (HopeLayers::HasLivingCreature(hopper)) return;
        SSpellHold hold(this);
        m_hopper = nullptr;
        m_hopperInstance = 0;
        if (this->GetHeldGroup() == hopper) {
            this->HoldGroup(nullptr);
            this->SetReturnSquare(nullptr);
        }
        RetireGroupIfEmpty(hopper);
        this->Expire();
    }
    CGroup* GroupToHop() override { return Hopper(); }
    CSpell* ReturnEffectSpell() override { return nullptr; }

    // The group this spell made, while it is still in play; none otherwise.
    CGroup* Hopper() const {
        return HopeLayers::IsSameGroup(m_hopper, m_hopperInstance, this->GetHeldGroup()) ? m_hopper
                                                                                         : nullptr;
    }

    // After the board hop's own record: whether the hopper is the held
    // group (1), stands on a square (2, with the square), or is none (0).
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        CGroup* hopper = Hopper();
        if (!hopper) {
            state.Put(0);
        } else if (hopper == this->GetHeldGroup()) {
            state.Put(1);
        } else {
            state.Put(2);
            BoardHop::PutSquare(state, HopeLayers::SquareOf(hopper));
        }
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        int kind = 0;
        if (!state.Take(kind)) kind = this->GetHeldGroup() ? 1 : 0;
        if (kind == 1) {
            SetHopper(this->GetHeldGroup());
            StandOnParking(this->GetHeldGroup());
        }
        if (kind == 2)
            if (CSquare* square = BoardHop::TakeSquare(state, nullptr))
                SetHopper(HopeLayers::GroupOn(square));
    }

private:
    static void StandOnParking(CGroup* held) { HopeLayers::StandOnParking(held); }
    CGroup* MadeGroup() {
        if constexpr (CAnswersCreatedGroup<Base>)
            return this->CreatedGroup();
        else
            return this->GetGroupField();
    }
    void SetHopper(CGroup* group) {
        m_hopper = group;
        m_hopperInstance = HopeLayers::InstanceOf(group);
    }

    CGroup* m_hopper = nullptr;
    int m_hopperInstance = 0;
};
