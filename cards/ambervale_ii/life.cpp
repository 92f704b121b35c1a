// The Life house: sixteen cards and the helpers of Faerie Circle, Fountain
// of Youth, Prismatic Serpent and Sylph.
#include "cards/ambervale_ii/life.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "model/creature.h"
#include "spells/combat_layers.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Allies

class SAllies : public TAddNovices<2, 8, ESpell<CSpell, 2, 64>> {
public:
    using TAddNovices::TAddNovices;
    int GetNumber() const override { return 681; }
    std::string GetName() const override { return "Allies"; }
};

// ------------------------------------------------------------ Caravan

class SCaravan : public TTerrainWalk<1, ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TTerrainWalk::TTerrainWalk;
    // The cards in this file built on CInfectiousCreatureSpell each override this, so that the new
    // spell has the card's own type and with it all the card's layers. Only the owner is passed
    // on; state held in the old spell isn't copied here.
    SCaravan* NewInstance() const override { return new SCaravan(GetOwner()); }
    int GetNumber() const override { return 199; }
    std::string GetName() const override { return "Caravan"; }
};

// ------------------------------------------------------------ Cleansing Light

class SCleansingLight : public TDispel<15, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    using TDispel::TDispel;
    SCleansingLight* NewInstance() const override { return new SCleansingLight(GetOwner()); }
    int GetNumber() const override { return 148; }
    std::string GetName() const override { return "Cleansing Light"; }
};

// ------------------------------------------------------------ Faerie Circle

// Fully healed and a level higher, from the circle.
using HFaerieBlessing =
    THelper<4124, 220, TFullyHeal<TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>>;

// The countdown starts at 1, so a take is tried at the next commence phase and at each one after
// it until a group is taken. A take rolls 2 to 6: on a roll of 3, the third phase after it tries
// the drop. AfterHopOn then casts helper 4124 on the living creatures, and TGroupHasSpell<4124, 0>
// refuses a group in which even one creature, dead or alive, carries it. The number must stay the
// same in the helper, the policy, the cast and the registration.
class SFaerieCircle
    : public THasHelper<
          4124, TCheckReq<TCheckTerrain<1, 1>,
                          TVariadBoardHop<2, 6, TGroupHasSpell<4124, 0>, ESpell<CSpell, 3, 16>>>> {
public:
    using THasHelper::THasHelper;
    // The group comes back blessed, and so is not taken again.
    void AfterHopOn(CGroup* group) override {
        // The inherited step goes first, so the layers below have dealt with the dropped group
        // before a helper is cast on it.
        THasHelper::AfterHopOn(group);
        LifeLayers::CastHelperOnEach(this, group, 4124);
    }
    int GetNumber() const override { return 220; }
    std::string GetName() const override { return "Faerie Circle"; }
};

// ------------------------------------------------------------ Faerie Fire

class SFaerieFire
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TAlterFixed<2, 2, TAlterRoot<TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 4>>>>> {
public:
    using TCheckReq::TCheckReq;
    SFaerieFire* NewInstance() const override { return new SFaerieFire(GetOwner()); }
    int GetNumber() const override { return 30; }
    std::string GetName() const override { return "Faerie Fire"; }
};

// ------------------------------------------------------------ Faerie Knight

class SFaerieKnight
    : public TAlterMaxCurHp<
          4, TAlterRoot<TTakeNoDamageIf<TIsAnd<TMinionHouse<4095, 12288>, TIsEnchanted<0>>,
                                        ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterMaxCurHp::TAlterMaxCurHp;
    // Both tests in TIsAnd must pass for TTakeNoDamageIf to apply. HSylphWard spells out the same
    // condition again, so changing it here leaves the Sylph's protection as it was.
    int GetNumber() const override { return 708; }
    std::string GetName() const override { return "Faerie Knight"; }
};

// ------------------------------------------------------------ Flight

class SFlight : public TTerrainWalk<32, ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TTerrainWalk::TTerrainWalk;
    SFlight* NewInstance() const override { return new SFlight(GetOwner()); }
    int GetNumber() const override { return 371; }
    std::string GetName() const override { return "Flight"; }
};

// ------------------------------------------------------------ Fountain of Youth

// A level lower, once per creature, from the fountain.
using HYouth = THelper<4137, 175, TAlterFixed<16, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>;

// A group entering the square sets off ApplyToGroup, and TIterGroupOnEnter doesn't test whose
// group it is. SCreatureHeal heals fully, then EachCreature passes the creature to CastOnMinion,
// where SCastOnce guards against a second helper 4137. Without that guard each return to the
// fountain could take off another level. The heal has no such limit and comes with each entry.
class SFountainOfYouth
    : public THasHelper<4137,
                        TCastsOnMinion<SIsTrue, SCastOnce, TMakeSpell<4137, 0>,
                                       TIterGroupOnEnter<SCreatureHeal, ESpell<CSpell, 3, 16>>>> {
public:
    using THasHelper::THasHelper;
    // After the full heal, the creature is made younger once.
    void EachCreature(QVCreature* creature) override { CastOnMinion(creature); }
    int GetNumber() const override { return 175; }
    std::string GetName() const override { return "Fountain of Youth"; }
};

// ------------------------------------------------------------ Healing Hands

class SHealingHands : public TPeriodic<1, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TPeriodic::TPeriodic;
    // Every turn each creature of the group heals up to 1.
    void OnPeriod() override {
        // The creature's group is looked up at each period, so the healing follows the creature
        // into a new group. With no creature, HealGroupBy gets null and heals nothing.
        QVCreature* creature = GetCreature();
        LifeLayers::HealGroupBy(creature ? creature->GetGroup() : nullptr, 1);
    }
    int GetNumber() const override { return 13; }
    std::string GetName() const override { return "Healing Hands"; }
};

// ------------------------------------------------------------ Lienna's Sigil

class SLiennasSigil
    : public TWithdrawAgainst<TMinionHouse<4095, 16384>, ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TWithdrawAgainst::TWithdrawAgainst;
    // One creature passing TMinionHouse<4095, 16384> is enough: TestEnemy answers 4 and the spell
    // withdraws, otherwise 5 and it doesn't. Dead creatures still in the enemy's chain count too,
    // as the test walks AllCreatures. A null or empty enemy gives 5.
    SLiennasSigil* NewInstance() const override { return new SLiennasSigil(GetOwner()); }
    int GetNumber() const override { return 159; }
    std::string GetName() const override { return "Lienna's Sigil"; }
};

// ------------------------------------------------------------ Oasis

class SOasis : public THasHelper<4118, TPaveArea<4, 4, TChangeHpFixed<1, ESpell<CSpell, 3, 64>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 26; }
    std::string GetName() const override { return "Oasis"; }
};

// ------------------------------------------------------------ Pacifism

class SPacifism
    : public TTrophyArt<TAlterFixed<
          1, -1000,
          TAlterFixed<2, -1000,
                      TAlterFixed<4, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using TTrophyArt::TTrophyArt;
    std::string ArtName() override { return PacifismArt(); }
    static const std::string& PacifismArt() {
        // Allocated on the first call and never deleted, so the reference handed out stays valid
        // even while static objects are being destroyed at exit. A plain static string could be
        // gone by then.
        static const std::string* const name = new std::string("flower");
        return *name;
    }
    // The -1000 on fields 1, 2 and 4 outweighs the bonuses in this file: Redeemer's Sword adds at
    // most 2 + 2 to field 1, which still leaves -996.
    int GetNumber() const override { return 713; }
    std::string GetName() const override { return "Pacifism"; }
};

// ------------------------------------------------------------ Prismatic Serpent

using HPrismaticScales = THelper<4268, 0,
                                 TSquander<TCmpAnd<TCmpHouse<1152>, TCmpTT<3>>,
                                           TAlterIf<1, 4, TVictimMinionHouse<1152, 16384>,
                                                    TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>,
                                           5, 4>>;

// The +4 belongs to helper 4268, which TAddOneSpell adds, and not to the card's own spell. In the
// helper TCmpHouse<1152> accepts house bits 1024 and 128: a spell of bit 128 gives 128 & 1152 =
// 128 and passes, one of bit 64 gives 0 and fails. A spell whose own cost has no house is judged
// by its catalogue cost.
class SPrismaticSerpent
    : public TAddOneSpell<TMakeSpell<4268, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 223; }
    std::string GetName() const override { return "Prismatic Serpent"; }
};

// ------------------------------------------------------------ Pyx

class SPyx : public TIterGroup<SCreatureHeal, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    using TIterGroup::TIterGroup;
    SPyx* NewInstance() const override { return new SPyx(GetOwner()); }
    int GetNumber() const override { return 330; }
    std::string GetName() const override { return "Pyx"; }
};

// ------------------------------------------------------------ Redeemer's Sword

class SRedeemersSword
    : public TSquander<
          TCmpAnd<TCmpHouse<1152>, TCmpTT<3>>,
          TAlterFixed<1, 2,
                      TAlterIf<1, 2, TVictimMinionHouse<1152, 16384>,
                               TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                                    TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>>>,
          5, 4> {
public:
    using TSquander::TSquander;
    std::string ArtName() override { return RedeemerArt(); }
    static const std::string& RedeemerArt() {
        static const std::string* const name = new std::string("redeemer");
        return *name;
    }
    // Field 1 gets 2 in any case and 2 more when the victim passes TVictimMinionHouse<1152,
    // 16384>: a base of 3 becomes 5, or 7 against such a victim. The comparison given to TSquander
    // is the one in HPrismaticScales, so the two react to the same spells.
    int GetNumber() const override { return 213; }
    std::string GetName() const override { return "Redeemer's Sword"; }
};

// ------------------------------------------------------------ Sylph

using HSylphWard = THelper<4148, 0,
                           TTakeNoDamageIf<TIsAnd<TMinionHouse<4095, 12288>, TIsEnchanted<0>>,
                                           ESpell<QVCreatureSpell, 3, 2>>>;

// Two nested TAddOneSpell layers add two spells, 4097 and the ward 4148. The ward's class mask
// 12288 is 4096 + 8192, so either class bit will do.
class SSylph : public TAddOneSpell<
                   TMakeSpell<4148, 0>,
                   TAddOneSpell<TMakeSpell<4097, 0>,
                                TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 276; }
    std::string GetName() const override { return "Sylph"; }
};

// ------------------------------------------------------------ art names

const std::string& PacifismArtName() {
    // The card classes are defined only in this source file, so other code gets the string through
    // this function. ArtName copies from the same object, so the two can't drift apart.
    return SPacifism::PacifismArt();
}
const std::string& RedeemersSwordArtName() {
    return SRedeemersSword::RedeemerArt();
}

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterLifeCards() {
    RegisterCard(681, &CardFactory<SAllies>);
    RegisterCard(199, &CardFactory<SCaravan>);
    RegisterCard(148, &CardFactory<SCleansingLight>);
    RegisterCard(220, &CardFactory<SFaerieCircle>);
    RegisterCard(30, &CardFactory<SFaerieFire>);
    RegisterCard(708, &CardFactory<SFaerieKnight>);
    RegisterCard(371, &CardFactory<SFlight>);
    RegisterCard(175, &CardFactory<SFountainOfYouth>);
    RegisterCard(13, &CardFactory<SHealingHands>);
    RegisterCard(159, &CardFactory<SLiennasSigil>);
    RegisterCard(26, &CardFactory<SOasis>);
    RegisterCard(713, &CardFactory<SPacifism>);
    RegisterCard(223, &CardFactory<SPrismaticSerpent>);
    RegisterCard(330, &CardFactory<SPyx>);
    RegisterCard(213, &CardFactory<SRedeemersSword>);
    RegisterCard(276, &CardFactory<SSylph>);
    // Cards refer to helpers by bare number, as TMakeSpell<4137, 0> does, and the compiler can't
    // check that such a number is registered. CastHelperOnEach skips a creature without a message
    // when MakeHelperSpell returns null.
    RegisterHelper(4124, &CardFactory<HFaerieBlessing>);
    RegisterHelper(4137, &CardFactory<HYouth>);
    RegisterHelper(4268, &CardFactory<HPrismaticScales>);
    RegisterHelper(4148, &CardFactory<HSylphWard>);
}
