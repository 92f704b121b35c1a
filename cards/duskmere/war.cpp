// The Duskmere War house: termites that eat through armour, a monster that
// changes sides, a neutral wyrmling whose death arms its foes, a recruit
// trained to alternate its weapons, a group encamped inside a new town, a
// truce, and a swordsman's extra attack.
#include "cards/duskmere/war.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/duskmere/hope_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/despair_layers.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rule_queries.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/board_hop.h"
#include "spells/quantity_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Thermites

// The termites' bite on a victim: its armour lower by the quantity.
using HThermiteBite = THelper<
    4220, 578,
    TAlterQuantity<8, SSubQuantity, TAlterRoot<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>>>;

// Each strike eats one more point of the victim's armour; once none is left
// it deals one point of direct damage instead. Against Justice swordsmen
// and archers its blows pass armour.
class SThermites
    : public THasHelper<
          4220, TAlterFlavor<
                    64, 8, TVictimMinionHouse<16, 12288>,
                    TAlterRoot<TAddOnStrikeEnemy<HThermiteBite, ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using THasHelper::THasHelper;
    void OnStrikeEnemy(QVCreature* victim) override {
        if (!victim) return;
        if (victim->GetArmor() > 0) {
            THasHelper::OnStrikeEnemy(victim);
            return;
        }
        SSpellHold hold(this);
        victim->Ding(GetCreature(), this, 1, 12);
    }
    int GetNumber() const override { return 578; }
    std::string GetName() const override { return "Thermites"; }
};

// ------------------------------------------------------------ Hellion

// On the hellion: after a turn's combat against a group without a Justice
// minion it goes over to the other side, and its group stops.
class HHellion : public THelper<4218, 0,
                                TSwitchesSides<3, TGroupHasAny<TMinionHouse<16, 28672>, 1, 0>,
                                               TGetEnemy<27, ESpell<QVCreatureSpell, 3, 2>>>> {
public:
    using THelper::THelper;
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        LatchSwitch(enemy);
        return 5;
    }
    void OnAllCombatOver() override {
        if (!SwitchPending()) return;
        SSpellHold hold(this);
        ApplySwitch();
        QVCreature* hellion = GetCreature();
        if (CGroup* group = hellion ? hellion->GetGroup() : nullptr) group->CancelMove();
    }
    // A copy keeps the forced side, never a latch.
    HHellion* NewInstance() const override {
        auto* fresh = new HHellion(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SHellion : public TAddOneSpell<TMakeSpell<4218, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 579; }
    std::string GetName() const override { return "Hellion"; }
};

// ------------------------------------------------------------ Wyrmling

// The wyrmling's legacy: armour 2 higher for the rest of the game.
using HWyrmScale = THelper<4217, 580, TAlterFixed<8, 2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// On the wyrmling: it flies, and dying in battle it leaves one scale to
// each swordsman or archer of the group it fought.
using HWyrmling = THelper<
    4216, 0,
    TTerrainWalk<32, TDiesCastIterEnemy<TMinionHouse<4095, 12288>, SCastOnce, TMakeSpell<4217, 0>,
                                        ESpell<QVCreatureSpell, 3, 2>>>>;

class SWyrmling
    : public THasHelper<
          4217, TCheckReq<TCheckTerrain<5, 1>,
                          TAddOneSpell<TMakeSpell<4216, 0>,
                                       TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>>>,
                          1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 580; }
    std::string GetName() const override { return "Wyrmling"; }
};

// ------------------------------------------------------------ Weapon Master

// The recruit fights as swordsman and archer at once: the other weapon's
// bonus, one more attack and a bow; within each round it changes weapon
// with every hit it makes.
class SWeaponMaster : public TAltersStats<TCountStrikeEnemy<ESpell<QVCreatureSpell, 3, 1>>> {
    using Inner = TAltersStats<TCountStrikeEnemy<ESpell<QVCreatureSpell, 3, 1>>>;

public:
    using Inner::Inner;
    bool IsActive() override { return m_alterationsOn != 0 && GetStatRecord().houseBit != 0; }
    void Execute() override {
        // The class read here is the natural one only before the spell is in
        // effect: a reloaded spell keeps the bonus it saved.
        if (!IsFreshCast(GetCastMode())) return;
        QVCreature* creature = GetCreature();
        if (!creature) return;
        StatBlock bonus = GetRecruitClassStats(OtherWeaponClass(creature->GetKindWord()));
        bonus.attacks = 1;
        bonus.houseBit = GetCreatureHouseBit(creature);
        SetStatRecord(bonus);
        UpdateBowForClass(creature);
    }
    void Undo() override {
        SetStatRecord(StatBlock{});
        // A natural archer keeps its bow.
        if (QVCreature* creature = GetCreature()) UpdateBowForClass(creature);
        Inner::Undo();
    }
    void AlterType(int* value) override {
        Inner::AlterType(value);
        if (value && IsActive()) *value = 3;
    }
    void AlterWeaponFlavor(int* value) override {
        Inner::AlterWeaponFlavor(value);
        if (!value || !IsActive()) return;
        // Missile after an odd number of hits this round, and all through the
        // first round unless hand blows are allowed there.
        bool missile = (GetStrikeCount() & 1) != 0;
        if (!missile && (*value & 16) && !(*value & 32)) missile = !(OwnFlavour() & 32);
        *value = missile ? (*value & ~1) | 2 : (*value & ~2) | 1;
    }

private:
    // Off while the creature's own flavour is asked, on again on every path.
    class AlterationsOff {
    public:
        explicit AlterationsOff(int& on) : m_on(on) { m_on = 0; }
        ~AlterationsOff() { m_on = 1; }
        AlterationsOff(const AlterationsOff&) = delete;
        AlterationsOff& operator=(const AlterationsOff&) = delete;

    private:
        int& m_on;
    };
    int OwnFlavour() {
        QVCreature* creature = GetCreature();
        if (!creature) return 0;
        AlterationsOff off(m_alterationsOn);
        return creature->GetWeaponFlavour(0);
    }

    int m_alterationsOn = 1;

public:
    int GetNumber() const override { return 581; }
    std::string GetName() const override { return "Weapon Master"; }
};

// ------------------------------------------------------------ Encampment

// On the encampment's town: it holds the group off the board for four
// turns, takes no novices and no structure spells, and brings the group
// back fully healed once the square is free.
class HEncampment
    : public THelper<4219, 582,
                     TRealshift<TFiniteBoardHop<
                         4, SGroupAlways,
                         TSquander<TCmpTT<64>, TCancelNovice<ESpell<CSpell, 4, 64>>, 5, 4>>>> {
public:
    using THelper::THelper;
    void AtZero() override {
        SetRemainingTurns(0);
        // An occupied square keeps the group away; asked again next turn.
        if (!CanReturn()) return;
        SSpellHold hold(this);
        CGroup* held = GetHeldGroup();
        CSquare* square = GetReturnSquare();
        if (held && !square) ParkIfHeld();
        CGroup* back = BoardHop::HopOn(GetHeldGroup(), square, this, 1);
        HoldGroup(nullptr);
        AfterHopOn(back);
    }
    void AfterHopOn(CGroup* group) override {
        SSpellHold hold(this);
        // Its time is over: the town stays when it goes.
        m_over = true;
        Expire();
        if (group)
            for (QVCreature* creature : group->Walk()) HealCreature(creature, -1);
    }
    void OnStructureChangeOwner() override {
        THelper::OnStructureChangeOwner();
        ParkIfHeld();
    }
    void Undo() override {
        SSpellHold hold(this);
        ParkIfHeld();
        THelper::Undo();
        // Removed before its time: the colony marker, and so the town, ends.
        if (m_over) return;
        if (CSquare* square = GetReturnSquare())
            if (CSpell* colony = square->FindSpell(CTown::kColonyHelper)) colony->Expire();
    }
    HEncampment* NewInstance() const override {
        auto* fresh = new HEncampment(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }

private:
    bool m_over = false;
};

class SEncampment
    : public THasHelper<
          4219,
          TCheckReq<TCheckIsFriendly<1>,
                    TCheckReq<TCheckAtLeastN<2, 1>,
                              TCheckReq<TCheckInStructure<0, 1>,
                                        TCreateStructure<3, ESpell<CInfectiousCreatureSpell, 4, 4>>,
                                        1, 4>,
                              1, 4>,
                    1, 4>> {
public:
    explicit SEncampment(CPlayer* owner) : THasHelper(owner) { SetInfectious(true); }
    // The group leaves its square, a colony town rises there and the
    // encampment helper holds the group; a recast finds all that done.
    void Execute() override {
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : GetGroup();
        if (!group || !IsFreshCast(GetCastMode())) return;
        SSpellHold hold(this);
        CSquare* square = group->GetSquare();
        CGroup* lifted = BoardHop::HopOff(group, 1);
        m_square = square;
        THasHelper::Execute();
        m_square = nullptr;
        CSpell* cast = CastSpellOnTargetObject(MakeHelperSpell(4219, GetOwner()), square, this, 0);
        if (auto* camp = dynamic_cast<HEncampment*>(cast); camp && lifted) {
            camp->HoldGroup(lifted);
            lifted = nullptr;
        }
        // No helper took the group: it stands on its square again (inside
        // the new town), or is parked; it is never left off the board unheld.
        if (lifted &&
            (!BoardHop::CanReturn(lifted, square) || !BoardHop::HopOn(lifted, square, nullptr, 1)))
            BoardHop::ParkGroup(lifted);
        Expire();
    }
    CSquare* StructureSquare() override {
        return m_square ? m_square : THasHelper::StructureSquare();
    }
    SEncampment* NewInstance() const override { return new SEncampment(GetOwner()); }
    int GetNumber() const override { return 582; }
    std::string GetName() const override { return "Encampment"; }

private:
    CSquare* m_square = nullptr; // only during Execute
};

// ------------------------------------------------------------ Armistice

// No combat for three turns, this one included.
class SArmistice : public TFinite2<3, TCantFight<ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 583; }
    std::string GetName() const override { return "Armistice"; }
};

// ------------------------------------------------------------ Bloodlust

class SBloodlust
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TAlterFixed<4, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 584; }
    std::string GetName() const override { return "Bloodlust"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereWarCards() {
    RegisterCard(583, &CardFactory<SArmistice>);
    RegisterCard(584, &CardFactory<SBloodlust>);
    RegisterCard(582, &CardFactory<SEncampment>);
    RegisterCard(579, &CardFactory<SHellion>);
    RegisterCard(578, &CardFactory<SThermites>);
    RegisterCard(581, &CardFactory<SWeaponMaster>);
    RegisterCard(580, &CardFactory<SWyrmling>);
    RegisterHelper(4219, &CardFactory<HEncampment>);
    RegisterHelper(4218, &CardFactory<HHellion>);
    RegisterHelper(4220, &CardFactory<HThermiteBite>);
    // Its cast-on interface comes first: the factory hands out its CSpell part.
    RegisterHelper(4216, &CardFactory<HWyrmling>);
    RegisterHelper(4217, &CardFactory<HWyrmScale>);
}
