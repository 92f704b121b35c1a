#pragma once
// The Despair house's layers: damage to a group and the group it fights
// (TDamagesGroups, TDamagesGroupsSkip), a helper for every recruit made at
// a structure (TEquipsTrainee, TEquipTrainee), a made spell cast on a group
// once (TCastsOnGroup_mi, TCastsOnGroup, TCastOnGroup) or on the spell's
// creature (TCastOnMinion), a structure's novices cleared (TEliminateNovices),
// a random move (TRandomMove) and the flags of the last damage taken
// (TSavesEnumDamage), with their policies.
#include "cards/ambervale_i/despair_layer_support.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "spells/spell_layers.h"

// --- Policies.

// The creature to spare: the spell's own.
struct SGrHost {
    QVCreature* operator()(CSpell* spell, CSpellTarget*) const { return spell->GetCreature(); }
};

// Casts on every group.
struct SCastOnAnyGroup {
    bool operator()(CSpell*, CGroup*) const { return true; }
};

// The group, unless one of its creatures already carries the number.
struct SCastGroupOnce {
    CGroup* operator()(CSpell*, CGroup* group, int number) const {
        return DespairLayers::GroupCarries(group, number) ? nullptr : group;
    }
};

// The maker's spell with its charge set to N.
template <class Maker, int N> struct TSetNData {
    static constexpr int kNumber = Maker::kNumber;
    CSpell* operator()(CPlayer* owner) const {
        CSpell* spell = Maker{}(owner);
        if (spell) spell->SetCharge(N);
        return spell;
    }
};

// The spell's creature has at least Melee melee and Missile missile
// attacks a turn; a negative count is not examined.
template <int Melee, int Missile> struct TCheckAttacks {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return DespairLayers::HasAttacks(spell, Melee, Missile);
    }
};

// Without a target it passes; otherwise the target square holds a town or a
// colony (not a Quorvel) whose owner relates to the caster by the code.
template <int Relation> struct TCheckStructureWhose {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return DespairLayers::StructureRelates(spell, target, Relation);
    }
};

// --- Damage to two groups: OwnAmount to the first, OtherAmount to the
// second; a negative amount is the spell's charge.
template <int OwnAmount, int OtherAmount, class Base> class TDamagesGroups : public Base {
public:
    using Base::Base;
    virtual bool MayDamage(CSpellTarget*, CSpellTarget*) { return true; }
    virtual QVCreature* SparedInFirst(CSpellTarget*) { return nullptr; }
    virtual QVCreature* SparedInSecond(CSpellTarget*) { return nullptr; }
    int DamageGroups(CSpellTarget* first, CSpellTarget* second) {
        if (!MayDamage(first, second)) return 0;
        SSpellHold hold(this);
        if (OtherAmount != 0 && second) DespairLayers::ShowAtSquareOf(this, first);
        int own = OwnAmount < 0 ? this->GetCharge() : OwnAmount;
        if (own > 0 && first) DespairLayers::DamageGroup(first, own, this, SparedInFirst(second));
        int other = OtherAmount < 0 ? this->GetCharge() : OtherAmount;
        if (other > 0 && second)
            DespairLayers::DamageGroup(second, other, this, SparedInSecond(second));
        return 0;
    }
    int DamageHostGroup() {
        CGroup *group = nullptr, *opponent = nullptr;
        if (!DespairLayers::HostGroups(this, group, opponent)) return 0;
        return DamageGroups(DespairLayers::AsTarget(group),
                            opponent ? DespairLayers::AsTarget(opponent) : nullptr);
    }
};

template <int OwnAmount, int OtherAmount, class Skip, class Base>
class TDamagesGroupsSkip : public TDamagesGroups<OwnAmount, OtherAmount, Base> {
public:
    using TDamagesGroups<OwnAmount, OtherAmount, Base>::TDamagesGroups;
    QVCreature* SparedInFirst(CSpellTarget* second) override { return Skip{}(this, second); }
    QVCreature* SparedInSecond(CSpellTarget* second) override { return Skip{}(this, second); }
};

// --- A helper for every recruit made at the spell's structure, made for
// the structure's owner.
template <class Base> class TEquipsTrainee : public Base {
public:
    using Base::Base;
    void OnCreateRecruit(QVCreature* recruit) override {
        Base::OnCreateRecruit(recruit);
        if (!MayEquip(recruit)) return;
        CSpell* helper = MakeTraineeHelper(DespairLayers::TraineeHelperOwner(this));
        DespairLayers::CastOnRecruit(helper, recruit, this);
    }
    virtual bool MayEquip(QVCreature*) { return true; }
    virtual CSpell* MakeTraineeHelper(CPlayer*) { return nullptr; }
};

template <int Id, class Base> class TEquipTrainee : public THasHelper<Id, TEquipsTrainee<Base>> {
public:
    using THasHelper<Id, TEquipsTrainee<Base>>::THasHelper;
    CSpell* MakeTraineeHelper(CPlayer* player) override { return MakeHelperSpell(Id, player); }
};

// --- A made spell cast on a group, when Pred allows and Policy names it.
template <class Pred, class Policy, class Maker> class TCastsOnGroup_mi : public SCastsHelper {
public:
    virtual CGroup* CastOn(CSpell* parent, CGroup* group) {
        if (!group || !Pred{}(parent, group)) return nullptr;
        CGroup* target = Policy{}(parent, group, Maker::kNumber);
        if (!target) return nullptr;
        CSpell* made = Maker{}(parent->GetOwner());
        AfterCast(target, this->CastGroup(made, target, parent));
        return target;
    }
    virtual void AfterCast(CGroup*, CSpell*) {}
};

template <class Pred, class Policy, class Maker, class Base>
class TCastsOnGroup : public TCastsOnGroup_mi<Pred, Policy, Maker>, public Base {
public:
    explicit TCastsOnGroup(CPlayer* owner) : Base(owner) {}
    CGroup* CastOnGroup(CGroup* group) {
        if (!group) group = DefaultGroup();
        return this->CastOn(this, group);
    }
    CGroup* DefaultGroup() { return DespairLayers::DefaultGroup(this); }
};

// Casts on the spell's group (for a structure spell, the group on its
// square) at execution; a recast casts nothing again.
template <class Pred, class Policy, class Maker, class Base>
class TCastOnGroup : public TCastsOnGroup<Pred, Policy, Maker, Base> {
    using Inner = TCastsOnGroup<Pred, Policy, Maker, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->CastOnGroup(nullptr);
    }
};

// Casts the made spell on its own creature at execution: every copy of a
// group spell on its own creature, and nothing again when a saved game
// casts its spells back.
template <class Pred, class Maker, class Base>
class TCastOnMinion : public TCastsOnMinion<Pred, SCastAlways, Maker, Base> {
    using Inner = TCastsOnMinion<Pred, SCastAlways, Maker, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (!DespairLayers::IsRestoring()) this->CastOnMinion(this->GetCreature());
    }
};

template <class Base> class TEliminateNovices : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) DespairLayers::ClearNovicesAt(this);
    }
};

// A fresh cast moves the spell's group to a square drawn (shared) among
// those the selection finds around it that the group may move to.
template <int Algorithm, int Argument, class Base> class TRandomMove : public Base {
public:
    using Base::Base;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) MoveAtRandom();
        Base::Execute();
    }
    virtual CSquare* AdjustDestination(CSquare* square, CGroup*) { return square; }
    void MoveAtRandom() {
        CGroup* group = DespairLayers::GroupOfSpell(this);
        if (!group) return;
        CSquare* square = DespairLayers::RandomDestination(group, Algorithm, Argument);
        if (square) DespairLayers::MoveGroupTo(group, AdjustDestination(square, group));
    }
};

// The damage flags of the last damage the own creature was asked to take.
template <class Base> class TSavesEnumDamage : public Base {
public:
    using Base::Base;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flags) override {
        Base::AlterDamageTaken(attacker, value, flags);
        savedDamageFlags = flags;
    }
    int savedDamageFlags = 0;
};
