#pragma once
// The Gildmoor Nature and Unmaking layers: a recruit of a drawn house and
// class (TAddRandomRecruit); recruits copied from the soldiers of a group
// (TAddRecruitVec, TCountsMinionsVec, TCountMinionsVec) and an action on
// the group's minions afterwards (TAppliesToGroup, TLowerCurHpTo); a world
// spell that picks one pending spell each spell phase and knows it again
// when it is cast (TPickSpellOrder, TThunksPersistentId, IHasPersistentId,
// SCmpPersistentEq, SCmpEqMotherIndex); and a requirement on the size of a
// grown region (TCheckRegionAtLeastN).
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/gildmoor/justice_life_layer_support.h"
#include "cards/gildmoor/nature_unmaking_layer_support.h"
#include "foundation/ref_ptr.h"
#include "spells/layer_state.h"
#include "spells/spell.h"

// --- Recruits.

// House 0 draws one of the twelve houses first; Kind 0 then draws the
// class, a swordsman with Percent per cent.
template <int House, int Kind, int Percent, class Base>
class TAddRandomRecruit : public TAddRecruit<House, Kind, Base> {
public:
    using TAddRecruit<House, Kind, Base>::TAddRecruit;
    QVCreature* AddRecruit() override {
        const int house = NatureUnmakingLayers::RecruitHouseBit(House);
        const int kind = NatureUnmakingLayers::RecruitKindBits(Kind, Percent);
        return this->MakeRecruit(house, kind);
    }
};

// One recruit for each (house bit, kind bits) pair, in vector order.
template <class Base> class TAddRecruitVec : public TAddRecruit<0, 0, Base> {
public:
    using RecruitPairs = std::vector<std::pair<int, int>>;
    using TAddRecruit<0, 0, Base>::TAddRecruit;
    virtual const RecruitPairs& GetRecruitPairs() = 0;
    virtual void OnRecruitsMade(int /*count*/) {}
    QVCreature* AddRecruit() override {
        int made = 0;
        for (const auto& [house, kind] : GetRecruitPairs())
            if (this->MakeRecruit(house, kind)) ++made;
        OnRecruitsMade(made);
        return nullptr;
    }
};

template <class Test, class Base> class TCountsMinionsVec : public Base {
public:
    using Base::Base;
    const typename Base::RecruitPairs& GetRecruitPairs() override { return recruitPairs; }

protected:
    typename Base::RecruitPairs recruitPairs;
};

// Counts the group's living creatures that pass Test before the recruit
// step makes any, so that the new recruits are never counted.
template <class Test, class Base> class TCountMinionsVec : public TCountsMinionsVec<Test, Base> {
public:
    using TCountsMinionsVec<Test, Base>::TCountsMinionsVec;
    void Execute() override {
        CGroup* group = NatureUnmakingLayers::SpellGroup(this);
        this->recruitPairs.reserve(
            this->recruitPairs.size() +
            static_cast<std::size_t>(NatureUnmakingLayers::LivingCount(group)));
        for (QVCreature* creature : JusticeLifeLayers::LivingCreatures(group))
            if (AskMinionPolicy<Test>(this, creature))
                this->recruitPairs.push_back(NatureUnmakingLayers::RecruitPairOf(creature));
        TCountsMinionsVec<Test, Base>::Execute();
    }
};

// Applies Applier to every minion on the spell's square that passes Test.
template <class Test, class Applier, class Base> class TAppliesToGroup : public Base {
public:
    using Base::Base;
    void ApplyToGroup() {
        TApplyEachMinion<Test, Applier> applier(this);
        applier.ForEachMinion(NatureUnmakingLayers::SpellSquare(this));
        applier.Apply();
    }
};

// Hurts a creature down to N hit points through the heal-or-hurt rule.
template <int N> struct TLowerCurHpTo {
    CSpell* caster;
    void operator()(QVCreature* creature) const {
        NatureUnmakingLayers::LowerHitPointsTo(creature, caster, N);
    }
};

// --- Persistent ids: a spell stamp kept beyond the spell it came from.

class IHasPersistentId {
public:
    virtual ~IHasPersistentId() = default;
    virtual const SpellTimeStamp& GetPersistentId() const = 0;
    virtual void SetPersistentId(const SpellTimeStamp& stamp) = 0;
    // The spell's stamp has the id's number and time.
    virtual bool IsSamePersistentId(const CSpell* spell) const = 0;
};

inline IHasPersistentId* PersistentIdOf(CSpell* spell) {
    return dynamic_cast<IHasPersistentId*>(spell);
}

// The id starts with number 0, which no made spell has. It is saved with
// the spell (number and the time's two halves).
template <class Base> class TThunksPersistentId : public Base, public IHasPersistentId {
public:
    template <class... Args>
    explicit TThunksPersistentId(Args&&... args) : Base(std::forward<Args>(args)...) {
        persistentId.time = static_cast<std::int64_t>(std::time(nullptr));
    }
    const SpellTimeStamp& GetPersistentId() const override { return persistentId; }
    void SetPersistentId(const SpellTimeStamp& stamp) override { persistentId = stamp; }
    bool IsSamePersistentId(const CSpell* spell) const override {
        if (!spell) return false;
        const SpellTimeStamp& stamp = spell->GetTimeStamp();
        return stamp.pointer == persistentId.pointer && stamp.time == persistentId.time;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        const auto time = static_cast<std::uint64_t>(persistentId.time);
        state.Put(static_cast<int>(persistentId.pointer));
        state.Put(static_cast<int>(static_cast<std::uint32_t>(time)));
        state.Put(static_cast<int>(static_cast<std::uint32_t>(time >> 32)));
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int number = 0, low = 0, high = 0;
        if (!state.Take(number) || !state.Take(low) || !state.Take(high)) return;
        persistentId.pointer = static_cast<std::uint32_t>(number);
        persistentId.time = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
            static_cast<std::uint32_t>(low));
    }

protected:
    SpellTimeStamp persistentId;
};

// At each spell phase start picks one pending spell of either player (the
// same on both clients) and answers it as its mother. The pick holds a
// count, so a picked spell that is refused and let go by the game stays
// readable until the next pick or ForgetPick. A saved game keeps only the
// id; the pick is made again at the next spell phase.
template <class Base> class TPickSpellOrder : public TThunksPersistentId<Base> {
public:
    using TThunksPersistentId<Base>::TThunksPersistentId;
    CSpell* GetMother() const override { return pickedSpell.get(); }
    void OnPreSpellPhase() override {
        TThunksPersistentId<Base>::OnPreSpellPhase();
        pickedSpell = NatureUnmakingLayers::PickPendingSpell();
        if (pickedSpell) this->SetPersistentId(pickedSpell->GetTimeStamp());
    }
    void ForgetPick() { pickedSpell.reset(); }

protected:
    XQ::TRefPtr<CSpell> pickedSpell;
};

// The testing spell's persistent id is the other spell's stamp.
struct SCmpPersistentEq {
    bool operator()(CSpell* self, CSpell* other) const {
        const IHasPersistentId* id = PersistentIdOf(self);
        return id && id->IsSamePersistentId(other);
    }
};

// The testing spell's mother has the other spell's instance number. A
// pending spell is numbered at its cast, so two unnumbered spells never match.
struct SCmpEqMotherIndex {
    bool operator()(CSpell* self, CSpell* other) const {
        const CSpell* mother = self ? self->GetMother() : nullptr;
        if (!mother || !other || mother->GetInstanceIndex() == 0) return false;
        return mother->GetInstanceIndex() == other->GetInstanceIndex();
    }
};

// --- Castability.

// The region that Algorithm grows from the target square, with Flags
// described for that square, holds at least N squares, itself included.
template <int Algorithm, int Flags, int N> struct TCheckRegionAtLeastN {
    bool operator()(CSpell*, CSpellTarget* target) const {
        return NatureUnmakingLayers::RegionAtLeast(target, Algorithm, Flags, N);
    }
};
