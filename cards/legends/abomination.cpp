// The Abomination house of the legend set: Ostralek, whose hero eats the
// most wounded creature of its group at every turn's start and grows with
// each meal, and four further cards.
#include "cards/legends/abomination.h"

#include <string>

#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "model/target_selection.h"
#include "spells/control_layers.h"
#include "spells/framework_predicates.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Ostralek

class XOstralek
    : public TAddHero<64, 4096, 4171, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    XOstralek* NewInstance() const override {
        auto* fresh = new XOstralek(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 400; }
    std::string GetName() const override { return "Ostralek"; }
};

// The hero: no Cannibalism on it; it eats a group mate at every turn's
// start, and each meal adds 1 melee and 2 maximum hit points for good.
class HOstralek
    : public THelper<
          4171, 0,
          TIsHero<TAlterVary<
              1, TAlterVary<32, TAlterRoot<TDines<SOtherMostDamaged,
                                                  TOneId<117, ESpell<QVCreatureSpell, 5, 1>>>>>>>> {
    using Melee = TAlterVary<
        1,
        TAlterVary<
            32, TAlterRoot<TDines<SOtherMostDamaged, TOneId<117, ESpell<QVCreatureSpell, 5, 1>>>>>>;
    using HitPoints = TAlterVary<
        32, TAlterRoot<TDines<SOtherMostDamaged, TOneId<117, ESpell<QVCreatureSpell, 5, 1>>>>>;

public:
    using THelper::THelper;
    HOstralek* NewInstance() const override {
        auto* fresh = new HOstralek(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // The hero answers to its legend's name.
    std::string GetName() const override { return "Ostralek"; }
    int GetDineSound() override { return 20; }
    // A victim saved while dying still counts as a meal.
    void OnCommencePhase() override {
        THelper::OnCommencePhase();
        SSpellHold hold(this);
        if (!Dine(2)) return;
        Melee::AddVary(1);
        HitPoints::AddVary(2);
        HealCreature(GetCreature(), 2);
    }
    int MeleeAmount() const { return Melee::GetVary(); }
    int HitPointAmount() const { return HitPoints::GetVary(); }
};

// ------------------------------------------------------------ Entrail Eater

class SEntrailEater
    : public TAddOneSpell<TMakeSpell<79, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 401; }
    std::string GetName() const override { return "Entrail Eater"; }
};

// ------------------------------------------------------------ Rogue Monster

// The monsters go to the neutral player while the spell lasts.
class SRogueMonster : public TChangeOwner<2, ESpell<CInfectiousCreatureSpell, 3, 8>> {
public:
    using TChangeOwner::TChangeOwner;
    SRogueMonster* NewInstance() const override {
        auto* fresh = new SRogueMonster(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 402; }
    std::string GetName() const override { return "Rogue Monster"; }
};

// ------------------------------------------------------------ Ring of Fire

// Lava on the outermost band of the board that still has a square for it:
// rings 0 and 1 together, then 2, 3, 4 and 5 alone.
class SRingOfFire : public THasHelper<4155, ESpell<CSpell, 2, 128>> {
public:
    using THasHelper::THasHelper;
    void Execute() override {
        THasHelper::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        // No structure, no lava already, no part of a Quorvel.
        constexpr int kEligible = 0x1000E;
        constexpr int kOuterRings = 0x3000000, kInnermostRing = 0x20000000;
        for (int rings = kOuterRings;;) {
            int flags = rings;
            SquareList squares =
                SelectTargetsCounted(nullptr, SetFlagBits(flags, kEligible), nullptr, nullptr);
            if (squares) {
                AddHelperToEach(squares.get(), 11, GetOwner());
                return;
            }
            // Ring bits stop at ring 5: the bits above it are square tests.
            if (rings == kInnermostRing) return;
            if (rings == kOuterRings)
                rings = 0x4000000;
            else
                ShiftFlagLeft(rings);
        }
    }
    int GetNumber() const override { return 418; }
    std::string GetName() const override { return "Ring of Fire"; }
};

// ------------------------------------------------------------ Larval Imp

// A dying recruit comes back, whole and of Abomination.
class SLarvalImp : public TCancelDying<3, 64, ESpell<QVCreatureSpell, 4, 1>> {
public:
    using TCancelDying::TCancelDying;
    int GetNumber() const override { return 422; }
    std::string GetName() const override { return "Larval Imp"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterAbominationLegendCards() {
    RegisterCard(400, &CardFactory<XOstralek>);
    RegisterHelper(4171, &CardFactory<HOstralek>);
    RegisterCard(401, &CardFactory<SEntrailEater>);
    RegisterCard(422, &CardFactory<SLarvalImp>);
    RegisterCard(418, &CardFactory<SRingOfFire>);
    RegisterCard(402, &CardFactory<SRogueMonster>);
}
