// The Gildmoor Making house: a hero that cheapens its owner's other-house
// spells using Making mana, a neutral garrison, noted cards copied into
// their owner's deck, an airship that must land on structures, an armourer
// of neighbours, a mountain beside a structure, growing armour and a deck
// with its single-sphere cards first.
#include "cards/gildmoor/making.h"

#include <string>
#include <vector>

#include "carddata/card_mono_cost.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layer_support.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/frostvale/justice_life_layers.h"
#include "cards/frostvale/making_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/deck_enter_layers.h"
#include "cards/gildmoor/despair_hope_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/vocabulary.h"
#include "spells/framework_predicates.h"
#include "spells/layer_support.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Theralda Glaivesforge

// The hero: while it lives its owner's spells of other houses whose own
// cost uses a Making sphere cost one less of each sphere of their house.
using HTheralda = THelper<4363, 0,
                          TIsHero<TAlterSpellCostIf<16, -1, -1, SCostHouse, TSharesHouseCost<4>,
                                                    ESpell<QVCreatureSpell, 5, 1>>>>;

using XTheraldaBase =
    TCheckReq<TCheckIsFriendly<1>, TAddHero<4, 4096, 4363, ESpell<CSpell, 5, 64>, SCreaturePromote>,
              1, 4>;

class XTheraldaGlaivesforge : public XTheraldaBase {
public:
    using XTheraldaBase::XTheraldaBase;
    int GetNumber() const override { return 1063; }
    std::string GetName() const override { return "Theralda Glaivesforge"; }
};

// ------------------------------------------------------------ Appeal to Hope

// Names each garrison minion; infectious, so a copy made for a minion must
// be of this class to keep the name.
class HAppellantOfHope : public THelper<4364, 0, TCardArt<ESpell<CInfectiousCreatureSpell, 3, 4>>> {
public:
    using THelper::THelper;
    HAppellantOfHope* NewInstance() const override {
        auto* fresh = new HAppellantOfHope(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    const char* GetProperName() const override { return "Appellant of Hope"; }
};

using SAppealToHopeBase = TCheckReq<
    TCheckStructureWhose<1>,
    TCheckReq<
        TCheckIsEmpty<1>,
        TAddOneSpell<TMakeGroupSpell<4254, 0>,
                     TAddOneSpell<TMakeGroupSpell<4364, 0>,
                                  TCreateRecruitGroup<4,
                                                      TGriAnd<TCreateFixedRecruits<4, 2048, 4096>,
                                                              TCreateFixedRecruits<4, 2048, 8192>>,
                                                      ESpell<CSpell, 2, 64>>>>,
        1, 4>,
    1, 4>;

// Four Hope swordsmen and four Hope archers for the neutral player on the
// caster's empty structure; they may not move.
class SAppealToHope : public SAppealToHopeBase {
public:
    using SAppealToHopeBase::SAppealToHopeBase;
    int GetNumber() const override { return 1056; }
    std::string GetName() const override { return "Appeal to Hope"; }
};

// ------------------------------------------------------------ Boret'hu's Influence

// For two turns every noted spell goes to the bottom of its owner's deck,
// on that owner's client only.
class SBorethusInfluence : public TFinite2<2, TNoteEnchant<TCmpBool<1>, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 1057; }
    std::string GetName() const override { return "Boret'hu's Influence"; }
    void OnNoted(CSpell* spell) override {
        if (!spell || !IsLocalPlayer(spell->GetOwner())) return;
        IFWKernel* kernel = GetKernel();
        if (!kernel) return;
        kernel->AddDeckCardToBottom(spell->GetNumber(),
                                    HouseIndexFromBit(LifeLayers::SpellHouseBit(spell)));
        ShowPlayerMessageString(this,
                                Layers::CatalogueName(spell->GetNumber()) +
                                    " has been added to the bottom of your deck.",
                                2, 20);
    }
};

// ------------------------------------------------------------ Dwarven Airship

using SDwarvenAirshipBase = TCheckState<
    3, TCheckIsFriendly<1>,
    TFinite2<10, TTerrainWalk<63, TOnEnterStructure<TSGQSetDuration<10>,
                                                    ESpell<CInfectiousCreatureSpell, 4, 12>>>>>;

// The group flies, and so walks every terrain a flier may (all six walk
// bits); each landing on a structure sets the count back to ten,
// and the first copy to run out kicks the whole group.
class SDwarvenAirship : public SDwarvenAirshipBase {
public:
    using SDwarvenAirshipBase::SDwarvenAirshipBase;
    int GetNumber() const override { return 1058; }
    std::string GetName() const override { return "Dwarven Airship"; }
    SDwarvenAirship* NewInstance() const override {
        auto* fresh = new SDwarvenAirship(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // Only a live copy on a creature counts down. The group spell itself
    // stays on its owner's list, ended, once its copies are spread; its
    // stored group may be gone by the time its count would run out.
    void OnCommencePhase() override {
        if (HasEnded() || !IsCopy() || !GetGroup()) return;
        SDwarvenAirshipBase::OnCommencePhase();
    }
    void AtZero() override {
        // Expired already: held, and the group found through the copy's
        // creature, never through a stored group.
        SSpellHold hold(this);
        if (CGroup* group = GetGroup()) group->KickAll(nullptr, this, 3, nullptr);
    }
};

// ------------------------------------------------------------ Field Armorer

using SFieldArmorerGatherer = TGatherMinions<SCastOnAnyGroup, TCrHasSpell<4365, 0>>;

using SFieldArmorerBase = THasHelper<
    4365, TCheckState<3, TCheckIsFriendly<1>,
                      TApplyCommenceSquares<
                          1, 4, 5242896, SFieldArmorerGatherer,
                          TZoomCastHelper_<TCastsOnMinion<SIsTrue, SCastOnce, TMakeSpell<4365, 0>,
                                                          ESpell<QVCreatureSpell, 3, 1>>>>>>;

// At every commence phase one shared-random minion of the friendly recruit
// groups beside it, not yet armed, gets armour +1 for good.
class SFieldArmorer : public SFieldArmorerBase {
public:
    using SFieldArmorerBase::SFieldArmorerBase;
    int GetNumber() const override { return 1059; }
    std::string GetName() const override { return "Field Armorer"; }
    void OnApplied(SFieldArmorerGatherer& gathered) override {
        if (gathered.Candidates().empty()) return;
        CastOnMinion(RandomPick::Pick(gathered.Candidates()));
    }
};

using HFieldArmorer =
    THelper<4365, 1059, TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// ------------------------------------------------------------ Natural Defenses

class SNaturalDefenses
    : public THasHelper<4105, TCheckReq<TCheckAdjIter<TCheckStructureWhose<1>, 4, 0, 1, 1>,
                                        TPave<-100, 3, ESpell<CSpell, 2, 16>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1060; }
    std::string GetName() const override { return "Natural Defenses"; }
};

// ------------------------------------------------------------ Pinnacle of Order

class SPinnacleOfOrder
    : public TAlterFixed<8, 1, TAlterRoot<TExpanseCost<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 1061; }
    std::string GetName() const override { return "Pinnacle of Order"; }
};

// ------------------------------------------------------------ Quantum Mechanic

// Each player's deck, on that player's client, puts its single-sphere cards first.
class SQuantumMechanic : public TPartitionDeck<3, SCardMonoCost, ESpell<CSpell, 2, 128>> {
public:
    using TPartitionDeck::TPartitionDeck;
    int GetNumber() const override { return 1062; }
    std::string GetName() const override { return "Quantum Mechanic"; }
};

// ------------------------------------------------------------ registration

void RegisterGildmoorMakingCards() {
    RegisterCard(1063, &CardFactory<XTheraldaGlaivesforge>);
    RegisterHelper(4363, &CardFactory<HTheralda>);
    RegisterCard(1056, &CardFactory<SAppealToHope>);
    RegisterCard(1057, &CardFactory<SBorethusInfluence>);
    RegisterCard(1058, &CardFactory<SDwarvenAirship>);
    RegisterCard(1059, &CardFactory<SFieldArmorer>);
    RegisterCard(1060, &CardFactory<SNaturalDefenses>);
    RegisterCard(1061, &CardFactory<SPinnacleOfOrder>);
    RegisterCard(1062, &CardFactory<SQuantumMechanic>);
    RegisterHelper(4364, &CardFactory<HAppellantOfHope>);
    RegisterHelper(4365, &CardFactory<HFieldArmorer>);
}
