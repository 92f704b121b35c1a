// The Frostvale Body house: Big Rock; the spirits a recruit turns into and
// out of by chance (Eagle, Lion and Lizard Spirit); Spirit Binding, which
// copies a summoned body; Vision Quest; and the Visionary.
#include "cards/frostvale/body.h"

#include <optional>
#include <string>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/death_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

template <class T> CSpell* Factory(CPlayer* owner) {
    return static_cast<CSpell*>(new T(owner));
}

// The spirit cards' form, for the policies that see only a CSpell.
class IWereForm {
public:
    virtual ~IWereForm() = default;
    virtual int CurrentForm() const = 0;
};

} // namespace

// True while the spirit is in its spirit form.
struct SIsSwordWereform {
    template <class S> bool operator()(S* spell) const { return spell->GetForm() != 0; }
};

// This spell is in its spirit form; the other spell plays no part.
struct SCmpSwordWere {
    bool operator()(CSpell* self, CSpell*) const {
        const auto* were = dynamic_cast<const IWereForm*>(self);
        return were && were->CurrentForm() != 0;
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
class SLizardSpirit : public SLizardSpiritBase, public IWereForm {
public:
    using SLizardSpiritBase::SLizardSpiritBase;
    int GetNumber() const override { return 816; }
    std::string GetName() const override { return "Lizard Spirit"; }
    std::optional<std::string> GetTileFolder() const override { return "lizardspirit"; }
    int CurrentForm() const override { return GetForm(); }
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
    RegisterCard(811, &Factory<SBigRock>);
    RegisterCard(814, &Factory<SEagleSpirit>);
    RegisterCard(815, &Factory<SLionSpirit>);
    RegisterCard(816, &Factory<SLizardSpirit>);
    RegisterCard(818, &Factory<SSpiritBinding>);
    RegisterCard(820, &Factory<SVisionary>);
    RegisterCard(819, &Factory<SVisionQuest>);
    RegisterHelper(4298, &Factory<HVisionQuest>);
    RegisterRestoreOnly(4296, &Factory<HSpiritBinding>);
    RegisterRestoreOnly(4299, &Factory<HVisionary>);
}
