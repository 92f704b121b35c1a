// The Despair legend file: Nihil, whose hero curses every creature that
// hurts it; Blindness, passed on to a monster at a battle's start; Freeze;
// the Gorgon, whose gaze turns a creature struck three times to stone and
// whose head passes to the swordsman that kills its bearer; and Siren Song,
// which lures enemy groups onto the squares beside its monster.
#include "cards/legends/despair.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/gorgons_gaze.h"
#include "cards/legends/legend_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Nihil

// Three turns of -3, -2 and -1 melee and missile damage; curses add up.
using HNihilsCurse =
    THelper<4177, 438,
            TFinite2<3, TAlterCalc<1, SSubtractDuration,
                                   TAlterCalc<2, SSubtractDuration,
                                              TAlterRoot<ESpell<QVCreatureSpell, 4, 3>>>>>>;

// The hero: its group takes no joiner, and every blow that would hurt it
// (before armour) curses the attacker once more.
class HNihil : public THelper<4172, 0, TIsHero<TCantJoin<ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flags) override {
        THelper::AlterDamageTaken(attacker, value, flags);
        if (attacker && value && *value > 0) UnmakingLayers::CastHelperOn(this, 4177, attacker);
    }
    HNihil* NewInstance() const override {
        auto* fresh = new HNihil(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class XNihil
    : public THasHelper<
          4177,
          TCheckReq<
              TCheckIsFriendly<1>,
              TCheckReq<TCheckIsEmpty<1>,
                        TAddHero<1024, 4096, 4172, ESpell<CSpell, 5, 64>, SCreaturePromote>, 1, 4>,
              1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 438; }
    std::string GetName() const override { return "Nihil"; }
};

// ------------------------------------------------------------ Blindness

// The host deals no weapon damage. A blinded swordsman or archer passes a
// visible Blindness to one shared-random monster of the first monster
// group it fights, and is freed of its own.
class SBlindness
    : public TCheckState<
          3, TCheckOr<TCheckMinionHouse<4095, 16384>, TCheckIsFriendly<1>>,
          TAlterFixed<
              1, -1000,
              TAlterFixed<
                  2, -1000,
                  TAlterRoot<TCastOnBeginCombat<
                      TMinionAndHost<TMinionHouse<4095, 16384>, THostMinionHouse<4095, 12288>>,
                      TCastRandom<TMinionHouse<4095, 16384>, SCastOnce>,
                      TVisible<TMakeSpell<407, 0>, 1>, ESpell<QVCreatureSpell, 4, 3>>>>>,
          1, 4> {
public:
    using TCheckState::TCheckState;
    // The blindness that passed itself on ends inside this hook.
    int OnBeginCombat() override {
        SSpellHold hold(this);
        return TCheckState::OnBeginCombat();
    }
    void AfterCast(QVCreature* target, CSpell* made) override {
        TCheckState::AfterCast(target, made);
        Expire();
    }
    int GetNumber() const override { return 407; }
    std::string GetName() const override { return "Blindness"; }
};

// ------------------------------------------------------------ Freeze

class SFreeze
    : public THasHelper<
          4103, TCheckReq<TCheckTerrain<2, 1>, TPave<-100, 10, ESpell<CSpell, 2, 16>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 454; }
    std::string GetName() const override { return "Freeze"; }
};

// ------------------------------------------------------------ Gorgon

// On the summoned gorgon: its gaze, undone by Mirrored Armor (123), and
// its head for the swordsman that kills it.
class HGorgon
    : public THelper<
          4280, 0,
          TGazeOnStrikeEnemy<HGorgonsGaze, 3, 123,
                             TCastOnKiller<TMinionHouse<4095, 4096>, SCastOnce, TMakeSpell<4182, 0>,
                                           ESpell<QVCreatureSpell, 3, 2>>>> {
public:
    using THelper::THelper;
    HGorgon* NewInstance() const override {
        auto* fresh = new HGorgon(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string GetName() const override { return "Gorgon"; }
};

// The trophy: the same gaze without a counter-spell, on a swordsman, and
// passed on to the swordsman that kills its holder.
class HGorgonsHead
    : public THelper<
          4182, 439,
          TCheckReq<TCheckMinionHouse<4095, 4096>,
                    TTrophyArt<TGazeOnStrikeEnemy<
                        HGorgonsGaze, 3, 0,
                        TCastOnKiller<TMinionHouse<4095, 4096>, SCastOnce, TMakeSpell<4182, 0>,
                                      ESpell<QVCreatureSpell, 3, 1>>>>,
                    1, 4>> {
public:
    using THelper::THelper;
    HGorgonsHead* NewInstance() const override {
        auto* fresh = new HGorgonsHead(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string ArtName() override {
        static const std::string name = "gorgon";
        return name;
    }
    std::string GetName() const override { return "Gorgon's Head"; }
};

class SGorgon
    : public THasHelper<4182,
                        TAddOneSpell<TMakeSpell<4280, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 439; }
    std::string GetName() const override { return "Gorgon"; }
};

// ------------------------------------------------------------ Siren Song

class SSirenSong;

// One square of the song's zone, itself a mirage mother: its mirage
// children draw a group of another player than the song monster's onto
// this square, while this square's terrain allows it.
class HSiren
    : public THelper<4153, 0,
                     TSquareMother<HMirage, 4, 0, TTellsMother<SSirenSong, BMirageMother_>>> {
public:
    using THelper::THelper;
    bool Lures(CGroup* group) override { return IsGroupOfOtherPlayer(GetMother(), group); }
    HSiren* NewInstance() const override {
        auto* fresh = new HSiren(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SSirenSong : public TZoneMother<HSiren, 4, 0, ESpell<QVCreatureSpell, 3, 2>> {
public:
    using TZoneMother::TZoneMother;
    int GetNumber() const override { return 443; }
    std::string GetName() const override { return "Siren Song"; }
};

// ------------------------------------------------------------ registration

namespace {} // namespace

void RegisterDespairLegendCards() {
    RegisterCard(438, &CardFactory<XNihil>);
    RegisterHelper(4172, &CardFactory<HNihil>);
    RegisterHelper(4177, &CardFactory<HNihilsCurse>);
    RegisterCard(407, &CardFactory<SBlindness>);
    RegisterCard(454, &CardFactory<SFreeze>);
    RegisterCard(439, &CardFactory<SGorgon>);
    RegisterCard(443, &CardFactory<SSirenSong>);
    RegisterHelper(4280, &CardFactory<HGorgon>);
    RegisterHelper(4182, &CardFactory<HGorgonsHead>);
    RegisterHelper(4183, &CardFactory<HGorgonsGaze>);
    // Made by its song alone; a saved game makes it back.
    RegisterRestoreOnly(4153, &CardFactory<HSiren>);
}
