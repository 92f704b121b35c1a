// The War house: sixteen cards, the Brimstone Dragon's fire and the
// Warlord's leadership.
#include "cards/ambervale_ii/war.h"

#include <algorithm>
#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/leadership.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "model/creature.h"
#include "model/rules_draws.h"
#include "model/rules_players.h"
#include "spells/combat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Amok

// A random move, then a forced march, cast on the same group.
class SAmok : public TRecast<
                  4271, SCopyGroup, TZoomDup<0, 1>,
                  TRecast<5, SCopyGroup, TZoomDup<0, 1>, ESpell<CInfectiousCreatureSpell, 2, 4>>> {
public:
    // The inner TRecast names 5, the number of Forced March, and the outer one names 4271 for the
    // random move. Amok therefore follows any change made to Forced March. The infectious mark is
    // set here so that copies from NewInstance have it too.
    explicit SAmok(CPlayer* owner) : TRecast(owner) { SetInfectious(true); }
    SAmok* NewInstance() const override { return new SAmok(GetOwner()); }
    int GetNumber() const override { return 56; }
    std::string GetName() const override { return "Amok"; }
};

// ------------------------------------------------------------ Berserker Blade

class SBerserkerBlade
    : public TCountStruckBy<
          TAlterVary<1, TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                             TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using TCountStruckBy::TCountStruckBy;
    // The string is made on the first call and never deleted, so it stays valid even while the
    // program shuts down. Callers get their own copy.
    std::string ArtName() override {
        static const std::string* const name = new std::string("berserker");
        return *name;
    }
    // Melee follows the strikes of this combat: 0 at its start and end.
    void OnStruckCountChanged(int count) override { SetVary(count); }
    int GetNumber() const override { return 222; }
    std::string GetName() const override { return "Berserker Blade"; }
};

// ------------------------------------------------------------ Berserkers

using BerserkDatum = TSingleDatum<unsigned int, ESpell<CInfectiousCreatureSpell, 3, 4>>;

// The group's deaths in this battle, at most 3.
struct SAddBerserk_ {
    // The cast works only if BerserkDatum names the same ESpell arguments as the base of
    // SBerserkers; otherwise it gives null and no bonus is added. The limit is applied while the
    // count is still unsigned, so a huge count cannot turn negative. Two deaths add 2, five add 3.
    static void Apply(CSpell& spell, int* value) {
        if (auto* datum = dynamic_cast<BerserkDatum*>(&spell))
            *value += static_cast<int>(std::min(datum->Get(), 3u));
    }
};

// The counting layer holds the number of deaths and SAddBerserk_ turns it into a bonus whenever
// the stat is worked out. The bonus itself is not stored in this class.
class SBerserkers
    : public TAlterCalc<1, SAddBerserk_,
                        TAlterRoot<TCountDiesInCombat<ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using TAlterCalc::TAlterCalc;
    // Since the bonus is computed from the count on demand, the creature has to be told that its
    // stats are out of date. The new count is not needed here, as Apply reads it from the datum.
    void OnDatumChanged(unsigned int) override {
        if (QVCreature* creature = GetCreature()) creature->NotifyStatsChanged();
    }
    SBerserkers* NewInstance() const override { return new SBerserkers(GetOwner()); }
    int GetNumber() const override { return 52; }
    std::string GetName() const override { return "Berserkers"; }
};

// ------------------------------------------------------------ Brimstone Dragon

// Flies, and throws a Fireball at the group it fights at each combat.
using HBrimstoneFire =
    THelper<4139, 0,
            TTerrainWalk<32, TCastOnBeginCombat<SIsTrue, SCastAlways, TMakeGroupSpell<76, 0>,
                                                ESpell<QVCreatureSpell, 3, 2>>>>;

// The fire is reached through a chain of numbers: this card adds spell 4139, which is
// HBrimstoneFire, and that helper makes spell 76, the Fireball, when a combat begins. The outer
// check needs only one of its two terrain conditions to hold.
class SBrimstoneDragon
    : public TCheckReq<TCheckOr<TCheckTerrain<3, 1>, TCheckTerrain<5, 1>>,
                       TAddOneSpell<TMakeSpell<4139, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 327; }
    std::string GetName() const override { return "Brimstone Dragon"; }
};

// ------------------------------------------------------------ Dragon's Teeth

class SDragonsTeeth
    : public TCheckReq<TCheckIsFriendly<1>, TAddRecruit<0, 4096, ESpell<CSpell, 2, 64>>> {
public:
    using TCheckReq::TCheckReq;
    // Up to two swordsmen of shared-random houses; the first pass that makes
    // none ends it. A recast makes none.
    void Execute() override {
        // This test comes before any recruit is made, so a recast also takes no random house from
        // the shared draws. Execute does not call the base version, so the recruits below are the
        // only ones it makes.
        if (!IsFreshCast(GetCastMode())) return;
        // The square is looked up once and serves both passes, so the two recruits are asked for
        // at the same place. If the first pass fails the card makes none, if the second fails it
        // makes one.
        CSquare* square = RecruitLayers::RecruitSquare(this);
        for (int pass = 0; pass < 2; ++pass)
            if (!MakeRandomRecruitAt(square, 0, 4096, 0, 50)) break;
    }
    int GetNumber() const override { return 116; }
    std::string GetName() const override { return "Dragon's Teeth"; }
};

// ------------------------------------------------------------ Fireball

class SFireball : public TTouchCurHpFixed<-5, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    using TTouchCurHpFixed::TTouchCurHpFixed;
    SFireball* NewInstance() const override { return new SFireball(GetOwner()); }
    // HBrimstoneFire makes its spell by this number, so a change to this class also changes the
    // dragon's fire.
    int GetNumber() const override { return 76; }
    std::string GetName() const override { return "Fireball"; }
};

// ------------------------------------------------------------ Flaming Sword

class SFlamingSword
    : public TAlterFixed<1, 2,
                         TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                              TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    explicit SFlamingSword(CPlayer* owner) : TAlterFixed(owner) { SetOutcomeSound(1, 1, 29); }
    // Kept the same way as the name in Berserker Blade: one string, made at the first call and
    // never destroyed.
    std::string ArtName() override {
        static const std::string* const name = new std::string("flaming");
        return *name;
    }
    int GetNumber() const override { return 94; }
    std::string GetName() const override { return "Flaming Sword"; }
};

// ------------------------------------------------------------ Forced March

class SForcedMarch
    : public TFinite2<2, TMoveTwice<TThisTurnOnly<ESpell<CInfectiousCreatureSpell, 2, 4>>>> {
public:
    using TFinite2::TFinite2;
    SForcedMarch* NewInstance() const override { return new SForcedMarch(GetOwner()); }
    // Amok recasts this card by the number 5, so the number must stay the same in both places.
    int GetNumber() const override { return 5; }
    std::string GetName() const override { return "Forced March"; }
};

// ------------------------------------------------------------ Group strengths

class SLegionnaires
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TAlterFixed<1, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using TCheckReq::TCheckReq;
    // In the requirement 4095 has all twelve low bits set, one for each house, so the house does
    // not matter and 4096 alone makes the choice. Copies are built from the owner only.
    SLegionnaires* NewInstance() const override { return new SLegionnaires(GetOwner()); }
    int GetNumber() const override { return 105; }
    std::string GetName() const override { return "Legionnaires"; }
};

// Has no TCheckReq layer, so unlike Legionnaires it adds no condition on house or class to the
// group it is cast on.
class SNgozisWay : public TAlterFixed<16, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>> {
public:
    using TAlterFixed::TAlterFixed;
    SNgozisWay* NewInstance() const override { return new SNgozisWay(GetOwner()); }
    int GetNumber() const override { return 99; }
    std::string GetName() const override { return "Ngozi's Way"; }
};

// Asks for 8192 where Legionnaires asks for 4096, again with 4095 admitting each house. The
// alteration sits on a TWhileFighting layer, so this bonus is tied to a fight, while that of
// Legionnaires is not.
class SRainOfArrows
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TAlterFixed<4, 1, TAlterRoot<TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 4>>>>> {
public:
    using TCheckReq::TCheckReq;
    SRainOfArrows* NewInstance() const override { return new SRainOfArrows(GetOwner()); }
    int GetNumber() const override { return 51; }
    std::string GetName() const override { return "Rain of Arrows"; }
};

// ------------------------------------------------------------ Plains, Volcano

class SPlains : public TPave<-100, 0, ESpell<CSpell, 2, 16>> {
public:
    using TPave::TPave;
    int GetNumber() const override { return 86; }
    std::string GetName() const override { return "Plains"; }
};

// The same TPave layer as Plains with 5 in place of 0, wrapped in THasHelper with the number 4255.
// Plains needs no such helper layer.
class SVolcano : public THasHelper<4255, TPave<-100, 5, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 92; }
    std::string GetName() const override { return "Volcano"; }
};

// ------------------------------------------------------------ Skirmish

class SSkirmish
    : public TWithdrawInRound<3, TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>> {
public:
    using TWithdrawInRound::TWithdrawInRound;
    // The answer is a constant false, so the end of a Skirmish is not shown in any case.
    bool ShowsEndEffect() override { return false; }
    SSkirmish* NewInstance() const override { return new SSkirmish(GetOwner()); }
    int GetNumber() const override { return 344; }
    std::string GetName() const override { return "Skirmish"; }
};

// ------------------------------------------------------------ Veteran

class SVeteran
    : public TAlterFixed<
          1, 1, TAlterFixed<8, 1, TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    // Three changes are nested: +1 with selector 1, +1 with selector 8, and 4 through
    // TAlterMaxCurHp. They share one TAlterRoot, which has to stay innermost, beneath all the
    // alterations.
    int GetNumber() const override { return 8; }
    std::string GetName() const override { return "Veteran"; }
};

// ------------------------------------------------------------ Warlord

// +2 melee, and leads its group as Leadership does.
using HWarlord = THelper<4240, 0, TCardArt<TAlterFixed<1, 2, TAlterRoot<BLeadershipMother>>>>;

// The 4240 given to TAddVeteran is the number of HWarlord, so the recruit gets its strength and
// leadership from that helper and not from this spell. The two numbers and the helper's
// registration must agree.
class SWarlord
    : public TCheckReq<TCheckIsFriendly<1>,
                       TAddVeteran<32, 4096, 4240, ESpell<CSpell, 2, 64>, SCreaturePromote>> {
public:
    using TCheckReq::TCheckReq;
    // The inner layers handle the new recruit first and the message follows. Without the call to
    // the base version their own work on the recruit would be lost.
    void OnRecruitMade(QVCreature* recruit) override {
        TCheckReq::OnRecruitMade(recruit);
        ShowPlayerMessage(this, "Follow me!", 2, 20);
    }
    int GetNumber() const override { return 705; }
    std::string GetName() const override { return "Warlord"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number matches the GetNumber of its class. Two of these cards are also made by number from
// within this house: 5 by Amok and 76 by the Brimstone Dragon's helper.
void RegisterWarCards() {
    RegisterCard(56, &CardFactory<SAmok>);
    RegisterCard(222, &CardFactory<SBerserkerBlade>);
    RegisterCard(52, &CardFactory<SBerserkers>);
    RegisterCard(327, &CardFactory<SBrimstoneDragon>);
    RegisterCard(116, &CardFactory<SDragonsTeeth>);
    RegisterCard(76, &CardFactory<SFireball>);
    RegisterCard(94, &CardFactory<SFlamingSword>);
    RegisterCard(5, &CardFactory<SForcedMarch>);
    RegisterCard(105, &CardFactory<SLegionnaires>);
    RegisterCard(99, &CardFactory<SNgozisWay>);
    RegisterCard(86, &CardFactory<SPlains>);
    RegisterCard(51, &CardFactory<SRainOfArrows>);
    RegisterCard(344, &CardFactory<SSkirmish>);
    RegisterCard(8, &CardFactory<SVeteran>);
    RegisterCard(92, &CardFactory<SVolcano>);
    RegisterCard(705, &CardFactory<SWarlord>);
    // The two helpers are requested by number from SBrimstoneDragon and SWarlord, so they need
    // entries of their own although they are not cards.
    RegisterHelper(4139, &CardFactory<HBrimstoneFire>);
    RegisterHelper(4240, &CardFactory<HWarlord>);
}
