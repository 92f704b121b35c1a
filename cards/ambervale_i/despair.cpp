// The Despair house: sixteen cards, the Banshee's wail, the trainee and
// group helpers of Changelings and Bleak Isle, Disorient's helper and the
// Whipping Boy's helper.
#include "cards/ambervale_i/despair.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/revised_bases.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_players.h"
#include "model/victim_choice.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Albatross

// Every other creature of the host's group takes 1 at each commence phase.
class SAlbatross : public TDamagesGroupsSkip<1, 0, SGrHost, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TDamagesGroupsSkip::TDamagesGroupsSkip;
    // The base phase runs first, then DamageHostGroup looks up the host's group and the group it
    // fights. The first amount, 1, goes to the host's own group, with SGrHost sparing the host;
    // the second is 0, so an opposing group is passed along but takes nothing. Without a creature
    // or a group, HostGroups gives false and nothing is damaged.
    void OnCommencePhase() override {
        TDamagesGroupsSkip::OnCommencePhase();
        DamageHostGroup();
    }
    int GetNumber() const override { return 37; }
    std::string GetName() const override { return "Albatross"; }
};

// ------------------------------------------------------------ Banshee

// At the start of each battle the Banshee's wail kills a shared-random
// swordsman, archer or monster of the enemy.
class HBanshee : public THelper<4143, 0, ESpell<QVCreatureSpell, 3, 2>> {
public:
    using THelper::THelper;
    // The victim is chosen before anything is heard or killed, so a battle with no fitting enemy
    // passes without the sound. The answer is 5 whether or not something died. The hold is taken
    // before the kill, so it covers whatever the death sets off until the block ends.
    int OnBeginCombat() override {
        QVCreature* banshee = GetCreature();
        if (QVCreature* victim = ChooseCreatureTarget(banshee, 4095, 0x7000)) {
            SSpellHold hold(this);
            BoardScreen().PlaySoundById(22);
            KillCreatureBySpell(this, victim, banshee, nullptr, nullptr);
        }
        return 5;
    }
    HBanshee* NewInstance() const override { return new HBanshee(GetOwner()); }
};

// The two layers split the card: TCreateMonsterGroup makes the group and TAddOneSpell adds helper
// 4143, which carries the wail. That number is repeated in HBanshee and in the registration below,
// so all three must change together.
class SBanshee : public TAddOneSpell<TMakeSpell<4143, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 71; }
    std::string GetName() const override { return "Banshee"; }
};

// ------------------------------------------------------------ Bleak Isle

// The trainee swims and is a level lower.
using HBleakTrainee =
    THelper<4273, 0,
            TTerrainWalk<2, TAlterFixed<16, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;
// The group in the structure swims.
using HBleakGroup = THelper<4272, 210, TTerrainWalk<2, ESpell<CInfectiousCreatureSpell, 3, 4>>>;

// PBleakIsleCard does the work; the class itself adds only identity. Card number 210 is also the
// second THelper argument of HBleakGroup, as 72 is for HChangeling, so renumbering the card means
// changing it there too.
class SBleakIsle : public PBleakIsleCard {
public:
    using PBleakIsleCard::PBleakIsleCard;
    int GetNumber() const override { return 210; }
    std::string GetName() const override { return "Bleak Isle"; }
};

// ------------------------------------------------------------ Changelings

// Melee -1, missile -1 and 3 fewer maximum hit points for the trainee.
using HChangeling = THelper<
    4126, 72,
    TAlterFixed<1, -1,
                TAlterFixed<2, -1, TAlterMaxCurHp<-3, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>;

// For each recruit made at the structure, OnCreateRecruit asks MakeTraineeHelper for spell 4126,
// owned by the structure's owner, and casts it on the recruit. MayEquip is not overridden, so no
// recruit is turned away.
class SChangelings : public TEquipTrainee<4126, ESpell<CSpell, 3, 64>> {
public:
    using TEquipTrainee::TEquipTrainee;
    int GetNumber() const override { return 72; }
    std::string GetName() const override { return "Changelings"; }
};

// ------------------------------------------------------------ Disorient

using HDisorient = THelper<4271, 0, TRandomMove<4, 0, ESpell<CInfectiousCreatureSpell, 2, 12>>>;

// The bases are those of HDisorient, but the card answers to 55 instead of 4271 and adjusts the
// drawn square, which the helper takes as drawn. On a fresh cast TRandomMove draws a square,
// passes it through AdjustDestination and moves the group, all before the base Execute runs; a
// recast does not move the group again.
class SDisorient
    : public THelper<4271, 0, TRandomMove<4, 0, ESpell<CInfectiousCreatureSpell, 2, 12>>> {
public:
    explicit SDisorient(CPlayer* owner) : THelper(owner) { SetEnchantFlag(true); }
    // A drawn square that is the planned move's destination becomes the
    // square the move starts from.
    CSquare* AdjustDestination(CSquare* square, CGroup* group) override {
        CGroupMove* move = group ? group->GetMove() : nullptr;
        // For a group planning to go from A to B, drawing B gives A, while drawing C gives C. With
        // no planned move, or a move without a source, the drawn square stands, so a null is
        // returned only if a null came in.
        if (move && square && square == move->GetDestination() && move->GetSource())
            return move->GetSource();
        return square;
    }
    SDisorient* NewInstance() const override { return new SDisorient(GetOwner()); }
    int GetNumber() const override { return 55; }
    std::string GetName() const override { return "Disorient"; }
};

// ------------------------------------------------------------ Fear and Forsaken

class SFear
    : public TFiniteCantMove<TCheckInStructure<0, 1>, 2, ESpell<CInfectiousCreatureSpell, 4, 12>> {
public:
    using TFiniteCantMove::TFiniteCantMove;
    // Copies the turns left as well as the owner. A copy taken with 1 turn left also ends after 1,
    // where a bare new SFear would start again from its constructor's count.
    SFear* NewInstance() const override {
        auto* fresh = new SFear(GetOwner());
        fresh->SetRemainingTurns(GetRemainingTurns());
        return fresh;
    }
    int GetNumber() const override { return 686; }
    std::string GetName() const override { return "Fear"; }
};

class SForsaken : public TFinite2<3, TCantEnterStructure<ESpell<QVCreatureSpell, 4, 1>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 132; }
    std::string GetName() const override { return "Forsaken"; }
};

// ------------------------------------------------------------ Harrowing Cry

class SHarrowingCry : public TCastOnMinion<SIsTrue, TSetNData<TMakeSpell<4111, 0>, -1>,
                                           ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    using TCastOnMinion::TCastOnMinion;
    // Every copy is a full SHarrowingCry, so its own Execute casts a 4111, with its charge set to
    // -1, on its own creature. TCastOnMinion skips that cast while a saved game is being restored;
    // otherwise loading would cast 4111 a second time.
    SHarrowingCry* NewInstance() const override { return new SHarrowingCry(GetOwner()); }
    int GetNumber() const override { return 185; }
    std::string GetName() const override { return "Harrowing Cry"; }
};

// ------------------------------------------------------------ Insurrection

class SInsurrection
    : public TEliminateNovices<TCancelNovice<TUntilEntered<ESpell<CSpell, 4, 64>>>> {
public:
    using TEliminateNovices::TEliminateNovices;
    // The layers do everything: after the base Execute, TEliminateNovices clears the novices of
    // the factory on the target square. It does so on a fresh cast alone, so a recast leaves the
    // novices there untouched.
    int GetNumber() const override { return 14; }
    std::string GetName() const override { return "Insurrection"; }
};

// ------------------------------------------------------------ Minion curses and strength

class SPantogarsCurse
    : public TCheckReq<TCheckAttacks<1, -1>,
                       TAlterFixed<1, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    // TCheckAttacks<1, -1> asks for at least one melee attack and ignores missile attacks, so this
    // -1 is never cast where there is no melee to lower.
    explicit SPantogarsCurse(CPlayer* owner) : TCheckReq(owner) { SetStackable(true); }
    int GetNumber() const override { return 297; }
    std::string GetName() const override { return "Pantogar's Curse"; }
};

class SViciousStrength
    : public TCheckReq<TCheckAttacks<1, -1>,
                       TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    // The requirement matches Pantogar's Curse though the change is +1: a creature with 0 melee
    // attacks cannot get its first one from this card.
    explicit SViciousStrength(CPlayer* owner) : TCheckReq(owner) { SetStackable(true); }
    int GetNumber() const override { return 82; }
    std::string GetName() const override { return "Vicious Strength"; }
};

class SSpectresCurse : public TChangeHpFixed<-1, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TChangeHpFixed::TChangeHpFixed;
    int GetNumber() const override { return 712; }
    std::string GetName() const override { return "Spectre's Curse"; }
};

// Stat 16 is the level, here lowered by 1. No TCheckReq wraps it, so the creature's attacks do not
// matter.
class SStupefy : public TAlterFixed<16, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 100; }
    std::string GetName() const override { return "Stupefy"; }
};

// ------------------------------------------------------------ Revenants and Trolls

class SRevenants : public TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 40; }
    std::string GetName() const override { return "Revenants"; }
};

class STrolls : public TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 60; }
    std::string GetName() const override { return "Trolls"; }
};

// ------------------------------------------------------------ Whipping Boy

class SWhippingBoy;

// On every creature of the Whipping Boy's group: hand and missile strikes
// on a mate land on the Whipping Boy instead.
class HWhippingBoy
    : public THelper<
          4107, 0,
          TTellsMother<SWhippingBoy, TSavesEnumDamage<ESpell<CInfectiousCreatureSpell, 3, 12>>>> {
public:
    using THelper::THelper;
    // OnTakeDamage relies on layer state, the mother above all: a copy without one would let every
    // strike through. The state is therefore copied from this helper, not left at its defaults.
    HWhippingBoy* NewInstance() const override {
        auto* fresh = new HWhippingBoy(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // The flags are those the same damage's ALTER_DAMAGE_TAKEN saved; card
    // damage (flags 12) is never redirected, so a redirection cannot loop.
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        CSpell* mother = GetMother();
        QVCreature* boy = mother ? mother->GetCreature() : nullptr;
        // Answering 5 leaves the damage where it is. That happens when the mother or her creature
        // is gone, and when this helper sits on the Whipping Boy himself, who would otherwise
        // redirect strikes to himself.
        if (!boy || boy == GetCreature()) return 5;
        // Bits 1 and 2 mark the strikes. Flags of 1 give 1 & 3 = 1 and go on to the redirection;
        // flags of 12 give 12 & 3 = 0 and stop here.
        if ((savedDamageFlags & 3) == 0) return 5;
        SSpellHold hold(this);
        // The full amount goes to the Whipping Boy with the original attacker kept: a strike of 3
        // on a mate becomes 3 on him, and answering 4 spares the mate.
        boy->Ding(attacker, this, amount, 12);
        return 4;
    }
};

// The mother of the pair: her creature is the one HWhippingBoy redirects to. Each class names the
// other in its bases, which is why SWhippingBoy is declared ahead of the helper.
class SWhippingBoy
    : public TGroupMother<HWhippingBoy,
                          TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 121; }
    std::string GetName() const override { return "Whipping Boy"; }
};

// ------------------------------------------------------------ registration

namespace {} // namespace

// Each number must equal the GetNumber of its card or the first THelper argument of its helper,
// since the two are written separately.
void RegisterDespairCards() {
    RegisterCard(37, &CardFactory<SAlbatross>);
    RegisterCard(71, &CardFactory<SBanshee>);
    RegisterCard(210, &CardFactory<SBleakIsle>);
    RegisterCard(72, &CardFactory<SChangelings>);
    // SDisorient goes in under 55 although its THelper base says 4271; that number belongs to
    // HDisorient below.
    RegisterCard(55, &CardFactory<SDisorient>);
    RegisterCard(686, &CardFactory<SFear>);
    RegisterCard(132, &CardFactory<SForsaken>);
    RegisterCard(185, &CardFactory<SHarrowingCry>);
    RegisterCard(14, &CardFactory<SInsurrection>);
    RegisterCard(297, &CardFactory<SPantogarsCurse>);
    RegisterCard(40, &CardFactory<SRevenants>);
    RegisterCard(712, &CardFactory<SSpectresCurse>);
    RegisterCard(100, &CardFactory<SStupefy>);
    RegisterCard(60, &CardFactory<STrolls>);
    RegisterCard(82, &CardFactory<SViciousStrength>);
    RegisterCard(121, &CardFactory<SWhippingBoy>);
    RegisterHelper(4143, &CardFactory<HBanshee>);
    RegisterHelper(4273, &CardFactory<HBleakTrainee>);
    RegisterHelper(4272, &CardFactory<HBleakGroup>);
    RegisterHelper(4126, &CardFactory<HChangeling>);
    RegisterHelper(4271, &CardFactory<HDisorient>);
    // Made by its card alone; a saved game makes it back.
    RegisterRestoreOnly(4107, &CardFactory<HWhippingBoy>);
}
