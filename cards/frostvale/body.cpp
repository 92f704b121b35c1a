// The Frostvale Body house: Big Rock; Brother Wolf; the Brown Striders who
// rise from the forests to fight; the spirits a recruit turns into and out
// of by chance (Eagle, Lion and Lizard Spirit) and the Shapeshifter that
// wanders between them; Spirit Binding, which copies a summoned body;
// Vision Quest; and the Visionary.
#include "cards/frostvale/body.h"

#include <optional>
#include <string>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/making_layers.h"
#include "cards/legends/mind_layers.h"
#include "cards/legends/nature_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/quantity_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// The Shapeshifter's forms; 0 is its own.
constexpr int kShapeshifterForms[4] = {0, 448, 815, 816};

} // namespace

// True while the spirit is in its spirit form.
struct SIsSwordWereform {
    template <class S> bool operator()(S* spell) const { return spell->GetForm() != 0; }
};

// This spell is in its spirit form; the other spell plays no part.
struct SCmpSwordWere {
    bool operator()(CSpell* self, CSpell*) const {
        const auto* were = dynamic_cast<const BWereForm*>(self);
        return were && were->GetForm() != 0;
    }
};

// ------------------------------------------------------------ Big Rock

using SBigRockBase =
    TCheckReq<TCheckMinionHouse<1, 8192>,
              TAlterFixed<2, 3, TAlterFixed<16, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>, 1,
              4>;

class SBigRock : public SBigRockBase {
public:
    using SBigRockBase::SBigRockBase;
    int GetNumber() const override { return 811; }
    std::string GetName() const override { return "Big Rock"; }
};

// ------------------------------------------------------------ Brother Wolf

class HBrotherWolf;

// On every creature of the wolf's group: one wolf per group, and no joiner
// that carries one.
class HWolfPack
    : public THelper<
          4294, 0,
          TTellsMother<HBrotherWolf, TOneInGroup<TVCons<TVPushOne<812>, TVPushOne<4294>>,
                                                 ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using THelper::THelper;
    // The reason of its refusals; a catalogue name, when there is one, wins.
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Wolf Pack" : name;
    }
    HWolfPack* NewInstance() const override {
        auto* fresh = new HWolfPack(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// On the wolf: its tile and card, only it attacks in its group's battles,
// and its death in battle takes the group out of the fight. The number in
// its helper layer is its child's; it answers 4293 itself.
class HBrotherWolf
    : public TTileArt<
          TCardArt<TWeaponArt<TGroupMother<HWolfPack, ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    explicit HBrotherWolf(CPlayer* owner) : TTileArt(owner) { SetEnchantFlag(false); }
    int GetNumber() const override { return 4293; }
    std::optional<std::string> GetTileFolder() const override { return "wolf"; }
    int OnBeginCombat() override {
        TTileArt::OnBeginCombat();
        QVCreature* wolf = GetCreature();
        if (!wolf) return 5;
        if (CSpell* cancel = MakeHelperSpell(4262, GetOwner()))
            CastSpellOnCreature(cancel, wolf, nullptr, 0);
        return 5;
    }
    void OnDies(QVCreature* creature) override {
        TTileArt::OnDies(creature);
        if (IsNoBattleRunning()) return;
        QVCreature* wolf = GetCreature();
        if (!wolf) return;
        SSpellHold hold(this);
        CGroup* group = wolf->GetGroup();
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!group) return;
        if (square && group->CountLiving() > 0) ShowTargetEffect(this, square);
        if (CSpell* withdraw = MakeHelperSpell(4267, wolf->GetController()))
            CastSpellOnTarget(withdraw, group, this, 0);
    }
};

using SBrotherWolfBase =
    TCheckReq<TCheckIsFriendly<1>, TAddRecruit<1, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>>, 1,
              4>;

// A Body swordsman joins the group as a wolf, and the others shelter
// behind it.
class SBrotherWolf : public SBrotherWolfBase {
public:
    using SBrotherWolfBase::SBrotherWolfBase;
    int GetNumber() const override { return 812; }
    std::string GetName() const override { return "Brother Wolf"; }
    SBrotherWolf* NewInstance() const override {
        auto* fresh = new SBrotherWolf(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnRecruitMade(QVCreature* recruit) override {
        SBrotherWolfBase::OnRecruitMade(recruit);
        RemoveCombatRoundHelper(recruit);
        recruit->SetMelee(3);
        recruit->SetLevel(1);
        recruit->SetArmorPoints(0);
        SetMaxHitPointsKeepWounds(recruit, 6);
        auto* wolf = new HBrotherWolf(GetOwner());
        wolf->SetArtNumber(812);
        CastSpellOnCreatureObject(wolf, recruit, this, 0);
        if (CSpell* boy = MakeCardSpell(121, GetOwner()))
            CastSpellOnCreatureObject(boy, recruit, nullptr, 0);
    }
};

// ------------------------------------------------------------ Brown Striders

// A hit that leaves its victim alive costs it one melee damage for good.
using HStriderWound = THelper<
    4297, 813,
    TAlterQuantity<1, SSubQuantity, TAlterRoot<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>>>;
using HStrider = THelper<4295, 0, TAddOnDealDamage<HStriderWound, ESpell<QVCreatureSpell, 3, 2>>>;

using SBrownStridersBase = THasHelper<
    4297,
    TCombatHopper<
        TPickByPriority<THopTerrain<2048>, 4194304>,
        TAddOneSpell<TMakeSpell<4295, 0>,
                     TAddOneSpell<TMakeSpell<4266, 0>,
                                  TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 128>>>>>>>;

// Three striders that wait off the board and rise on a free forest before
// each combat phase.
class SBrownStriders : public SBrownStridersBase {
public:
    using SBrownStridersBase::SBrownStridersBase;
    int GetNumber() const override { return 813; }
    std::string GetName() const override { return "Brown Striders"; }
    void AfterHopOn(CGroup* group) override {
        SBrownStridersBase::AfterHopOn(group);
        BoardScreen().PlaySoundById(36);
    }
};

// ------------------------------------------------------------ Eagle Spirit

using SEagleSpiritBase = TCallOnDealDamage<
    TMinionHouse<4095, 16384>, SModalKill,
    TCheckReq<TCheckMinionHouse<4095, 8192>, TWereForm<4, ESpell<QVCreatureSpell, 3, 1>>, 1, 4>>;

// In eagle form every monster it hurts dies.
class SEagleSpirit : public SEagleSpiritBase {
public:
    using SEagleSpiritBase::SEagleSpiritBase;
    int GetNumber() const override { return 814; }
    std::string GetName() const override { return "Eagle Spirit"; }
    std::optional<std::string> GetTileFolder() const override { return "eaglespirit"; }
    // In its own form not even the default hook runs.
    void OnDealDamage(QVCreature* victim, int amount) override {
        if (GetForm() != 0) SEagleSpiritBase::OnDealDamage(victim, amount);
    }
};

// ------------------------------------------------------------ Lion Spirit

using SLionSpiritBase = TAlterDamageZeroIf<
    0, 4095, 16384, SIsSwordWereform,
    TCheckReq<TCheckMinionHouse<4095, 4096>, TWereForm<4, ESpell<QVCreatureSpell, 3, 1>>, 1, 4>>;

// In lion form monsters' weapons do nothing, and taking the form ends the
// creature's other enchantments.
class SLionSpirit : public SLionSpiritBase {
public:
    using SLionSpiritBase::SLionSpiritBase;
    int GetNumber() const override { return 815; }
    std::string GetName() const override { return "Lion Spirit"; }
    std::optional<std::string> GetTileFolder() const override { return "lionspirit"; }
    void OnFormChanged(int previous) override {
        SLionSpiritBase::OnFormChanged(previous);
        if (GetForm() == 0) return;
        SSpellHold hold(this);
        FrostvaleLayers::DispelCreatureEnchantments(GetCreature(), this);
    }
};

// ------------------------------------------------------------ Lizard Spirit

using SLizardSpiritBase = TSquander<
    TCmpAnd<SCmpSwordWere, TCmpAnd<TCmpOwner<6>, TCmpTT<3>>>,
    TCheckReq<TCheckMinionHouse<4095, 4096>, TWereForm<4, ESpell<QVCreatureSpell, 3, 1>>, 1, 4>, 5,
    4>;

// In lizard form the opponent's minion spells are refused on it.
class SLizardSpirit : public SLizardSpiritBase {
public:
    using SLizardSpiritBase::SLizardSpiritBase;
    int GetNumber() const override { return 816; }
    std::string GetName() const override { return "Lizard Spirit"; }
    std::optional<std::string> GetTileFolder() const override { return "lizardspirit"; }
};

// ------------------------------------------------------------ Shapeshifter

using SShapeshifterBase =
    TCheckReq<TCheckMinionHouse<4095, 4096>,
              TWereForm<1, TOneInPlay<817, TNoCost<16, ESpell<QVCreatureSpell, 3, 1>>>>, 1, 4>;

// Each turn a shared-random spirit form, or its own. The spirit's card is
// made for it and consulted, never attached; the owner's spirit cards cost
// nothing while it stands.
class SShapeshifter : public SShapeshifterBase {
public:
    using SShapeshifterBase::SShapeshifterBase;
    int GetNumber() const override { return 817; }
    std::string GetName() const override { return "Shapeshifter"; }

    int GetFreeHouse(CSpell* spell) override {
        const int number = spell ? spell->GetNumber() : 0;
        for (int form : kShapeshifterForms)
            if (form != 0 && form == number) return 1;
        return 0;
    }
    int GetNextForm() override { return kShapeshifterForms[SharedRandom(4)]; }
    void OnFormChanged(int previous) override {
        // A spirit that ends the creature's other enchantments spares this one.
        ScopedEnchantFlagClear spared(this);
        SSpellHold hold(this);
        if (previous != 0 && m_spirit) {
            SpellRef old = std::move(m_spirit);
            if (auto* were = dynamic_cast<BWereForm*>(old.get())) {
                were->TakeFormQuietly(0);
                were->OnFormChanged(previous);
            }
        }
        if (GetForm() != 0) MakeSpirit(GetForm(), true);
    }
    // A reloaded game brings the form back after the recast: the spirit is
    // made again, with no draw and without its one-time steps.
    void RestoreLayerState(CLayerState& state) override {
        SShapeshifterBase::RestoreLayerState(state);
        if (GetForm() != 0 && !m_spirit) MakeSpirit(GetForm(), false);
    }
    void Undo() override {
        SSpellHold hold(this);
        SShapeshifterBase::Undo();
        if (GetForm() != 0 && m_spirit) m_spirit->Undo();
    }

    void AlterMeleeWeaponDamage(int* v) override {
        SShapeshifterBase::AlterMeleeWeaponDamage(v);
        if (CSpell* spirit = Spirit()) spirit->AlterMeleeWeaponDamage(v);
    }
    void AlterAttacksPerTurn(int* v) override {
        SShapeshifterBase::AlterAttacksPerTurn(v);
        if (CSpell* spirit = Spirit()) spirit->AlterAttacksPerTurn(v);
    }
    void AlterArmorPoints(int* v) override {
        SShapeshifterBase::AlterArmorPoints(v);
        if (CSpell* spirit = Spirit()) spirit->AlterArmorPoints(v);
    }
    void AlterLevel(int* v) override {
        SShapeshifterBase::AlterLevel(v);
        if (CSpell* spirit = Spirit()) spirit->AlterLevel(v);
    }
    void AlterDamageTaken(QVCreature* attacker, int* value, int flags) override {
        SShapeshifterBase::AlterDamageTaken(attacker, value, flags);
        if (CSpell* spirit = Spirit()) spirit->AlterDamageTaken(attacker, value, flags);
    }
    int OnAllowEnchant(CSpell* spell, ReasonList* reasons) override {
        const int answer = SShapeshifterBase::OnAllowEnchant(spell, reasons);
        if (answer < 5) return answer;
        CSpell* spirit = Spirit();
        return spirit ? spirit->OnAllowEnchant(spell, reasons) : 5;
    }
    std::optional<std::string> GetTileFolder() const override {
        auto* were = dynamic_cast<BWereForm*>(m_spirit.get());
        return were ? were->GetWereName() : std::nullopt;
    }
    // The spirit driven now; none in the Shapeshifter's own form.
    CSpell* Spirit() const { return GetForm() != 0 ? m_spirit.get() : nullptr; }

private:
    void MakeSpirit(int number, bool fresh) {
        SpellRef spirit(MakeCardSpell(number, GetOwner()));
        auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spirit.get());
        if (!creatureSpell) return;
        creatureSpell->SetCreature(GetCreature());
        if (fresh) {
            spirit->Execute();
        } else if (auto* were = dynamic_cast<BWereForm*>(spirit.get())) {
            were->TakeFormQuietly(number);
        }
        m_spirit = std::move(spirit);
    }

    SpellRef m_spirit;
};

// ------------------------------------------------------------ Spirit Binding

class SSpiritBinding;
using HSpiritBinding =
    THelper<4296, 0, TTellsMotherOnSummoning<SSpiritBinding, ESpell<CSpell, 4, 128>>>;

// The first monster summoned anywhere lends the recruit its body.
class SSpiritBinding
    : public TOneChild<HSpiritBinding, TAltersStats<ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 818; }
    std::string GetName() const override {
        return GetStatRecord().houseBit != 0 ? "Spirit Bound" : "Spirit Binding";
    }
    void OnSummoning(CSquare* square) override {
        TOneChild::OnSummoning(square);
        // Only the waiting binding hears its child; it binds once.
        QVCreature* recruit = GetCreature();
        CGroup* group = square ? square->GetGroup() : nullptr;
        QVCreature* monster = group ? group->GetFirstCreature() : nullptr;
        if (!GetChild() || !recruit || !monster) return;
        SSpellHold hold(this);
        ShowTargetEffect(this, nullptr);
        SetArtNumber(monster->GetInspectionCardId());
        const StatBlock m = monster->CopyStatBlock(), r = recruit->CopyStatBlock();
        StatBlock bonus{m.melee - r.melee,
                        m.missile - r.missile,
                        m.maxHitPoints - r.maxHitPoints,
                        m.armor - r.armor,
                        0,
                        m.level - r.level,
                        r.houseBit != 0 ? r.houseBit : 1};
        SetStatRecord(bonus);
        if (bonus.maxHitPoints > 0) HealCreature(recruit, bonus.maxHitPoints);
        EndChild();
    }
    // The art number names the monster the recruit is bound to.
    void SaveLayerState(CLayerState& state) const override {
        TOneChild::SaveLayerState(state);
        state.Put(GetArtOverride());
    }
    void RestoreLayerState(CLayerState& state) override {
        TOneChild::RestoreLayerState(state);
        int art = 0;
        if (state.Take(art) && art >= 0) SetArtNumber(art);
    }
};

// ------------------------------------------------------------ Vision Quest

using HVisionQuest =
    THelper<4298, 819, TAlterFixed<16, 2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

using SVisionQuestBase = THasHelper<
    4298, TCheckReq<TCheckIsFriendly<1>, TRejuvenates<15, 0, ESpell<QVCreatureSpell, 2, 1>>, 1, 4>>;

// The recruit is made new, grows, and goes off the board for three turns;
// its group's other creatures stay.
class SVisionQuest : public SVisionQuestBase {
public:
    using SVisionQuestBase::SVisionQuestBase;
    int GetNumber() const override { return 819; }
    std::string GetName() const override { return "Vision Quest"; }
    void Execute() override {
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group || !group->GetSquare()) return;
        SSpellHold hold(this);
        if (!Rejuvenate(creature)) return;
        CastSpellOnCreatureObject(new HVisionQuest(GetOwner()), creature, this, 0);
        if (CSpell* rite = MakeCardSpell(6, GetOwner()))
            CastSpellOnCreature(rite, creature, nullptr, 0);
        BoardHop::SendOffBoard(creature, 3, this, nullptr);
    }
};

// ------------------------------------------------------------ Visionary

class SVisionary;

// On every creature of the visionary's group: missile +1.
class HVisionary
    : public THelper<
          4299, 0,
          TTellsMother<SVisionary,
                       TAlterFixed<2, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>> {
public:
    using THelper::THelper;
    HVisionary* NewInstance() const override {
        auto* fresh = new HVisionary(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

using SVisionaryBase = TCheckState<
    3, TCheckIsFriendly<1>,
    TGroupMother<
        HVisionary,
        TTileArt<TWeaponArt<TAlterFixed<
            16, 1,
            TAlterFixed<
                1, -1000,
                TAlterFixed<2, -1000,
                            TAlterFixed<4, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>>>>,
    1, 4>;

// The recruit never attacks; its comrades shoot the better for it.
class SVisionary : public SVisionaryBase {
public:
    using SVisionaryBase::SVisionaryBase;
    int GetNumber() const override { return 820; }
    std::string GetName() const override { return "Visionary"; }
    std::optional<std::string> GetTileFolder() const override { return "visionary"; }
};

void RegisterFrostvaleBodyCards() {
    RegisterCard(811, &CardFactory<SBigRock>);
    RegisterCard(812, &CardFactory<SBrotherWolf>);
    RegisterCard(813, &CardFactory<SBrownStriders>);
    RegisterCard(814, &CardFactory<SEagleSpirit>);
    RegisterCard(815, &CardFactory<SLionSpirit>);
    RegisterCard(816, &CardFactory<SLizardSpirit>);
    RegisterCard(817, &CardFactory<SShapeshifter>);
    RegisterCard(818, &CardFactory<SSpiritBinding>);
    RegisterCard(820, &CardFactory<SVisionary>);
    RegisterCard(819, &CardFactory<SVisionQuest>);
    RegisterHelper(4298, &CardFactory<HVisionQuest>);
    RegisterHelper(4297, &CardFactory<HStriderWound>);
    RegisterHelper(4295, &CardFactory<HStrider>);
    RegisterRestoreOnly(4293, &CardFactory<HBrotherWolf>);
    RegisterRestoreOnly(4294, &CardFactory<HWolfPack>);
    RegisterRestoreOnly(4296, &CardFactory<HSpiritBinding>);
    RegisterRestoreOnly(4299, &CardFactory<HVisionary>);
}
