#pragma once
// Castability requirements and vetoes: TCheckReq and TCheckState merge a
// check into the two requirement answers by rank; TSquander vetoes spells
// attached beside it; TCantJoin and TCantEnterStructure veto group plans.
#include "cards/ambervale_i/card_policies.h"
#include "model/rule_queries.h"
#include "spells/spell_layers.h"

template <class Check, class Base, int PassRank = 1, int FailRank = 4>
class TCheckReq : public Base {
public:
    using Base::Base;
    int CheckRequirements() override { return Combine(Base::CheckRequirements(), nullptr); }
    int CheckRequirementsOn(CSpellTarget* target) override {
        return Combine(Base::CheckRequirementsOn(target), target);
    }
    virtual bool IsRequirementActive() { return true; }
    int Combine(int code, CSpellTarget* target) {
        if (!IsRequirementActive()) return code;
        return RankToAnswer(MergeRank(AnswerToRank(code), target));
    }
    int MergeRank(int rank, CSpellTarget* target) {
        return CardLayers::RankTakesCheck(rank) ? CardLayers::MergeRanks(rank, Test(target)) : rank;
    }
    int Test(CSpellTarget* target) { return Check{}(this, target) ? PassRank : FailRank; }
};

// The requirement holds only while the spell's state has a bit of Mask.
template <int Mask, class Check, class Base, int PassRank = 1, int FailRank = 4>
class TCheckState : public TCheckReq<Check, Base, PassRank, FailRank> {
public:
    using TCheckReq<Check, Base, PassRank, FailRank>::TCheckReq;
    bool IsRequirementActive() override { return Mask == 0 || (this->GetState() & Mask); }
};

// Refuses the spells Cmp matches, naming this card as the reason.
template <class Cmp, class Base, int NoMatch = 5, int Veto = 4> class TSquander : public Base {
public:
    using Base::Base;
    int OnAllowEnchant(CSpell* spell, ReasonList* reasons) override {
        int answer = Base::OnAllowEnchant(spell, reasons);
        if (answer < 5 || !IsSquandering(spell)) return answer;
        if (!Cmp{}(this, spell)) return NoMatch;
        if (reasons) reasons->push_back(this->GetName());
        OnSquander(spell);
        return Veto;
    }
    virtual bool IsSquandering(CSpell*) { return true; }
    virtual void OnSquander(CSpell*) {}
};

// No recruit may join the spell's group.
template <class Base> class TCantJoin : public Base {
public:
    using Base::Base;
    int OnPlanRecruitJoinGroupOf(QVCreature*) override { return 4; }
    int OnPlanRecruitJoinGroup() override { return 4; }
};

// The group may plan no move onto a square with a structure.
template <class Base> class TCantEnterStructure : public Base {
public:
    using Base::Base;
    int OnPlanMove(CGroup* group, CSquare* square) override {
        return CardLayers::SquareHasStructure(square) ? 4 : Base::OnPlanMove(group, square);
    }
};
