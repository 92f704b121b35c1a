// The Gildmoor Unmaking house: the legend ThudThud, an archer hero who
// comes with a shillelagh and a bow; a minion destroyed at the price of
// World mana; a random lasting world spell dispelled; a group pushed one
// square at random and force-marched; Unmaking recruits copied and
// weakened; a random square of a terrain region turned to Swamp; a recruit
// given three chaos features; and one pending spell of either player made
// to fail each turn.
#include "cards/gildmoor/unmaking.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/nature_unmaking_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/making_layers.h"
#include "cards/legends/war_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "spells/layer_state.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

namespace {

// The made spell takes the creature the parent is on.
struct SCopyMinion {
    void operator()(CSpell* made, CSpell* parent) const {
        auto* spell = dynamic_cast<QVCreatureSpell*>(made);
        if (spell && parent) spell->SetCreature(parent->GetCreature());
    }
};

// ------------------------------------------------------------ ThudThud

class HThudThud : public THelper<4371, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>> {
public:
    using THelper::THelper;
};

using XThudThudBase =
    TCheckReq<TCheckIsFriendly<1>,
              TAddHero<256, 8192, 4371, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote>,
              1, 4>;

// An Unmaking archer hero who arrives with Iron Shillelagh and Kumatru
// Archer cast on him.
class XThudThud : public XThudThudBase {
public:
    using XThudThudBase::XThudThudBase;
    XThudThud* NewInstance() const override { return new XThudThud(GetOwner()); }
    int GetNumber() const override { return 1086; }
    std::string GetName() const override { return "ThudThud"; }
    void OnRecruitMade(QVCreature* recruit) override {
        XThudThudBase::OnRecruitMade(recruit);
        for (int card : {586, 135})
            if (CSpell* spell = MakeCardSpell(card, GetOwner()))
                CastSpellOnCreature(spell, recruit, nullptr, 0);
    }
};

// ------------------------------------------------------------ Destroy Creation

// Each cast leaves one more: -1 World for the caster at every mana count.
class HDestroyCreation
    : public THelper<4372, 1080, TAddMana<TOneMana<-1, 32>, ESpell<CSpell, 3, 128>>> {
public:
    using THelper::THelper;
};

using SDestroyCreationBase = THasHelper<
    4372, TReveal<1, TDieMinion<-100, 4,
                                TRecast<4372, SCopyGlobe, TZoomDup<1, 1>,
                                        ESpell<QVCreatureSpell, 2, 3>>>>>;

class SDestroyCreation : public SDestroyCreationBase {
public:
    using SDestroyCreationBase::SDestroyCreationBase;
    int GetNumber() const override { return 1080; }
    std::string GetName() const override { return "Destroy Creation"; }
};

// ------------------------------------------------------------ Fizzle

// Dispels one lasting Alteration or Conjuration of the world, drawn on both
// clients among them in list order; never itself.
class SFizzle : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 1081; }
    std::string GetName() const override { return "Fizzle"; }
    void Execute() override {
        IFWKernel* kernel = GetKernel();
        CSpellTarget* world = kernel ? kernel->GetWorld() : nullptr;
        if (!world) return;
        std::vector<SpellRef> found;
        for (CSpellNode* node = world->GetSpellList(); node; node = node->NextLive(true)) {
            CSpell* spell = node->Spell();
            if (!spell || spell == this || !spell->GetEnchantFlag()) continue;
            if (spell->GetSpellType() == 3 || spell->GetSpellType() == 4) found.emplace_back(spell);
        }
        if (found.empty()) return;
        CSpell* chosen = found[SharedRandom(static_cast<unsigned>(found.size()))].get();
        Dispel(chosen, nullptr);
    }
};

// ------------------------------------------------------------ Horsing Around

using SHorsingAroundBase =
    TCheckReq<TCheckIsFriendly<1>,
              TRandomMove<4, 1,
                          TRecast<5, SCopyGroup, TZoomDup<0, 1>,
                                  ESpell<CInfectiousCreatureSpell, 2, 4>>>,
              1, 4>;

// A push to a free neighbour drawn at random, then a forced march.
class SHorsingAround : public SHorsingAroundBase {
public:
    explicit SHorsingAround(CPlayer* owner) : SHorsingAroundBase(owner) { SetInfectious(true); }
    SHorsingAround* NewInstance() const override { return new SHorsingAround(GetOwner()); }
    int GetNumber() const override { return 1082; }
    std::string GetName() const override { return "Horsing Around"; }
};

// ------------------------------------------------------------ Mitosis

using SMitosisBase = TCheckReq<
    TCheckIsFriendly<1>,
    TCheckReq<TCheckAtMostN<2, 1>,
              TCountMinionsVec<
                  TMinionHouse<256, 12288>,
                  TAddRecruitVec<TAppliesToGroup<TMinionHouse<256, 12288>, TLowerCurHpTo<5>,
                                                 ESpell<CInfectiousCreatureSpell, 2, 4>>>>,
              1, 4>,
    1, 4>;

// Each Unmaking soldier of the group is copied; then all of them, the
// copies included, keep at most 5 hit points.
class SMitosis : public SMitosisBase {
public:
    using SMitosisBase::SMitosisBase;
    SMitosis* NewInstance() const override { return new SMitosis(GetOwner()); }
    int GetNumber() const override { return 1084; }
    std::string GetName() const override { return "Mitosis"; }
    void OnRecruitsMade(int count) override {
        if (count > 0) ApplyToGroup();
    }
};

// ------------------------------------------------------------ Mudslinging

// One square of the target's terrain region without structures turns
// Swamp; the region must hold three squares.
class SMudslinging
    : public THasHelper<4119, TCheckReq<TCheckRegionAtLeastN<32, 74, 3>,
                                        TPaveRandom<1, 74, 32, 7, ESpell<CSpell, 2, 16>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1085; }
    std::string GetName() const override { return "Mudslinging"; }
};

// ------------------------------------------------------------ ThudThud's Journey

class SThudThudsJourney
    : public TRecast<710, SCopyMinion, TZoomDup<0, 3>, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TRecast::TRecast;
    int GetNumber() const override { return 1087; }
    std::string GetName() const override { return "ThudThud's Journey"; }
};


// ------------------------------------------------------------ Unstable Magick

using SUnstableMagickBase = TPickSpellOrder<
    TSquander<TCmpAnd<TCmpState<2>, TCmpOr<SCmpPersistentEq, SCmpEqMotherIndex>>,
              ESpell<CSpell, 3, 128>, 5, 4>>;

// The spell picked at the spell phase start is refused when it is cast,
// and said so once.
class SUnstableMagick : public SUnstableMagickBase {
public:
    using SUnstableMagickBase::SUnstableMagickBase;
    int GetNumber() const override { return 1088; }
    std::string GetName() const override { return "Unstable Magick"; }
    void OnSquander(CSpell* spell) override {
        if (spell->GetInstanceIndex() == lastReported) return;
        lastReported = spell->GetInstanceIndex();
        IFWKernel* kernel = GetKernel();
        std::string text = kernel ? kernel->GetPlayerName(spell->GetOwner()) : std::string();
        if (!text.empty()) text += "'s ";
        ShowPlayerMessageString(this, text + SpellNameText(spell) + " is unstable!", 2, 20);
        // A group spell is asked once per creature: each ask is refused.
        if (!spell->IsInfectious()) ForgetPick();
    }
    void SaveLayerState(CLayerState& state) const override {
        SUnstableMagickBase::SaveLayerState(state);
        state.Put(lastReported);
    }
    void RestoreLayerState(CLayerState& state) override {
        SUnstableMagickBase::RestoreLayerState(state);
        int last = 0;
        if (state.Take(last)) lastReported = last;
    }

private:
    int lastReported = 0;
};

} // namespace

void RegisterGildmoorUnmakingCards() {
    RegisterCard(1086, &CardFactory<XThudThud>);
    RegisterHelper(4371, &CardFactory<HThudThud>);
    RegisterCard(1080, &CardFactory<SDestroyCreation>);
    RegisterCard(1081, &CardFactory<SFizzle>);
    RegisterCard(1082, &CardFactory<SHorsingAround>);
    RegisterCard(1084, &CardFactory<SMitosis>);
    RegisterCard(1085, &CardFactory<SMudslinging>);
    RegisterCard(1087, &CardFactory<SThudThudsJourney>);
    RegisterCard(1088, &CardFactory<SUnstableMagick>);
    RegisterHelper(4372, &CardFactory<HDestroyCreation>);
}
