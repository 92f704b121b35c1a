#pragma once
// The Hope house's layers: novices for a structure (TAddNovices), the
// move questions of a square (TAllowCross, TCantEnter, with the group
// policy TTestGroup), a helper cast on every creature of a group summoned
// on the spell's square (TOnGroupInSquare, TOnSummoning,
// TCastIterOnSummoning), a town built where a group stood
// (TCreatesStructure, TCreateStructure, TCheckOnQuorvelEntrance), a minion
// killed at execution (TDieMinion), weapon
// art that follows the weapon held (TWeaponPairArt) and weapon-flavour bits
// added (TAlterMask).
#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/virtue_layer_support.h"
#include "spells/stat_layers.h"

template <int N, int House, class Base> class TAddNovices : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        VirtueLayers::AddNovicesAtTarget(this, N, House);
    }
};

// Kills the spell's creature at one moment: -100 at execution, 32 when all
// combat is over.
template <int When, int KickMode, class Base>
class TDieMinion : public TDiesMinion<KickMode, Base> {
    using Inner = TDiesMinion<KickMode, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (When == -100 && IsFreshCast(this->GetCastMode())) this->KillTarget();
    }
    // 32: once all combat of the turn is over.
    void OnAllCombatOver() override {
        Inner::OnAllCombatOver();
        if constexpr (When == 32) this->KillTarget();
    }
};

// Relation 7: any player; else the group's controller must relate to the
// spell's player. The group's first creature must be of the class mask.
template <int Relation, int ClassMask> struct TTestGroup {
    bool operator()(const CSpell* spell, CGroup* group) const {
        return VirtueLayers::TestGroup(spell, group, Relation, ClassMask);
    }
};

// Lets the groups Test accepts cross the square explicitly (6); a refusal
// stays a refusal.
template <class Test, class Base> class TAllowCross : public Base {
public:
    using Base::Base;
    int OnPlanExit(CGroup* group, CSquare* square) override {
        return Cross(Base::OnPlanExit(group, square), group);
    }
    int OnPlanEnter(CGroup* group, CSquare* square) override {
        return Cross(Base::OnPlanEnter(group, square), group);
    }

private:
    int Cross(int answer, CGroup* group) {
        if (answer < 5) return answer;
        return Test{}(this, group) ? 6 : 5;
    }
};

template <class Test, class Base> class TCantEnter : public Base {
public:
    using Base::Base;
    int OnPlanEnter(CGroup* group, CSquare* square) override {
        return Test{}(this, group) ? 4 : Base::OnPlanEnter(group, square);
    }
};

template <int ClassMask, class Base> class TOnGroupInSquare : public Base {
public:
    using Base::Base;
    virtual void ActOnGroup(CGroup*) {}
    // Acts on the square's group when its first creature is of the class
    // mask; answers whether it acted.
    bool ActOnSquare(CSquare* square) {
        CGroup* group = VirtueLayers::GroupOfClass(square, ClassMask);
        if (!group) return false;
        ActOnGroup(group);
        return true;
    }
};

template <int ClassMask, class Base> class TOnSummoning : public TOnGroupInSquare<ClassMask, Base> {
    using Inner = TOnGroupInSquare<ClassMask, Base>;

public:
    using Inner::Inner;
    virtual void OnActed() {}
    void OnSummoning(CSquare* square) override {
        Inner::OnSummoning(square);
        if (this->ActOnSquare(square)) OnActed();
    }
};

template <int ClassMask, class Check, class Cast, class Make, class Base>
class TCastIterOnSummoning
    : public TOnSummoning<ClassMask, TCastsOnMinion<Check, Cast, Make, Base>> {
    using Inner = TOnSummoning<ClassMask, TCastsOnMinion<Check, Cast, Make, Base>>;

public:
    using Inner::Inner;
    void ActOnGroup(CGroup* group) override {
        for (QVCreature* c : VirtueLayers::Creatures(group)) this->CastOnMinion(c);
    }
};

// Passes without a square and on a square that is no part of a Quorvel.
template <int A> struct TCheckOnQuorvelEntrance {
    bool operator()(CSpell*, CSpellTarget* target) const {
        return VirtueLayers::OffHomeBase(target);
    }
};

// Owner: 0..2 a player index, 3 the spell's owner, 4 the spell's charge.
template <int Flags, int Owner, class Base>
class TCreatesStructure : public TCheckReq<TCheckOnQuorvelEntrance<0>, Base, 1, 4> {
    using Inner = TCheckReq<TCheckOnQuorvelEntrance<0>, Base, 1, 4>;

public:
    using Inner::Inner;
    // The square the structure goes on.
    virtual CSquare* StructureSquare() { return VirtueLayers::SpellSquare(this); }
    void CreateStructure() { VirtueLayers::CreateTownFor(this, StructureSquare(), Flags, Owner); }
};

template <int Owner, class Base> class TCreateStructure : public TCreatesStructure<8, Owner, Base> {
    using Inner = TCreatesStructure<8, Owner, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->CreateStructure();
    }
};

// Two art names, the melee one and the missile one, each with its own
// swing or shoot image; the name in use follows the creature's weapon.
template <class Base> class TWeaponPairArt : public TWeaponArt<Base> {
    using Inner = TWeaponArt<Base>;

public:
    using Inner::Inner;
    virtual std::string MeleeArtName() { return {}; }
    virtual std::string MissileArtName() { return {}; }
    std::string ArtName() override { return m_holdsMissile ? MissileArtName() : MeleeArtName(); }
    // Both images are loaded once, each under its own name, before the
    // name in use is settled.
    void Execute() override {
        Inner::Execute();
        m_holdsMissile = false;
        Inner::GetWeaponArt(1, 2);
        m_holdsMissile = true;
        Inner::GetWeaponArt(2, 2);
        m_holdsMissile = VirtueLayers::HasMissileWeapon(this);
    }
    CDIB* GetWeaponArt(int flavour, int flags) override {
        if (((flavour & 0x100) || (flags & 2)) &&
            m_holdsMissile != VirtueLayers::HasMissileWeapon(this)) {
            m_holdsMissile = !m_holdsMissile;
            this->DropTrophyImage();
        }
        return Inner::GetWeaponArt(flavour, flags);
    }
    bool HoldsMissile() const { return m_holdsMissile; }

private:
    bool m_holdsMissile = false;
};

// ORs OrMask into a weapon flavour that has a bit of IfMask (Stat 64: the
// own creature's weapon flavour).
template <int Stat, int IfMask, int OrMask, class Base> class TAlterMask : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterFlavorHook(int* v) override {
        if (Stat == 64 && (*v & IfMask)) *v |= OrMask;
        Inner::AlterFlavorHook(v);
    }
};

// Passes when P1 passes or, failing that, P2.
template <class P1, class P2> struct TCheckOr {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return P1{}(spell, target) || P2{}(spell, target);
    }
};

// Passes with a target, or when the spell's creature holds no spell of
// the number.
template <int Number, int A> struct TCheckHasSpell {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return target || !VirtueLayers::CreatureHoldsSpell(spell, Number);
    }
};

// The other spell's owner relates to the player of its target.
template <int Relation> struct TCmpOwner {
    bool operator()(CSpell*, CSpell* other) const {
        return VirtueLayers::OwnerRelatesToTarget(other, Relation);
    }
};

template <class C1, class C2> struct TCmpAnd {
    bool operator()(CSpell* self, CSpell* other) const {
        return C1{}(self, other) && C2{}(self, other);
    }
};

template <int B> struct TCmpBool {
    bool operator()(CSpell*, CSpell*) const { return B != 0; }
};

// The other spell's type is Type.
template <int Type> struct TCmpST {
    bool operator()(CSpell*, CSpell* other) const { return other && other->GetSpellType() == Type; }
};

// A creature test for the damage layers: the attacker is of the house and
// class.
template <int HouseMask, int ClassMask> struct TAttackerIs {
    static bool Test(QVCreature* attacker) {
        return VirtueLayers::IsOfHouseAndClass(attacker, HouseMask, ClassMask);
    }
};
