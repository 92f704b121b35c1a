#pragma once
// Recruits made by spells: one recruit of a house and unit class on a
// square for a player (TAddsRecruit), as a castable effect (TAddRecruit),
// a recruit that at once gets a helper and is promoted (TAddVeteran with
// SCreaturePromote), trainee equipment for the recruits that pass a test
// (TEquipTraineeIf), and creatures hidden from all but the caster
// (TConcealByCaster).
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_ii/recruit_layer_support.h"
#include "model/rules_players.h"
#include "spells/terrain_kinds.h"

// Promotes a fresh recruit to veteran.
struct SCreaturePromote {
    void operator()(QVCreature* recruit) const { RecruitLayers::Promote(recruit); }
};

// HouseBit: the recruit's house bit; Kind >> 12: its unit class (1 a
// swordsman, 2 an archer).
template <int HouseBit, int Kind, class Base> class TAddsRecruit : public Base {
public:
    using Base::Base;
    // Relation code of the player the recruit is made for (16 the owner).
    virtual int RecruitFor() { return 16; }
    virtual CSquare* RecruitSquare(CPlayer*) { return RecruitLayers::RecruitSquare(this); }
    // How the controller of a group on the square must relate (7 always).
    virtual int OccupantRelation() { return 7; }
    virtual int JoinPosition(QVCreature*) { return -1; }
    virtual void BeforeRecruit(QVCreature*) {}
    virtual void OnRecruitMade(QVCreature*) {}
    // Where the spell's effect is shown: only a World spell shows it.
    virtual CSquare* EffectSquare(CSquare* square) {
        return (this->GetTargetType() & 128) ? square : nullptr;
    }
    virtual QVCreature* AddRecruit() { return MakeRecruit(HouseBit, Kind); }

    QVCreature* MakeRecruit(int houseBit, int kind) {
        CPlayer* player = PlayerForRelation(RecruitFor(), this);
        CSquare* square = RecruitSquare(player);
        if (!square || !RecruitLayers::OccupantRelates(square, OccupantRelation(), player))
            return nullptr;
        int position = -1;
        if (QVCreature* host = this->GetCreature()) {
            position = JoinPosition(host);
            BeforeRecruit(host);
        }
        QVCreature* recruit =
            RecruitLayers::MakeOnSquare(player, square, kind >> 12, houseBit, position);
        if (!recruit) return nullptr;
        OnRecruitMade(recruit);
        RecruitLayers::JoinBattle(recruit);
        if (CSquare* shown = EffectSquare(square)) RecruitLayers::ShowEffect(this, shown);
        return recruit;
    }
};

template <int HouseBit, int Kind, class Base>
class TAddRecruit : public TAddsRecruit<HouseBit, Kind, Base> {
    using Inner = TAddsRecruit<HouseBit, Kind, Base>;

public:
    explicit TAddRecruit(CPlayer* owner) : Inner(owner) { this->SetInfectious(true); }
    int CheckRequirements() override { return Inner::CheckRequirements(); }
    // Refused (4) when the group on the target cannot take the recruit.
    int CheckRequirementsOn(CSpellTarget* target) override {
        int answer = Inner::CheckRequirementsOn(target);
        if (answer < 5) return answer;
        CGroup* group = RecruitLayers::GroupOnTarget(target);
        return !group || CanJoin(group) ? 5 : 4;
    }
    // A recast (a reloaded game) makes no second recruit.
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) this->AddRecruit();
        Inner::Execute();
    }
    virtual bool CanJoin(CGroup* group) { return RecruitLayers::GroupTakesRecruit(group); }
};

template <int HouseBit, int Kind, int HelperId, class Base, class Promote>
class TAddVeteran : public TAddRecruit<HouseBit, Kind, Base> {
public:
    using TAddRecruit<HouseBit, Kind, Base>::TAddRecruit;
    void OnRecruitMade(QVCreature* recruit) override {
        RecruitLayers::GiveHelper(this, HelperId, recruit);
        Promote{}(recruit);
    }
};

// Equips only the new recruits that Check accepts.
template <int Id, class Check, class Base> class TEquipTraineeIf : public TEquipTrainee<Id, Base> {
public:
    using TEquipTrainee<Id, Base>::TEquipTrainee;
    bool MayEquip(QVCreature* recruit) override { return Check{}(recruit); }
};

// Hides the creatures it is asked about from the viewers that relate to
// the spell's owner by Rel, whoever controls them.
template <int Rel, class Base> class TConcealByCaster : public TConceal<Rel, Base> {
public:
    using TConceal<Rel, Base>::TConceal;
    bool ConcealsFrom(CPlayer* viewer, CPlayer*) override {
        return RecruitLayers::RelateToOwner(Rel, viewer, this);
    }
};
