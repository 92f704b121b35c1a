// The houseless mana cards: the bursts, globes and town-mana families, and
// seven cards of their own.
#include "cards/ambervale_ii/houseless_mana.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// A card of one of the three families: its number and its name.
template <int Number, class Family> class TManaCard : public Family {
public:
    // The owner goes straight to the family, which does the mana work. This layer adds only a
    // number and a name, so two cards with the same family argument differ in nothing else.
    explicit TManaCard(CPlayer* owner) : Family(owner) {}
    int GetNumber() const override { return Number; }
    std::string GetName() const override { return Name(); }
    // Number is a template argument, so each instantiation reaches just one case. A new alias
    // compiles without a case of its own and then lands on the default, so add its name here
    // together with the alias.
    static const char* Name() {
        switch (Number) {
        // Card numbers don't follow the family arguments in the aliases: 338 to 341 take 1, 2, 4
        // and 8, but then 337 takes 16 and 336 takes 32. Don't derive one from the other.
        case 338:
            return "Burst of Order";
        case 339:
            return "Burst of Strife";
        case 340:
            return "Burst of Clarity";
        case 341:
            return "Burst of Mystery";
        case 337:
            return "Burst of Will";
        case 336:
            return "Burst of World";
        // This family has two cards for each argument: 287 and 677 are both TGlobe1Mana<1>, 288
        // and 673 both TGlobe1Mana<2>, and so on. They are separate types only because Number
        // differs.
        case 287:
            return "Threshold of Order";
        case 677:
            return "Sign of Order";
        case 288:
            return "Augur of Strife";
        case 673:
            return "Cauldron of Strife";
        case 290:
            return "Focus of Clarity";
        case 679:
            return "Point of Clarity";
        case 289:
            return "Balance of Mystery";
        case 674:
            return "Rite of Mystery";
        case 285:
            return "Cenotaph of Will";
        case 675:
            return "Oculus of Will";
        case 286:
            return "Aura of World";
        case 678:
            return "Source of World";
        case 280:
            return "Citadel";
        case 279:
            return "Call to Arms";
        case 281:
            return "Ring of Light";
        case 282:
            return "Necropolis";
        case 283:
            return "Will to Power";
        case 284:
            return "World Dance";
        default:
            return "";
        }
    }
};

} // namespace

using SBurstOfOrder = TManaCard<338, TGlobeBurst<1>>;
using SBurstOfStrife = TManaCard<339, TGlobeBurst<2>>;
using SBurstOfClarity = TManaCard<340, TGlobeBurst<4>>;
using SBurstOfMystery = TManaCard<341, TGlobeBurst<8>>;
using SBurstOfWill = TManaCard<337, TGlobeBurst<16>>;
using SBurstOfWorld = TManaCard<336, TGlobeBurst<32>>;

using SThresholdOfOrder = TManaCard<287, TGlobe1Mana<1>>;
using SSignOfOrder = TManaCard<677, TGlobe1Mana<1>>;
using SAugurOfStrife = TManaCard<288, TGlobe1Mana<2>>;
using SCauldronOfStrife = TManaCard<673, TGlobe1Mana<2>>;
using SFocusOfClarity = TManaCard<290, TGlobe1Mana<4>>;
using SPointOfClarity = TManaCard<679, TGlobe1Mana<4>>;
using SBalanceOfMystery = TManaCard<289, TGlobe1Mana<8>>;
using SRiteOfMystery = TManaCard<674, TGlobe1Mana<8>>;
using SCenotaphOfWill = TManaCard<285, TGlobe1Mana<16>>;
using SOculusOfWill = TManaCard<675, TGlobe1Mana<16>>;
using SAuraOfWorld = TManaCard<286, TGlobe1Mana<32>>;
using SSourceOfWorld = TManaCard<678, TGlobe1Mana<32>>;

using SCitadel = TManaCard<280, TTown2Mana<1>>;
using SCallToArms = TManaCard<279, TTown2Mana<2>>;
using SRingOfLight = TManaCard<281, TTown2Mana<4>>;
using SNecropolis = TManaCard<282, TTown2Mana<8>>;
using SWillToPower = TManaCard<283, TTown2Mana<16>>;
using SWorldDance = TManaCard<284, TTown2Mana<32>>;

// ------------------------------------------------------------ Pact of Mystery

class SPactOfMystery
    : public TNextTurnOnly<
          TMirrorOwner<TCountDies<1, TAddMana<TOneMana<0, 8>, ESpell<CSpell, 2, 128>>>>> {
public:
    using TNextTurnOnly::TNextTurnOnly;
    // The behaviour is all in the nested base. TAddMana sits innermost, just above ESpell, so a
    // call on the card can be taken up by TNextTurnOnly, TMirrorOwner and TCountDies before it
    // gets there.
    int GetNumber() const override { return 224; }
    std::string GetName() const override { return "Pact of Mystery"; }
};

// ------------------------------------------------------------ Astronomic Clock

class SAstronomicClock : public TAddMana<TOneMana<1, 16>, ESpell<CSpell, 3, 64>> {
public:
    using TAddMana::TAddMana;
    int GetNumber() const override { return 139; }
    std::string GetName() const override { return "Astronomic Clock"; }
};

// ------------------------------------------------------------ The Star Chamber

class STheStarChamber : public TAddMana<THouseMana<1, 16>, ESpell<CSpell, 3, 64>> {
public:
    using TAddMana::TAddMana;
    // Apart from number and name, this differs from Astronomic Clock in the mana policy alone:
    // THouseMana<1, 16> in place of TOneMana<1, 16>.
    int GetNumber() const override { return 145; }
    std::string GetName() const override { return "The Star Chamber"; }
};

// ------------------------------------------------------------ Dracha's Trade

class SDrachasTrade
    : public TFinite2<2, TCancelStructureManaIf<
                             12, TCheckSpell<TSpDur_leq<0>>,
                             TAddMana<THouseManaIf<3, 0, TCheckSpell<TSpDur_eq<1>>>,
                                      TAddMana<TPrimaryManaIf<3, 0, TCheckSpell<TSpDur_eq<1>>>,
                                               ESpell<CSpell, 3, 64>>>>> {
public:
    using TFinite2::TFinite2;
    // The cancellation lasts while the spell stays.
    bool ShowsEndEffect() override { return false; }
    // The duration must be able to sit at 0. The two mana policies test for exactly 1, the
    // cancellation for 0 or less: at 2 neither holds, at 1 the mana ones do, at 0 the cancellation
    // does. Were the spell to expire on reaching 0, the cancelling condition would have no time to
    // hold in.
    bool ExpiresAtZero() override { return false; }
    int GetNumber() const override { return 711; }
    std::string GetName() const override { return "Dracha's Trade"; }
};

// ------------------------------------------------------------ Prophet

class SProphet
    : public TAddManaWho<THouseMana<1, 0>, SPayBothPlayers, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAddManaWho::TAddManaWho;
    // Who gets the mana is a policy of its own in TAddManaWho, apart from the amount:
    // SPayBothPlayers here, SPayOwnerOfOccupant in Kumatru Library, TPayCasterIf in Limbo. Change
    // the payee there and the amount stays as it is.
    int GetNumber() const override { return 190; }
    std::string GetName() const override { return "Prophet"; }
};

// ------------------------------------------------------------ Kumatru Library

class SKumatruLibrary
    : public TAddManaWho<THouseMana<1, 2>, SPayOwnerOfOccupant, ESpell<CSpell, 3, 16>> {
public:
    using TAddManaWho::TAddManaWho;
    int GetNumber() const override { return 195; }
    std::string GetName() const override { return "Kumatru Library"; }
};

// ------------------------------------------------------------ Limbo

class SLimbo
    : public TPave<-100, 12,
                   TAddManaWho<TOneMana<1, 2>, TPayCasterIf<TMinionHouse<4095, 12288>>,
                               TAlterTheirsIf<1, -1, SIsTrue, TAlterRoot<ESpell<CSpell, 3, 16>>>>> {
public:
    using TPave::TPave;
    // The class mask 12288 is 4096 + 8192, so either bit will do, and 4095 covers the twelve low
    // house bits. This test governs the mana only; the -1 alteration has SIsTrue as its condition
    // and isn't limited by it.
    int GetNumber() const override { return 142; }
    std::string GetName() const override { return "Limbo"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Only the addresses of the factories are handed over, so no card is built here. A card is
// registered under the number in the call, which must be the one its GetNumber returns.
void RegisterHouselessManaCards() {
    RegisterCard(338, &CardFactory<SBurstOfOrder>);
    RegisterCard(339, &CardFactory<SBurstOfStrife>);
    RegisterCard(340, &CardFactory<SBurstOfClarity>);
    RegisterCard(341, &CardFactory<SBurstOfMystery>);
    RegisterCard(337, &CardFactory<SBurstOfWill>);
    RegisterCard(336, &CardFactory<SBurstOfWorld>);
    RegisterCard(224, &CardFactory<SPactOfMystery>);
    RegisterCard(287, &CardFactory<SThresholdOfOrder>);
    RegisterCard(677, &CardFactory<SSignOfOrder>);
    RegisterCard(288, &CardFactory<SAugurOfStrife>);
    RegisterCard(673, &CardFactory<SCauldronOfStrife>);
    RegisterCard(679, &CardFactory<SPointOfClarity>);
    RegisterCard(290, &CardFactory<SFocusOfClarity>);
    RegisterCard(289, &CardFactory<SBalanceOfMystery>);
    RegisterCard(674, &CardFactory<SRiteOfMystery>);
    RegisterCard(285, &CardFactory<SCenotaphOfWill>);
    RegisterCard(675, &CardFactory<SOculusOfWill>);
    RegisterCard(286, &CardFactory<SAuraOfWorld>);
    RegisterCard(678, &CardFactory<SSourceOfWorld>);
    RegisterCard(280, &CardFactory<SCitadel>);
    RegisterCard(279, &CardFactory<SCallToArms>);
    RegisterCard(281, &CardFactory<SRingOfLight>);
    RegisterCard(282, &CardFactory<SNecropolis>);
    RegisterCard(283, &CardFactory<SWillToPower>);
    RegisterCard(284, &CardFactory<SWorldDance>);
    // From here on, as with 224 above, the number is typed in the class and again in this call.
    // For the TManaCard cards a renumbering touches three places: the alias, this call and the
    // case in Name.
    RegisterCard(139, &CardFactory<SAstronomicClock>);
    RegisterCard(145, &CardFactory<STheStarChamber>);
    RegisterCard(711, &CardFactory<SDrachasTrade>);
    RegisterCard(190, &CardFactory<SProphet>);
    RegisterCard(195, &CardFactory<SKumatruLibrary>);
    RegisterCard(142, &CardFactory<SLimbo>);
}
