// The Frostvale Abomination house: Carbuncle, a recruit that bursts in
// battle; Devouring and Eat And Run, recruits that eat their comrades;
// Dissention; Fiend, whose price sets its size; Implosion; Salted Wounds;
// Scars of Kolekh, which pass to the killers; Soul Eater; Winged Monkeys.
#include "cards/frostvale/abomination.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "model/board_screen.h"
#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/random_picks.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/board_hop.h"
#include "spells/framework_predicates.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {} // namespace

// ------------------------------------------------------------ Carbuncle

using SCarbuncleBase =
    TCheckReq<TCheckIsFriendly<1>,
              TDamagesGroupsSkip<3, 3, SGrHost, TDiesMinion<1, ESpell<QVCreatureSpell, 4, 1>>>, 1,
              4>;

// At its recruit's first battle: its comrades and the enemy take 3, and the
// recruit dies (the dying form of removal).
class SCarbuncle : public SCarbuncleBase {
public:
    using SCarbuncleBase::SCarbuncleBase;
    int GetNumber() const override { return 801; }
    std::string GetName() const override { return "Carbuncle"; }
    int OnBeginCombat() override {
        // The base's own step runs first; the blast is added to it, not put in its place.
        SCarbuncleBase::OnBeginCombat();
        SSpellHold hold(this);
        // The damage goes out while the recruit still stands in its group; KillTarget comes last,
        // since the group to be hit is reached through that recruit.
        DamageHostGroup();
        KillTarget();
        return 5;
    }
};

// ------------------------------------------------------------ Devouring

// The visitor of Devouring: each other creature's hit points are summed
// and it is eaten, the recruit its killer.
struct SDevour {
    // Two sums are kept because maximum and current hit points part ways for a wounded meal.
    // Eating comrades at 4 of 6 and 3 of 3 gives 9 here and 7 in devouredHitPoints.
    int devouredMaxHp = 0;
    int devouredHitPoints = 0;
    bool Step(CSpell* spell, QVCreature* other) {
        // Both values are read before the Kick, while the creature is still whole in its group.
        devouredMaxHp += other->GetMaxHitPoints();
        devouredHitPoints += other->GetHitPoints();
        other->Kick(spell->GetCreature(), nullptr, 3);
        return true;
    }
    // Complete only once Step has seen the last of the others; an earlier call would return a
    // partial sum. With nobody eaten it is 0.
    int Amount(QVCreature*) const { return devouredMaxHp; }
    // Heals by the current hit points eaten, not by the maxima: in the example above Amount gives
    // 9 but the heal is 7, so the wounds of the eaten are not turned into health.
    void After(CSpell*, QVCreature* creature) { HealCreature(creature, devouredHitPoints); }
};

using HDevouring =
    THelper<4290, 0, TAlterFixed<8, 1, TAlterVary<32, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;

using SDevouringBase =
    TCheckReq<TCheckIsFriendly<1>,
              TRecastSetN<HDevouring, TOthersIter<SDevour>, ESpell<QVCreatureSpell, 2, 1>>, 1, 4>;

// The base does the work: it walks the recruit's companions with SDevour and casts HDevouring,
// whose varying part takes its size from Amount. State gathered by one cast lives in the visitor's
// two sums, which start at zero.
class SDevouring : public SDevouringBase {
public:
    using SDevouringBase::SDevouringBase;
    int GetNumber() const override { return 802; }
    std::string GetName() const override { return "Devouring"; }
};

// ------------------------------------------------------------ Dissention

// Every comrade of the target takes its fighting damage.
class SDissention : public TDamagesGroupsSkip<-1, 0, SGrHost, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TDamagesGroupsSkip::TDamagesGroupsSkip;
    int GetNumber() const override { return 803; }
    std::string GetName() const override { return "Dissention"; }
    void Execute() override {
        TDamagesGroupsSkip::Execute();
        QVCreature* creature = GetCreature();
        if (!creature) return;
        // The damage depends on the target, so it is read at casting and stored as the charge
        // before DamageHostGroup uses it. A target with weapon damage 4 makes the charge 4;
        // without a target the method has already returned and nobody is hurt.
        SetCharge(creature->GetWeaponDamage());
        DamageHostGroup();
    }
};

// ------------------------------------------------------------ Eat And Run

using SEatAndRunBase = TCheckReq<
    TCheckIsFriendly<1>,
    TCheckReq<TCheckAtLeastN<2, 1>, TDines<SOtherMostDamaged, ESpell<QVCreatureSpell, 2, 1>>, 1, 4>,
    1, 4>;

// Eats the most wounded comrade, then the group marches off.
class SEatAndRun : public SEatAndRunBase {
public:
    using SEatAndRunBase::SEatAndRunBase;
    int GetNumber() const override { return 804; }
    std::string GetName() const override { return "Eat And Run"; }
    int GetDineSound() override { return 20; }
    void Execute() override {
        SEatAndRunBase::Execute();
        SSpellHold hold(this);
        // No meal, no march: when Dine reports failure the group stays where it is.
        if (!Dine(0)) return;
        QVCreature* creature = GetCreature();
        // The group is looked up after the meal, so the march is given to the group as the meal
        // left it.
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        // The march is card 5, made for this spell's owner and cast on the whole group, not just
        // on the eater.
        if (CSpell* march = MakeCardSpell(5, GetOwner()))
            CastSpellOnGroupObject(march, group, this, 0);
    }
};

// ------------------------------------------------------------ Fiend

// The fiend's template, its melee and hit points times the mana paid.
struct SFiendDefn_ {
    void operator()(CSpell* spell, MonsterTemplate& record) const {
        // The multiplier is the whole cost of the spell passed in, so that spell must already
        // carry its price. At a total of 4, a template with melee 2 and 3 hit points becomes 8 and
        // 12; a total of 0 would leave both at 0.
        const int total = spell->GetOwnCost().Total();
        // Scales the record in place, so a second pass over the same record would multiply again.
        // The other stats are left as the template has them.
        record.stats.melee *= total;
        record.stats.maxHitPoints *= total;
    }
};

using HFiend =
    THelper<4292, 0,
            TMonsterDefn<SFiendDefn_,
                         TAddOneSpell<TMakeSpell<371, 12>,
                                      TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>>;

using SFiendBase =
    TRevolveCost<1, 10, TRecastSquareSummoning<4292, 11, 1, THasSeed<ESpell<CSpell, 1, 128>>>>;

// The card does not build the monster itself: it recasts as helper 4292, HFiend, which creates the
// group and applies SFiendDefn_. That number must therefore stay in step with HFiend's own and
// with its registration.
class SFiend : public SFiendBase {
public:
    using SFiendBase::SFiendBase;
    int GetNumber() const override { return 805; }
    std::string GetName() const override { return "Fiend"; }
};

// ------------------------------------------------------------ Implosion

using SImplosionBase =
    TCheckReq<TCheckIsFriendly<1>, ESpell<CInfectiousCreatureSpell, 4, 12>, 1, 4>;

// Before the next combat the group leaves the game, and every creature on
// the squares around it takes twice the group's living count.
class SImplosion : public SImplosionBase {
public:
    using SImplosionBase::SImplosionBase;
    int GetNumber() const override { return 806; }
    std::string GetName() const override { return "Implosion"; }
    // A copy handed to another member of the group has to be an SImplosion again, or it would lack
    // the OnPreCombatPhase below.
    FROSTVALE_NEW_INSTANCE(SImplosion)
    int OnPreCombatPhase() override {
        SImplosionBase::OnPreCombatPhase();
        // The spell sits on creatures across the group, but the implosion must happen once. Copies
        // that are not the sole carrier stop here.
        if (!UpdateSoleCarrier()) return 5;
        SSpellHold hold(this);
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return 5;
        // Counted before KickAll empties the group; afterwards the count would no longer give its
        // size. Three living members make 6 damage for every creature hit.
        const int damage = 2 * group->CountLiving();
        BoardScreen().PlaySoundById(38);
        // The spell is dispelled before its group goes, yet this is still passed to KickAll and
        // Ding below; the hold taken above spans all of that.
        Dispel(this, square);
        group->KickAll(nullptr, this, 4, nullptr);
        // The block is centred on the square fetched earlier, so it does not depend on the group
        // still being there.
        SquareList block = SelectTargets(10, square, 0, nullptr, nullptr);
        for (QVNode<CSquare>* n = block.get(); n; n = n->Next()) {
            CSquare* at = n->Value();
            CGroup* hit = at ? at->GetGroup() : nullptr;
            // Empty squares are passed over, and so is the imploding group itself, should the
            // block include its own square. Nothing in the loop looks at ownership, so the
            // caster's other groups are hit too.
            if (!hit || hit == group) continue;
            for (QVCreature* c : hit->Walk()) c->Ding(nullptr, this, damage, 12);
        }
        return 5;
    }
};

// ------------------------------------------------------------ Salted Wounds

using SSaltedWoundsBase =
    TCastOnMinion<SIsDamaged, TMakeSpell<4256, 0>, ESpell<CInfectiousCreatureSpell, 2, 12>>;

// A wounded creature's maximum falls by its wounds.
class SSaltedWounds : public SSaltedWoundsBase {
public:
    using SSaltedWoundsBase::SSaltedWoundsBase;
    int GetNumber() const override { return 807; }
    std::string GetName() const override { return "Salted Wounds"; }
    FROSTVALE_NEW_INSTANCE(SSaltedWounds)
    void AfterCast(QVCreature* creature, CSpell* helper) override {
        // The charge is the wounds with their sign turned: a creature at 6 of 10 hit points has 4
        // wounds and gives its helper -4. The helper may be null, in which case nothing is set.
        if (helper && creature) helper->SetCharge(-creature->GetWounds());
    }
};

// ------------------------------------------------------------ Scars of Kolekh

using SScarsOfKolekhBase = TCheckIf<
    1, TCheckIsFriendly<1>,
    TAlterFixed<1, -1, TAlterFixed<2, -1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>>, 1,
    4>;

// -1 melee and missile; when the cursed group dies out to a killer, the
// scars pass to the killing group.
class SScarsOfKolekh : public SScarsOfKolekhBase {
public:
    using SScarsOfKolekhBase::SScarsOfKolekhBase;
    int GetNumber() const override { return 808; }
    std::string GetName() const override { return "Scars of Kolekh"; }
    FROSTVALE_NEW_INSTANCE(SScarsOfKolekh)
    void OnDies(QVCreature* killer) override {
        SScarsOfKolekhBase::OnDies(killer);
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        // Only the last death passes the scars on, so the dying creature must already be out of
        // the living count. A death without a killer ends them here.
        if (!killer || !group || group->CountLiving() > 0) return;
        CGroup* enemy = group->GetOpponent();
        // The receiver is the opposing group as a whole; the killer is tested only for being
        // there. If that group has no living member or no square, the scars go nowhere.
        CSquare* square = enemy && enemy->CountLiving() > 0 ? enemy->GetSquare() : nullptr;
        if (!square) return;
        SSpellHold hold(this);
        ShowTargetEffect(this, square);
        // A fresh spell is made rather than this one moved, and it belongs to the controller of
        // the group that receives it.
        auto* passed = new SScarsOfKolekh(enemy->GetController());
        // Must come before the cast: the base's target check is meant for a card being played, and
        // this cast was aimed by no player.
        passed->SetRequirementOn(false);
        CastSpellOnGroupObject(passed, enemy, this, 0);
    }
};

// ------------------------------------------------------------ Soul Eater

using SSoulEaterBase =
    TAlterVary<32,
               TAlterFixed<1, 1,
                           TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                                TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>, 1, 4>>>>;

// Starves by one hit point a turn, and feeds on the damage it deals.
class SSoulEater : public SSoulEaterBase {
public:
    using SSoulEaterBase::SSoulEaterBase;
    int GetNumber() const override { return 809; }
    std::string GetName() const override { return "Soul Eater"; }
    std::string ArtName() override { return "souleater"; }
    void OnCommencePhase() override {
        SSoulEaterBase::OnCommencePhase();
        if (QVCreature* creature = GetCreature()) creature->Ding(nullptr, this, 1, 12);
        // The varying part drops along with the hit point just lost, and it drops even when there
        // is no creature to hurt.
        AddVary(-1);
    }
    void OnDealDamage(QVCreature* victim, int amount) override {
        SSoulEaterBase::OnDealDamage(victim, amount);
        // The varying part grows before the heal, so the healing meets the raised value. A hit for
        // 3 adds 3 and heals 3, making up for three turns of hunger.
        AddVary(amount);
        if (QVCreature* creature = GetCreature()) HealCreature(creature, amount);
    }
};

// ------------------------------------------------------------ Winged Monkeys

// On every monkey: after a battle the monkeys carry the enemy group to a
// free neighbour of its square and leave the game.
class HWingedMonkeys
    : public THelper<4291, 0, TGetEnemy<29, ESpell<CInfectiousCreatureSpell, 3, 8>>> {
public:
    using THelper::THelper;
    FROSTVALE_NEW_INSTANCE(HWingedMonkeys)
    int TestEnemy(CGroup* own, CGroup* enemy, CSquare* square) override {
        // Each monkey carries this helper, so the test can come up more than once for a battle.
        // After one call has sent the monkeys away, their living count of 0 stops the rest.
        if (!own || !enemy || !square || own->CountLiving() == 0 || enemy->CountLiving() == 0)
            return 5;
        ChoiceFilter filter;
        filter.Init(GetOwner());
        CSquare* to = SelectAndPickOne(4, square, 3, &filter, true);
        // With no square to be had, both groups stay as they are and the monkeys are not spent.
        if (!to) return 5;
        SSpellHold hold(this);
        // The enemy is moved first and the monkeys leave after it, so they are given up only once
        // the carrying has been done.
        BoardHop::HopGroupAcrossForSpell(enemy, to, this, 0);
        own->KickAll(nullptr, this, 4, nullptr);
        return 5;
    }
};

using SWingedMonkeysBase = TAddOneSpell<
    TMakeSpell<4291, 0>,
    TAddOneSpell<TMakeSpell<371, 12>,
                 TAddOneSpell<TMakeSpell<4266, 0>,
                              TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>>>;

// The base creates the monkeys and adds helper 4291 to them; the battle behaviour lives in
// HWingedMonkeys, not in this card.
class SWingedMonkeys : public SWingedMonkeysBase {
public:
    using SWingedMonkeysBase::SWingedMonkeysBase;
    int GetNumber() const override { return 810; }
    std::string GetName() const override { return "Winged Monkeys"; }
};

// Ties each number to the class that is built for it. A number here must equal the one its class
// reports.
void RegisterFrostvaleAbominationCards() {
    RegisterCard(801, &CardFactory<SCarbuncle>);
    RegisterCard(802, &CardFactory<SDevouring>);
    RegisterCard(803, &CardFactory<SDissention>);
    RegisterCard(804, &CardFactory<SEatAndRun>);
    RegisterCard(805, &CardFactory<SFiend>);
    RegisterCard(806, &CardFactory<SImplosion>);
    RegisterCard(807, &CardFactory<SSaltedWounds>);
    RegisterCard(808, &CardFactory<SScarsOfKolekh>);
    RegisterCard(809, &CardFactory<SSoulEater>);
    RegisterCard(810, &CardFactory<SWingedMonkeys>);
    // Helpers 4292 and 4291 are named by number in the layers above, so they must be registered
    // for making, not just for restoring.
    RegisterHelper(4292, &CardFactory<HFiend>);
    RegisterHelper(4291, &CardFactory<HWingedMonkeys>);
    // HDevouring is named by type in its card's base, so its number is needed only when a saved
    // game is brought back.
    RegisterRestoreOnly(4290, &CardFactory<HDevouring>);
    RegisterRestoreOnly(4265, &CardFactory<HOneInPlay>);
}
