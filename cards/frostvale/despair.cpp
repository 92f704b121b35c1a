// The Frostvale Despair house: maximum hit points that wither (Atrophy,
// Frostbite), a blow that grows with the recruit's alterations (Backlash),
// squares laid waste (Blight), a world that stops paying (Corrosion), the
// opponent's next turn made dearer (Dissolution), walks every terrain
// (Immateriality) or joins no group (Paranoia), and the Frost Dragon, whose
// monster spreads Frostbite over every group it starts a battle with.
// Shadow Friend strips a recruit and makes it a Despair recruit for good.
#include "cards/frostvale/despair.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/frostvale/cancel_attacks_number.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/legends/nature_layers.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "spells/cancel_attacks.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// Flying carries every other walk with it: all six walk bits.
constexpr int kEveryWalk = 1 | 2 | 4 | 8 | 16 | 32;

void RedrawBoard() {
    if (IFWUI* ui = GetGameUI()) ui->Invalidate(false);
}

} // namespace

// ------------------------------------------------------------ Atrophy

// Each turn the creature's maximum hit points drop to its current ones.
class SAtrophy
    : public TPeriodic<1, TAlterVary<32, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>> {
public:
    using TPeriodic::TPeriodic;
    SAtrophy* NewInstance() const override { return new SAtrophy(GetOwner()); }
    int GetNumber() const override { return 831; }
    std::string GetName() const override { return "Atrophy"; }
    void OnPeriod() override {
        if (QVCreature* creature = GetCreature()) AddVary(-creature->GetWounds());
    }
};

// ------------------------------------------------------------ Backlash

// 1 damage, and 1 more for every shown Alteration on the recruit.
class SBacklash : public ESpell<QVCreatureSpell, 2, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 832; }
    std::string GetName() const override { return "Backlash"; }
    void Execute() override {
        QVCreature* recruit = GetCreature();
        if (!recruit) return;
        int shown = 0;
        for (const SpellRef& ref : AttachedSpells(recruit)) {
            const CSpell* s = ref.get();
            if (s && !s->HasEnded() && s->GetEnchantFlag() && s->GetSpellType() == kAlteration)
                ++shown;
        }
        SSpellHold hold(this);
        recruit->Ding(nullptr, this, shown + 1, 12);
    }
};

// ------------------------------------------------------------ Blight

// Forest to Plains, Plains to Barren, Barren to Desert, Desert to Lava,
// Mountain to Volcano; other terrains are left alone.
class SBlight : public TMapTerrain<ESpell<CSpell, 2, 16>> {
public:
    using TMapTerrain::TMapTerrain;
    int GetNumber() const override { return 833; }
    std::string GetName() const override { return "Blight"; }
    const TerrainMap& GetTerrainMap() const override {
        static const TerrainMap map{{1, 0}, {0, 12}, {12, 4}, {4, 11}, {3, 5}};
        return map;
    }
};

// ------------------------------------------------------------ Corrosion

// For four turns no town or colony makes mana.
class SCorrosion : public TFinite2<4, TCancelStructureMana<12, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 834; }
    std::string GetName() const override { return "Corrosion"; }
};

// ------------------------------------------------------------ Dissolution

// Next turn, until its moves are planned, the opponent's spells cost one
// more of each of his house's spheres.
class SDissolution : public TBurstCostN<2, 1, ESpell<CSpell, 2, 128>> {
public:
    using TBurstCostN::TBurstCostN;
    int GetNumber() const override { return 835; }
    std::string GetName() const override { return "Dissolution"; }
};

// ------------------------------------------------------------ Frostbite

// Maximum hit points 3 lower at the cast, then 2, then 1, then back.
class SFrostbite
    : public TFinite2<3, TAlterVary<32, TAlterRoot<ESpell<CInfectiousCreatureSpell, 4, 12>>>> {
public:
    using TFinite2::TFinite2;
    SFrostbite* NewInstance() const override { return new SFrostbite(GetOwner()); }
    int GetNumber() const override { return 837; }
    std::string GetName() const override { return "Frostbite"; }
    // The ding of 0 kills a creature whose maximum has dropped to nothing.
    // A reloaded copy takes its amount from its record and dings nobody.
    void Execute() override {
        if (SpellGame::IsRestoring()) return;
        SetVary(-3);
        QVCreature* creature = GetCreature();
        if (!creature) return;
        SSpellHold hold(this);
        creature->Ding(nullptr, this, 0, 12);
    }
    void EachTurn() override {
        SetVary(-GetRemainingTurns());
        RedrawBoard();
    }
};

// ------------------------------------------------------------ Frost Dragon

// On the Frost Dragon: walks everywhere, frostbites the group it starts a
// battle with, and stops the attacks of every creature it hurts.
using HFrostDragon = THelper<
    4303, 0,
    TTerrainWalk<kEveryWalk, TCastOnBeginCombat<
                                 SIsTrue, SCastAlways, TVisible<TMakeGroupSpell<837, 0>, 1>,
                                 TAddOnDealDamage<HCancelAttacks, ESpell<QVCreatureSpell, 3, 2>>>>>;

class SFrostDragon
    : public TAddOneSpell<TMakeSpell<4303, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 836; }
    std::string GetName() const override { return "Frost Dragon"; }
};

// ------------------------------------------------------------ Immateriality

// For two turns every creature walks every terrain.
class SImmateriality : public TFinite2<2, TTerrainWalk<kEveryWalk, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 838; }
    std::string GetName() const override { return "Immateriality"; }
};

// ------------------------------------------------------------ Paranoia

// For three turns no recruit of either player may plan to join a group.
class SParanoia : public TFinite2<3, TCantJoin<ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 839; }
    std::string GetName() const override { return "Paranoia"; }
};

// ------------------------------------------------------------ Shadow Friend

using SShadowFriendBase = TDispel<3, TChangeNation<1024, 0, ESpell<QVCreatureSpell, 2, 1>>>;

// The group's spells end for every creature of the group, then the
// recruit's own minion enchantments; the recruit is of Despair for good.
class SShadowFriend : public SShadowFriendBase {
public:
    using SShadowFriendBase::SShadowFriendBase;
    int GetNumber() const override { return 840; }
    std::string GetName() const override { return "Shadow Friend"; }
    void Execute() override {
        QVCreature* recruit = GetCreature();
        CGroup* group = recruit ? recruit->GetGroup() : nullptr;
        if (!group) return;
        SSpellHold hold(this);
        // Held lists: a copy's end ends its mates' copies.
        for (QVCreature* creature : group->Walk())
            for (const SpellRef& ref : AttachedSpells(creature)) {
                CSpell* s = ref.get();
                if (s && s != this && !s->HasEnded() && (s->GetTargetType() & 12)) s->ExpireNow();
            }
        SShadowFriendBase::Execute();
    }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleDespairCards() {
    RegisterCard(831, &CardFactory<SAtrophy>);
    RegisterCard(832, &CardFactory<SBacklash>);
    RegisterCard(833, &CardFactory<SBlight>);
    RegisterCard(834, &CardFactory<SCorrosion>);
    RegisterCard(835, &CardFactory<SDissolution>);
    RegisterCard(837, &CardFactory<SFrostbite>);
    RegisterCard(836, &CardFactory<SFrostDragon>);
    RegisterCard(838, &CardFactory<SImmateriality>);
    RegisterCard(839, &CardFactory<SParanoia>);
    RegisterCard(840, &CardFactory<SShadowFriend>);
    RegisterHelper(4303, &CardFactory<HFrostDragon>);
}
