// The Duskmere Making house: two summonings (a climbing Gnome, exploding
// Combustioneers), a mine that swallows groups, a structure's mana that
// turns through the spheres, a recruit that hurts back, a horn that draws
// every monster, and a helm that wards a group against enemy spells.
#include "cards/duskmere/making.h"

#include <memory>
#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/legends/death_layers.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/random_picks.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_spell.h"

namespace {
constexpr int kMountain = 3;
} // namespace

// ------------------------------------------------------------ Gnome

// Climbs, paves its way (Barren behind, Mountain ahead), and against an
// Unmaking swordsman or archer raises the enemy's square and leaves the
// battle at round 3.
class HGnome
    : public THelper<
          4224, 0,
          TTerrainWalk<4, TPaveOnMove<12, kMountain,
                                      TWithdrawInRoundIf<TMinionHouse<256, 12288>, 3,
                                                         ESpell<QVCreatureSpell, 3, 2>>>>> {
public:
    using THelper::THelper;
    void OnEnemyMatched() override {
        QVCreature* gnome = GetCreature();
        CGroup* own = gnome ? gnome->GetGroup() : nullptr;
        CGroup* enemy = own ? own->GetOpponent() : nullptr;
        if (CSquare* square = enemy ? enemy->GetSquare() : nullptr)
            AddHelperToTarget(square, kMountain, GetOwner(), false, true);
    }
    HGnome* NewInstance() const override { return new HGnome(GetOwner()); }
};

class SGnome
    : public TCheckReq<TCheckTerrain<kMountain, 1>,
                       TAddOneSpell<TMakeSpell<4224, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 550; }
    std::string GetName() const override { return "Gnome"; }
};

// ------------------------------------------------------------ Combustioneers

// A Combustioneer killed by a creature bursts on its killer.
class HCombustioneers : public THelper<4196, 0, ESpell<QVCreatureSpell, 3, 2>> {
public:
    using THelper::THelper;
    void OnDies(QVCreature* killer) override {
        THelper::OnDies(killer);
        if (!killer) return;
        BoardScreen().PlaySoundById(76);
        killer->Ding(GetCreature(), this, 2, 12);
    }
    HCombustioneers* NewInstance() const override { return new HCombustioneers(GetOwner()); }
};

class SCombustioneers
    : public TAddOneSpell<
          TMakeSpell<4196, 0>,
          TAddOneSpell<TMakeSpell<4097, 0>,
                       TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 551; }
    std::string GetName() const override { return "Combustioneers"; }
};

// ------------------------------------------------------------ Lost Mine

// Takes its player's recruit-led group off its square and lets it out, some
// turns later, on a square drawn once at the cast.
class SLostMine : public TVariadBoardHop<2, 4, TTestGroup<1, 12288>, ESpell<CSpell, 3, 16>> {
public:
    using TVariadBoardHop::TVariadBoardHop;
    void Execute() override {
        TVariadBoardHop::Execute();
        // A reloaded game's recast keeps its saved exit.
        if (!IsFreshCast(GetCastMode())) return;
        if (CSquare* exit = PickOneOnBoard(10, nullptr, true)) {
            SetReturnSquare(exit);
            return;
        }
        SSpellHold hold(this);
        Expire();
    }
    int GetNumber() const override { return 552; }
    std::string GetName() const override { return "Lost Mine"; }
};

// ------------------------------------------------------------ Panopticon

class SPanopticon
    : public TFinite2<7, TReplaceStructureMana<TManaSeqByDur<1>, ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 553; }
    std::string GetName() const override { return "Panopticon"; }
};

// ------------------------------------------------------------ Deflection

namespace {
// On while a blow dealt back is struck: a Deflection it reaches deals
// nothing back, so two Deflections end their exchange at once.
struct SDeflectionGuard {
    int depth = 0;
};
SDeflectionGuard* DeflectionGuard() {
    CGameContext* game = CurrentGame();
    return game ? &game->Slot<SDeflectionGuard>() : nullptr;
}
} // namespace

class SDeflection : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        ESpell::OnTakeDamage(attacker, amount);
        SDeflectionGuard* guard = DeflectionGuard();
        if (!attacker || amount <= 0 || !guard || guard->depth > 0) return 5;
        SSpellHold hold(this);
        ++guard->depth;
        attacker->Ding(GetCreature(), this, amount, 12);
        --guard->depth;
        return 5;
    }
    int GetNumber() const override { return 554; }
    std::string GetName() const override { return "Deflection"; }
};

// ------------------------------------------------------------ Belvario's Horn

class SBelvariosHorn;

// While the Horn stands every monster group hunts the bearer's group, and
// no second Horn is cast.
class HBelvariosHorn
    : public THelper<4227, 0, TTellsMother<SBelvariosHorn, TOneId<555, ESpell<CSpell, 4, 128>>>> {
public:
    using THelper::THelper;
    // Only the targeting: the inner layers' execution is not wanted.
    void Execute() override { Targeting(); }
    void AlterMoveDescript(QVCreature* creature, MoveDescriptor* descriptor) override {
        THelper::AlterMoveDescript(creature, descriptor);
        if (!descriptor || !IsOfHouseAndClass(creature, 4095, 0x4000)) return;
        descriptor->targets.reset();
        descriptor->huntStyle = -1;
        descriptor->priority = 3;
        descriptor->reachLimit = 12;
    }
    void AlterTargetAlgorithm(QVCreature* creature, BCustomTargetAlgorithm** algorithm) override {
        THelper::AlterTargetAlgorithm(creature, algorithm);
        if (!algorithm || !IsOfHouseAndClass(creature, 4095, 0x4000)) return;
        if (BCustomTargetAlgorithm* targeting = Targeting()) *algorithm = targeting;
    }
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Belvario's Horn" : name;
    }
    HBelvariosHorn* NewInstance() const override { return new HBelvariosHorn(GetOwner()); }

private:
    // Made for the mother it has now; a reloaded helper learns its mother
    // after its recast, and makes its targeting then.
    BCustomTargetAlgorithm* Targeting() {
        CSpell* mother = GetMother();
        if (!mother) return nullptr;
        if (!m_targeting || m_targetingFor != mother) {
            m_targeting = std::make_unique<CGoalSpellTargeting>(4, mother);
            m_targetingFor = mother;
        }
        return m_targeting.get();
    }
    std::unique_ptr<CGoalSpellTargeting> m_targeting;
    const CSpell* m_targetingFor = nullptr; // compared only
};

class SBelvariosHorn
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<TCheckInStructure<0, 1>,
                    TOneChild<HBelvariosHorn,
                              TOnEnterStructure<SSGQZoomDispel, ESpell<QVCreatureSpell, 4, 1>>>,
                    1, 4>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 555; }
    std::string GetName() const override { return "Belvario's Horn"; }
};

// ------------------------------------------------------------ Beobogh's Helm

class SBeoboghsHelm;

// On each creature of the group: refuses an enemy's group spell, and any
// Unmaking spell on a minion.
class HBeoboghsHelm
    : public THelper<
          4226, 0,
          TTellsMother<SBeoboghsHelm, TSquander<TCmpOr<TCmpAnd<TCmpOwner<6>, TCmpTT<12>>,
                                                       TCmpAnd<TCmpHouse<256>, TCmpTT<3>>>,
                                                ESpell<CInfectiousCreatureSpell, 3, 4>, 5, 4>>> {
public:
    using THelper::THelper;
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Beobogh's Helm" : name;
    }
    HBeoboghsHelm* NewInstance() const override {
        auto* fresh = new HBeoboghsHelm(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SBeoboghsHelm
    : public TCheckReq<TCheckIsFriendly<1>,
                       TGroupMother<HBeoboghsHelm, ESpell<QVCreatureSpell, 3, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 556; }
    std::string GetName() const override { return "Beobogh's Helm"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereMakingCards() {
    RegisterCard(555, &CardFactory<SBelvariosHorn>);
    RegisterCard(556, &CardFactory<SBeoboghsHelm>);
    RegisterCard(551, &CardFactory<SCombustioneers>);
    RegisterCard(554, &CardFactory<SDeflection>);
    RegisterCard(550, &CardFactory<SGnome>);
    RegisterCard(552, &CardFactory<SLostMine>);
    RegisterCard(553, &CardFactory<SPanopticon>);
    RegisterHelper(4224, &CardFactory<HGnome>);
    RegisterHelper(4196, &CardFactory<HCombustioneers>);
    // Made by class in play; a saved game brings them back by number.
    RegisterRestoreOnly(4226, &CardFactory<HBeoboghsHelm>);
    RegisterRestoreOnly(4227, &CardFactory<HBelvariosHorn>);
}
