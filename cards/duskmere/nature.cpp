// The Duskmere Nature house: a cow that never fights and shields its herd
// from enemy group spells, a dragon that drowns the ground and leaves the
// next turn, neutral mushrooms, revellers who forget their nation, seeded
// forests, a tornado that carries the land away, and a recruit shielded in
// battle.
#include "cards/duskmere/nature.h"

#include <optional>
#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/random_picks.h"
#include "model/rule_queries.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/combat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Bellwether

class HBellwether;

// On each creature of the bellwether's group: an enemy's group spell is
// refused.
class HBellwetherHerd
    : public THelper<
          4231, 0,
          TTellsMother<HBellwether, TSquander<TCmpAnd<TCmpOwner<6>, TCmpTT<12>>,
                                              ESpell<CInfectiousCreatureSpell, 3, 4>, 5, 4>>> {
public:
    using THelper::THelper;
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Bellwether's Herd" : name;
    }
    HBellwetherHerd* NewInstance() const override {
        auto* fresh = new HBellwetherHerd(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// On the bellwether: it never attacks, shows as a cow, and keeps the herd
// spell on its group while it is in play.
class HBellwether
    : public THelper<
          4230, 0,
          TGroupMother<
              HBellwetherHerd,
              TCardArt<TTileArt<TWeaponArt<TAlterFixed<
                  1, -1000,
                  TAlterFixed<
                      2, -1000,
                      TAlterFixed<4, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>>>>> {
public:
    using THelper::THelper;
    std::optional<std::string> GetTileFolder() const override { return "cow"; }
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Bellwether" : name;
    }
    HBellwether* NewInstance() const override { return new HBellwether(GetOwner()); }
};

class SBellwether : public TAddRecruit<512, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TAddRecruit::TAddRecruit;
    SBellwether* NewInstance() const override {
        auto* fresh = new SBellwether(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnRecruitMade(QVCreature* recruit) override {
        RemoveCombatRoundHelper(recruit);
        recruit->SetMelee(0);
        recruit->SetLevel(0);
        recruit->SetArmorPoints(0);
        SetMaxHitPointsKeepWounds(recruit, 10);
        CastSpellOnCreatureObject(new HBellwether(GetOwner()), recruit, this, 0);
    }
    int GetNumber() const override { return 512; }
    std::string GetName() const override { return "Bellwether"; }
};

// ------------------------------------------------------------ Jade Dragon

// On the dragon: it swims, cannot be ordered to move, kills one enemy
// Abomination recruit as a battle starts and leaves at the next commence.
class HJadeDragon
    : public THelper<4228, 0,
                     TNameIdArt<TTerrainWalk<2, TCantMove<ESpell<QVCreatureSpell, 3, 2>>>>> {
public:
    using THelper::THelper;
    HJadeDragon* NewInstance() const override { return new HJadeDragon(GetOwner()); }
    void OnCommencePhase() override {
        QVCreature* dragon = GetCreature();
        if (!dragon) return;
        // Removing the dragon ends this helper: held until the hook returns.
        SSpellHold hold(this);
        const SKillOptions leave(0, 4);
        KillCreatureBySpell(this, dragon, nullptr, &leave, nullptr);
    }
    int OnBeginCombat() override {
        QVCreature* dragon = GetCreature();
        if (!dragon) return 5;
        SSpellHold hold(this);
        if (QVCreature* victim = ChooseCreatureTarget(dragon, 64, 0x3000))
            KillCreatureBySpell(this, victim, dragon, nullptr, nullptr);
        return 5;
    }
};

class SJadeDragon
    : public THasHelper<
          4100, TPave<-100, 2,
                      TAddOneSpell<TMakeSpell<4228, 0>,
                                   TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 565; }
    std::string GetName() const override { return "Jade Dragon"; }
};

// ------------------------------------------------------------ Goldcaps

class SGoldcaps : public TCreateMonsterGroup<4, 3, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 566; }
    std::string GetName() const override { return "Goldcaps"; }
};

// ------------------------------------------------------------ Revelers

// Each creature of the group loses its nation ability, and gets it back
// when the spell ends.
class SRevelers : public ESpell<CInfectiousCreatureSpell, 3, 4> {
public:
    using ESpell::ESpell;
    SRevelers* NewInstance() const override {
        auto* fresh = new SRevelers(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void Execute() override {
        if (QVCreature* creature = GetCreature()) RemoveCombatRoundHelper(creature);
    }
    void Undo() override {
        QVCreature* creature = GetCreature();
        if (creature && creature->IsAlive() && !creature->FindSpell(4135))
            if (CSpell* ability = MakeHelperSpell(4135, GetOwner()))
                CastSpellOnCreature(ability, creature, nullptr, 0);
        ESpell::Undo();
    }
    int GetNumber() const override { return 567; }
    std::string GetName() const override { return "Revelers"; }
};

// ------------------------------------------------------------ Seed on the Wind

// Forest on the square and its eight neighbours, but for structures and
// Quorvels.
class SSeedOnTheWind : public TPaveArea<10, 1, ESpell<CSpell, 2, 16>> {
public:
    using TPaveArea::TPaveArea;
    int GetNumber() const override { return 569; }
    std::string GetName() const override { return "Seed on the Wind"; }
};

// ------------------------------------------------------------ Tornado

// The square's terrain goes to one eligible orthogonal neighbour, drawn at
// random, and the square turns Barren.
class STornado : public TPave<-100, 12, ESpell<CSpell, 2, 16>> {
public:
    using TPave::TPave;
    void Execute() override {
        CSquare* square = SquareOfSpellTarget(this);
        // The draw belongs to the first execution only.
        CSquare* destination = square && IsFreshCast(GetCastMode())
                                   ? SelectAndPickOne(4, square, 10, nullptr, true)
                                   : nullptr;
        SpriteDrawBatch batch;
        if (destination)
            AddHelperToTarget(destination, square->GetTerrainKind(), GetOwner(), true, true);
        TPave::Execute();
    }
    int GetNumber() const override { return 570; }
    std::string GetName() const override { return "Tornado"; }
};

// ------------------------------------------------------------ Protective Cover

// The covered recruit does not fight and takes no weapon damage for the
// battle; an Abomination attacker's blow comes back to it.
class SProtectiveCover
    : public TAlterFixed<
          1, -1000,
          TAlterFixed<
              2, -1000,
              TAlterFixed<4, -1000, TAlterRoot<TWhileFighting<ESpell<QVCreatureSpell, 4, 1>>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flags) override {
        TAlterFixed::AlterDamageTaken(attacker, value, flags);
        if (!attacker || !value || (flags & 4) || !IsWeaponDamage(flags)) return;
        if (attacker->GetHouseBit() == 64) {
            SSpellHold hold(this);
            attacker->Ding(GetCreature(), this, *value, 12);
        }
        *value = 0;
    }
    int GetNumber() const override { return 571; }
    std::string GetName() const override { return "Protective Cover"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereNatureCards() {
    RegisterCard(512, &CardFactory<SBellwether>);
    RegisterCard(566, &CardFactory<SGoldcaps>);
    RegisterCard(565, &CardFactory<SJadeDragon>);
    RegisterCard(571, &CardFactory<SProtectiveCover>);
    RegisterCard(567, &CardFactory<SRevelers>);
    RegisterCard(569, &CardFactory<SSeedOnTheWind>);
    RegisterCard(570, &CardFactory<STornado>);
    RegisterHelper(4228, &CardFactory<HJadeDragon>);
    // Made by class in play; a saved game brings them back by number.
    RegisterRestoreOnly(4230, &CardFactory<HBellwether>);
    RegisterRestoreOnly(4231, &CardFactory<HBellwetherHerd>);
}
