// The Abomination house: fifteen cards and the helper of Bog Horror's
// monster; Altar of Blood's mana helper is made by the altar alone.
#include "cards/ambervale_i/abomination.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Accursed Minion

class SAccursedMinion
    : public TCheckState<3, TCheckAtLeastN<2, 1>,
                         TCheckReq<TCheckAtLeastN<2, 1>, TGetEnemy<27, ESpell<QVCreatureSpell, 4, 3>>>> {
public:
    using TCheckState::TCheckState;
    // At its creature's battle it dispels itself and kills every other
    // creature of both groups (each may be saved while dying).
    int TestEnemy(CGroup* own, CGroup* enemy, CSquare*) override {
        // The hold is taken before the dispel because this method goes on using the spell
        // afterwards: `this` is the cause passed to every Kick below.
        SSpellHold hold(this);
        // The creature is read before Dispel, so the two loops do not depend on what the spell
        // still points to once it has been dispelled.
        QVCreature* self = GetCreature();
        // The spell's own target comes first; when there is none, the target is looked up by the
        // spell's kind.
        Dispel(this, GetTarget() ? GetTarget() : TargetOfSpellByKind(this));
        // The spell's creature stands in its own group and must be skipped here, yet it is passed
        // to Kick as the attacker of the others.
        for (QVCreature* c : CardLayers::LivingCreatures(own))
            if (c != self) c->Kick(self, this, 3);
        // This list is asked for only after the own group's kicks, so an enemy that died through
        // one of them is not kicked again. No test for `self` is needed on this side.
        for (QVCreature* c : CardLayers::LivingCreatures(enemy)) c->Kick(self, this, 3);
        return 5;
    }
    int GetNumber() const override { return 114; }
    std::string GetName() const override { return "Accursed Minion"; }
};

// ------------------------------------------------------------ Altar of Blood

// Adds its charge to its player's mana for Abomination's spheres until the
// next turn's pre-move phase.
class HAltarMana
    : public THelper<4274, 0, TNextTurnOnly<TAddMana<THouseMana<0, 64>, ESpell<CSpell, 2, 128>>>> {
public:
    using THelper::THelper;
    // The constructor takes only the owner, so whatever the layers hold has to be carried over
    // separately. A layer added to this helper with state of its own must take part in
    // CopyLayerStateFrom, or copies lose that state.
    HAltarMana* NewInstance() const override {
        auto* fresh = new HAltarMana(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The helper has no fixed amount: the 0 in its THouseMana stands for the spell's charge. The
// caller therefore has to set the charge before casting what it gets here.
CSpell* MakeAltarMana(CPlayer* owner) {
    return new HAltarMana(owner);
}

// TApplyToTrainees gathers the recruits trained during the order phase and hands them over group
// by group in the next pre-move phase. Only ApplyToGroup is overridden, so recruits made in other
// ways reach the base's empty ApplyNow and are left alone.
class SAltarOfBlood : public TApplyToTrainees<TUntilEntered<ESpell<CSpell, 4, 64>>> {
public:
    using TApplyToTrainees::TApplyToTrainees;
    // The trained recruits leave the game; their controller gets twice their
    // number as mana.
    bool ApplyToGroup(CGroup*, const std::vector<QVCreature*>& creatures) override {
        // The spell may expire near the end of this method, and before that it is the cause of the
        // kicks and of the mana cast, so it is held throughout.
        SSpellHold hold(this);
        // The controller is read before the kicks, while the first recruit is still in the game.
        // The list must not be empty, since front() has no meaning on an empty vector.
        CPlayer* controller = creatures.front()->GetController();
        // No attacker is given, only the spell as cause. The base has m_applying set during this
        // call, so a removal reported by these kicks does not touch its trainee list;
        // OnPreMovePhase clears that list afterwards.
        for (QVCreature* c : creatures) c->Kick(nullptr, this, 4);
        CSpell* mana = MakeAltarMana(controller);
        // The size is that of the list handed in, which the kicks do not shorten: three recruits
        // give a charge of 6. It must be set before the cast, as the charge is the amount of mana
        // added.
        mana->SetCharge(2 * static_cast<int>(creatures.size()));
        CastSpellWithFlags(mana, this, 0);
        // The altar ends here only when relation 1 does not hold between its owner and the player
        // of its target (or its owner, when there is no such player).
        if (!PlayersRelate(1, GetOwner(), PlayerOfSpellTargetOrOwner(this))) ExpireWithEffect();
        // True lets ApplyAll go on to the next group. Groups of two and three recruits thus cast
        // two helpers, with charges 4 and 6.
        return true;
    }
    int GetNumber() const override { return 12; }
    std::string GetName() const override { return "Altar of Blood"; }
};

// ------------------------------------------------------------ Arcane Stigma

class SArcaneStigma : public TWrack<3, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TWrack::TWrack;
    int GetNumber() const override { return 160; }
    std::string GetName() const override { return "Arcane Stigma"; }
};

// ------------------------------------------------------------ Beast's Embrace

class SBeastsEmbrace : public TCountVisible<3, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TCountVisible::TCountVisible;
    // Adds to the value already there instead of replacing it, so other armor changes survive: 2
    // points and a count of 3 make 5.
    void AlterArmorPoints(int* value) override { *value += GetCount(); }
    int GetNumber() const override { return 11; }
    std::string GetName() const override { return "Beast's Embrace"; }
};

// ------------------------------------------------------------ Bog Horror

// Casts a visible Plague on the enemy group at the start of each battle.
class HBogHorrorPlague
    : public THelper<4140, 0,
                     TCastOnBeginCombat<SIsTrue, SCastAlways, TVisible<TMakeGroupSpell<176, 0>, 1>,
                                        ESpell<QVCreatureSpell, 3, 2>>> {
public:
    using THelper::THelper;
};

// The helper is named only by its number, 4140, which must match both HBogHorrorPlague's THelper
// argument and its registration at the end of the file.
class SBogHorror
    : public TAddOneSpell<TMakeSpell<4140, 0>, TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 80; }
    std::string GetName() const override { return "Bog Horror"; }
};

// ------------------------------------------------------------ Cannibalism

class SCannibalism : public TDines<SOtherMostDamaged, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TDines::TDines;
    int GetDineSound() override { return 20; }
    void Execute() override {
        // A recast (a reloaded game) must not dine a second time, so only a fresh cast does.
        if (IsFreshCast(GetCastMode())) Dine(0);
    }
    // This needs no fresh-cast test: it answers the end of a combat, not the execution of the
    // spell.
    void OnEndCombat() override { Dine(2); }
    int GetNumber() const override { return 117; }
    std::string GetName() const override { return "Cannibalism"; }
};

// ------------------------------------------------------------ Demon's Tongue

class SDemonsTongue
    : public TAlterVary<1, TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                                TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using TAlterVary::TAlterVary;
    std::string ArtName() override {
        // Built on the first call and deliberately never deleted, so the string stays valid even
        // while other statics are destroyed at exit. Callers get a copy; LoadArt joins it with the
        // suffix "", "swing" or "shoot" to find the image.
        static const std::string* const name = new std::string("demon");
        return *name;
    }
    // Neither creature is looked at: every call counts one, so three kills raise the variable part
    // by 3.
    void OnKill(QVCreature*, QVCreature*) override { AddVary(1); }
    int GetNumber() const override { return 171; }
    std::string GetName() const override { return "Demon's Tongue"; }
};

// ------------------------------------------------------------ False Prophet

class SFalseProphet : public TCancelStructureMana<12, ESpell<CSpell, 3, 64>> {
public:
    using TCancelStructureMana::TCancelStructureMana;
    int GetNumber() const override { return 172; }
    std::string GetName() const override { return "False Prophet"; }
};

// ------------------------------------------------------------ Maloch Horror

class SMalochHorror
    : public TAddOneSpell<TMakeSpell<371, 12>, TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 325; }
    std::string GetName() const override { return "Maloch Horror"; }
};

// ------------------------------------------------------------ Mark of Ulanoth

class SMarkOfUlanoth : public TAlterDamageTaken<2, -4, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlterDamageTaken::TAlterDamageTaken;
    int GetNumber() const override { return 124; }
    std::string GetName() const override { return "Mark of Ulanoth"; }
};

// ------------------------------------------------------------ Pestilence

class SPestilence
    : public TFinite2<4, TCancelNovice<TAlterNovicePeriod<SPostpone, ESpell<CSpell, 4, 128>>>> {
public:
    using TFinite2::TFinite2;
    void Execute() override {
        // This clears the novices already present, while TCancelNovice answers the later attempts
        // to add one. A recast skips it, so loading a game does not remove novices again.
        if (IsFreshCast(GetCastMode())) RemoveAllNovices();
    }
    int GetNumber() const override { return 352; }
    std::string GetName() const override { return "Pestilence"; }
};

// ------------------------------------------------------------ Possession

class SPossession
    : public TFinite2<
          5, TCheckReq<TCheckInStructure<0, 1>,
                       TChangeOwner<3, TCantJoin<TCantEnterStructure<TSquander<
                                           TCmpCaster<1>,
                                           TExpireAfterCombat<ESpell<CInfectiousCreatureSpell, 4, 4>>>>>>>> {
public:
    using TFinite2::TFinite2;
    // The copy keeps the remaining turns and the controller.
    SPossession* NewInstance() const override {
        auto* fresh = new SPossession(GetOwner());
        // Without this step the copy would start with the layers' initial state, as the
        // constructor is given nothing but the owner.
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 155; }
    std::string GetName() const override { return "Possession"; }
};

// ------------------------------------------------------------ Rain of Blood

class SRainOfBlood : public TIterGroup<SDiesNaked, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    // Set in the constructor so that every instance has it, whether it comes from the card factory
    // or from NewInstance.
    explicit SRainOfBlood(CPlayer* owner) : TIterGroup(owner) { SetInfectious(true); }
    // Unlike Possession, no layer state is copied: the new instance starts afresh with the same
    // owner, and the constructor makes it infectious again.
    SRainOfBlood* NewInstance() const override { return new SRainOfBlood(GetOwner()); }
    int GetNumber() const override { return 104; }
    std::string GetName() const override { return "Rain of Blood"; }
};

// ------------------------------------------------------------ Swamp Land

class SSwampland : public THasHelper<4119, TPave<-100, 7, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 84; }
    std::string GetName() const override { return "Swamp Land"; }
};

// ------------------------------------------------------------ Unholy Aura

class SUnholyAura
    : public TTakeNoDamageIf<TIsAnd<TMinionHouse<4095, 12288>, TIsEnchanted<0>>,
                             ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TTakeNoDamageIf::TTakeNoDamageIf;
    int GetNumber() const override { return 707; }
    std::string GetName() const override { return "Unholy Aura"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number here repeats the GetNumber of its class, or the first THelper argument for the two
// helpers. They have to be changed together, because cards and helpers are found by these numbers.
void RegisterAbominationCards() {
    RegisterCard(114, &CardFactory<SAccursedMinion>);
    RegisterCard(12, &CardFactory<SAltarOfBlood>);
    RegisterCard(160, &CardFactory<SArcaneStigma>);
    RegisterCard(11, &CardFactory<SBeastsEmbrace>);
    RegisterCard(80, &CardFactory<SBogHorror>);
    RegisterCard(117, &CardFactory<SCannibalism>);
    RegisterCard(171, &CardFactory<SDemonsTongue>);
    RegisterCard(172, &CardFactory<SFalseProphet>);
    RegisterCard(325, &CardFactory<SMalochHorror>);
    RegisterCard(124, &CardFactory<SMarkOfUlanoth>);
    RegisterCard(352, &CardFactory<SPestilence>);
    RegisterCard(155, &CardFactory<SPossession>);
    RegisterCard(104, &CardFactory<SRainOfBlood>);
    RegisterCard(84, &CardFactory<SSwampland>);
    RegisterCard(707, &CardFactory<SUnholyAura>);
    RegisterHelper(4140, &CardFactory<HBogHorrorPlague>);
    // The altar makes this helper directly with `new`, so the number serves only to bring it back
    // from a saved game. Bog Horror's helper is requested by number and needs the full
    // registration above.
    RegisterRestoreOnly(4274, &CardFactory<HAltarMana>);
}
