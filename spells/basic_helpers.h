#pragma once
// The helpers the spell framework registers itself: house abilities, the
// archer's bow, the promotion bonus, the once-per-game record, control
// changes, movement and withdrawal limits, damage reductions, the colony
// marker, the card-art marker and the finite board hop.
#include <set>

#include "spells/combat_layers.h"
#include "spells/control_layers.h"
#include "spells/spell_layers.h"
#include "spells/stat_layers.h"

// The ability of the recruit's house; recruits cast it on themselves at birth.
class HNationAbility : public THelper<4135, 0, TInCombatRound<ESpell<QVCreatureSpell, 3, 1>>> {
public:
    explicit HNationAbility(CPlayer* owner);
    ~HNationAbility() override;

    void Execute() override;
    void AlterMaxHp(int* value) override;
    void AlterClimbing(int* value) override;
    void AlterSwimming(int* value) override;
    void AlterMeleeWeaponDamage(int* value) override;
    void AlterMissileWeaponDamage(int* value) override;

private:
    // The house bit of the creature it sits on; 0 without one.
    int HouseBit() const;
    // The creature's unit class has the class bit (1 swordsman, 2 archer).
    bool HasClass(int classBit) const;
};

// The archer's bow and the sounds of its three outcomes.
class HBow : public THelper<4097, 0, ESpell<QVCreatureSpell, 3, 3>> {
public:
    explicit HBow(CPlayer* owner);
    ~HBow() override;
    bool GrantsBow() const override;
};

// The colony marker on a town's square: renews the town's look when cast
// and takes the town away with it when it ends in effect.
struct SColonySentry {
    static void Apply(CSpell* spell, bool entering);
};
class HColony : public TScopeSentry<SColonySentry, ESpell<CSpell, 3, 64>> {
public:
    static constexpr int kNumber = 4235;
    explicit HColony(CPlayer* owner);
    ~HColony() override;
    int GetNumber() const override;
    std::string GetName() const override;
};

// The world's record of the once-per-game cards already cast.
class HOneInSet : public THelper<4160, 0, TOneOnly<ESpell<CSpell, 3, 128>>> {
public:
    static constexpr int kNumber = 4160;
    explicit HOneInSet(CPlayer* owner);
    ~HOneInSet() override;

    bool Excludes(CSpell* spell) override;
    // Shown as the reason a recorded card is refused.
    std::string GetName() const override;
    // The recorded numbers, in ascending order.
    void SaveLayerState(CLayerState& state) const override;
    void RestoreLayerState(CLayerState& state) override;

    // The helper on the current game's world; null when there is none.
    static HOneInSet* Find();
    static void NoteCard(int number);
    static void ForgetCard(int number);
    bool Holds(int number) const { return m_record.count(number) != 0; }
    const std::set<int>& Record() const { return m_record; }

private:
    std::set<int> m_record;
};

// Enters the nineteen basic helpers into the helper registry, in the fixed
// order of the framework.
void RegisterBasicHelpers();
