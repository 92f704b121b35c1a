// The Hope legend file: Zana, whose hero makes every monster hers; the
// Chalice that speeds novices; the Militia that waits beside a structure;
// the unicorns that cost their killers a level; and the Blessing's archers.
#include "cards/legends/hope.h"

#include <map>
#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// ------------------------------------------------------------ Zana's rule

// On the world while Zana's hero lives: every monster of every house is
// controlled by the hero's owner. Its mother only lowers its turns to 0;
// the rule then ends itself at its next phase hook, handing every monster
// group back to its own controller.
class HZanaRule : public TChangeOwner<3, ESpell<CSpell, 4, 128>> {
    using Root = ESpell<CSpell, 4, 128>;

public:
    explicit HZanaRule(CPlayer* owner) : TChangeOwner(owner) {
        SetEnchantFlag(false);
        SetRemainingTurns(1);
    }
    int GetNumber() const override { return 4179; }

    // The mother is not kept: only the index of the rule's owner.
    void SetMother(CSpell*) override { StoreControllerIndex(PlayerIndexOf(GetOwner())); }
    void AlterOwner(QVCreature* creature, int* value) override {
        int index = GetControllerIndex();
        if (index != -1 && IsOfHouseAndClass(creature, 4095, 0x4000))
            *value = index;
        else
            Root::AlterOwner(creature, value);
    }
    void Execute() override {
        Root::Execute();
        RulePass();
    }
    // A loaded game files every group under its owner: once the index is
    // back, the monster groups go to the rule's player again.
    void RestoreLayerState(CLayerState& state) override {
        TChangeOwner::RestoreLayerState(state);
        if (GetControllerIndex() != -1) RulePass();
    }
    void OnSummoning(CSquare* square) override {
        Root::OnSummoning(square);
        if (GetRemainingTurns() == 0) return;
        CGroup* group = square ? square->GetGroup() : nullptr;
        QVCreature* first = group ? group->GetFirstCreature() : nullptr;
        if (!first || !first->IsMonster()) return;
        if (GiveGroupToPlayer(nullptr, group, group->GetController()))
            ShowTargetEffect(this, square);
    }
    void OnCommencePhase() override {
        Root::OnCommencePhase();
        EndIfDue();
    }
    void OnPreMovePhase() override {
        Root::OnPreMovePhase();
        EndIfDue();
    }
    int OnPreCombatPhase() override {
        EndIfDue();
        return 5;
    }

private:
    void EndIfDue() {
        if (GetRemainingTurns() != 0 || HasEnded()) return;
        SSpellHold hold(this);
        StoreControllerIndex(-1);
        RulePass();
        Expire();
    }
    // Every monster group filed with another player than its controller
    // goes to its controller. Keyed by player index, so both clients hand
    // them over in the same order.
    void RulePass() {
        IFWKernel* kernel = GetKernel();
        if (!kernel) return;
        std::map<int, std::vector<CGroup*>> claims;
        for (CPlayer* player :
             {kernel->GetPlayer(1), kernel->GetPlayer(0), kernel->GetNeutralPlayer()})
            CollectForeignMonsterGroups(player, claims);
        for (const auto& [index, groups] : claims)
            for (CGroup* group : groups)
                GiveGroupToPlayer(nullptr, group, kernel->GetPlayer(index));
    }
    static void CollectForeignMonsterGroups(CPlayer* player,
                                            std::map<int, std::vector<CGroup*>>& claims) {
        if (!player) return;
        for (CGroup* group : player->GetGroups()) {
            QVCreature* first = group->GetFirstCreature();
            if (!first || !IsOfHouseAndClass(first, 4095, 0x4000)) continue;
            CPlayer* controller = group->GetController();
            if (controller && controller != player)
                claims[PlayerIndexOf(controller)].push_back(group);
        }
    }
};

// ------------------------------------------------------------ Zana

class HZana
    : public THelper<4162, 0, TIsHero<TOneChild<HZanaRule, ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    void Execute() override {
        THelper::Execute();
        m_rule = SpellRef(GetChild());
    }
    // The rule runs out at its next phase hook instead of ending here.
    void Undo() override {
        if (CSpell* rule = Rule()) rule->SetRemainingTurns(0);
    }
    void RestoreLayerState(CLayerState& state) override {
        THelper::RestoreLayerState(state);
        m_rule = SpellRef(GetChild());
    }
    // Held here too: the rule ends on its own and tells no mother.
    CSpell* Rule() const { return m_rule && !m_rule->HasEnded() ? m_rule.get() : nullptr; }

private:
    SpellRef m_rule;
};

class XZana
    : public TAddHero<2048, 4096, 4162, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    int GetNumber() const override { return 414; }
    std::string GetName() const override { return "Zana"; }
    XZana* NewInstance() const override { return new XZana(GetOwner()); }
};

// ------------------------------------------------------------ Chalice of Hope

template <int N> struct TSetN {
    void operator()(CSpell*, int* value, int) const { *value = N; }
};

class SChaliceOfHope : public TFinite2<4, TAlterNovicePeriod<TSetN<1>, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 408; }
    std::string GetName() const override { return "Chalice of Hope"; }
};

// ------------------------------------------------------------ Citizens' Militia

using PCitizensMilitia = TCheckReq<
    TCheckStructureWhose<3>,
    TCantEnter<TTestGroup<6, 12288>,
               TWhileOwned<TOwnerSentry<
                   1, TCombatHopper<TAnyInVicinity<0, 4>,
                                    TCreateRecruitGroup<1, TCreateFixedRecruits<4, 2048, 4096>,
                                                        ESpell<CSpell, 4, 64>>>>>>,
    1, 4>;

// Four level-0 Hope swordsmen of the structure's owner, kept off the board
// until a foreign group comes next to the empty structure before combat.
class SCitizensMilitia : public PCitizensMilitia {
public:
    using PCitizensMilitia::PCitizensMilitia;
    int GetNumber() const override { return 456; }
    std::string GetName() const override { return "Citizens' Militia"; }
    void OnGroupCreated(CGroup* group) override {
        PCitizensMilitia::OnGroupCreated(group);
        for (QVCreature* c : HopeLayers::CreaturesOf(group)) c->SetLevel(0);
    }
    // Kills made on the board are rewarded as the group leaves it, while
    // it can still take the promotion's helper.
    void BeforeHopOff(CGroup* group) override {
        PCitizensMilitia::BeforeHopOff(group);
        for (QVCreature* c : HopeLayers::CreaturesOf(group)) c->ApplyPendingPromotion();
    }
};

// ------------------------------------------------------------ Unicorn Herd

// On the unicorns: a swordsman or archer that kills one loses its level.
using HUnicornBane =
    THelper<4184, 0,
            TCastOnKiller<TMinionHouse<4095, 12288>, SCastOnce, TMakeSpell<4185, 0>,
                          ESpell<CInfectiousCreatureSpell, 3, 8>>>;
using HUnicornCurse =
    THelper<4185, 441, TAlterFixed<16, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

class SUnicornHerd
    : public THasHelper<4185,
                        TAddOneSpell<TMakeSpell<4184, 0>,
                                     TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 441; }
    std::string GetName() const override { return "Unicorn Herd"; }
    const std::string* CreatureName() override {
        static const std::string name = "Unicorn";
        return &name;
    }
};

// ------------------------------------------------------------ Zana's Blessing

// The Blessing's archer leaves the game once all combat is over.
using HBlessedArcher = THelper<4282, 0, TDieMinion<32, 4, ESpell<QVCreatureSpell, 3, 1>>>;

// One Hope archer joins the group; at its next battle the Blessing ends and
// up to two more archers join for that combat.
class SZanasBlessing : public TAddsRecruit<2048, 8192, ESpell<CInfectiousCreatureSpell, 4, 4>> {
public:
    using TAddsRecruit::TAddsRecruit;
    int GetNumber() const override { return 453; }
    std::string GetName() const override { return "Zana's Blessing"; }
    SZanasBlessing* NewInstance() const override { return new SZanasBlessing(GetOwner()); }

    // Every creature of the group gets a copy, and newcomers get one too:
    // only the lead copy of the cast owes the archer. It joins once the
    // last creature has its copy, since a newcomer in the middle of the
    // spread would keep the copies from the creatures after it.
    void Execute() override {
        TAddsRecruit::Execute();
        if (IsFreshCast(GetCastMode()) && (GetCastMode() & 0x40)) m_owesArcher = true;
        QVCreature* own = GetCreature();
        if (own && !own->GetNext()) SettleArcher();
    }
    void OnRecruitMade(QVCreature* recruit) override {
        RecruitLayers::GiveHelper(this, 4282, recruit);
    }
    CSquare* RecruitSquare(CPlayer* player) override {
        return m_square ? m_square : TAddsRecruit::RecruitSquare(player);
    }
    int OnBeginCombat() override {
        TAddsRecruit::OnBeginCombat();
        if (!UpdateSoleCarrier()) return 5;
        SSpellHold hold(this);
        // The square is taken first: the dispelled copy leaves its creature.
        CGroup* group = GetGroup();
        m_square = group ? group->GetSquare() : nullptr;
        Dispel(this, GetCreature());
        for (int i = 0; i < 2; ++i)
            if (!AddRecruit()) break;
        m_square = nullptr;
        return 5;
    }

private:
    void SettleArcher() {
        for (QVCreature* c : HopeLayers::CreaturesOf(GetGroup()))
            if (auto* copy = dynamic_cast<SZanasBlessing*>(c->FindSpell(453));
                copy && copy->m_owesArcher) {
                copy->m_owesArcher = false;
                copy->AddRecruit();
                return;
            }
    }

    CSquare* m_square = nullptr;
    bool m_owesArcher = false;
};

CSpell* MakeZanaRule(CPlayer* owner) {
    return new HZanaRule(owner);
}

} // namespace

CSpell* ZanaRuleOf(CSpell* hero) {
    auto* zana = dynamic_cast<HZana*>(hero);
    return zana ? zana->Rule() : nullptr;
}

CGroup* MilitiaParkedGroup(CSpell* militia) {
    auto* card = dynamic_cast<SCitizensMilitia*>(militia);
    return card ? card->GetHeldGroup() : nullptr;
}

void RegisterHopeLegendCards() {
    RegisterCard(414, &CardFactory<XZana>);
    RegisterHelper(4162, &CardFactory<HZana>);
    RegisterCard(408, &CardFactory<SChaliceOfHope>);
    RegisterCard(456, &CardFactory<SCitizensMilitia>);
    RegisterCard(441, &CardFactory<SUnicornHerd>);
    RegisterCard(453, &CardFactory<SZanasBlessing>);
    RegisterHelper(4184, &CardFactory<HUnicornBane>);
    RegisterHelper(4185, &CardFactory<HUnicornCurse>);
    RegisterHelper(4282, &CardFactory<HBlessedArcher>);
    RegisterRestoreOnly(4179, &MakeZanaRule);
}
