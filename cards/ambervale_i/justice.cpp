// The Justice house: fourteen cards, the Golem's and the Obsidian Dragon's
// helpers.
#include "cards/ambervale_i/justice.h"

#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_spell.h"

// ------------------------------------------------------------ Codex of Order

class SCodexOfOrder : public TAlterHouseCost<16, 16, -1, 0, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlterHouseCost::TAlterHouseCost;
    int GetNumber() const override { return 129; }
    std::string GetName() const override { return "Codex of Order"; }
};

// ------------------------------------------------------------ Dracha's Sphere

class SDrachasSphere
    : public TTerrainWalk<32, TAlterDamageTaken<2, -1, ESpell<CInfectiousCreatureSpell, 3, 4>>> {
public:
    using TTerrainWalk::TTerrainWalk;
    // Only the owner is handed over; what the spell does is fixed by its template arguments, so
    // this class has nothing of its own to copy.
    SDrachasSphere* NewInstance() const override { return new SDrachasSphere(GetOwner()); }
    int GetNumber() const override { return 131; }
    std::string GetName() const override { return "Dracha's Sphere"; }
};

// ------------------------------------------------------------ Golem

// The Golem's stone skin: 1 less damage from swordsmen.
using HGolem =
    THelper<4149, 0, TAlterDamageIf<-1, TAttackerIs<4095, 4096>, ESpell<QVCreatureSpell, 3, 2>>>;

// Summoned beside one of the caster's structures.
class SGolem
    : public TCheckReq<TCheckAdjIter<TCheckStructureWhose<1>, 8, 0, 1, 1>,
                       TAddOneSpell<TMakeSpell<4149, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TCheckReq::TCheckReq;
    // The stone skin is not part of this card: the summoned group gets it as spell 4149,
    // registered below for HGolem.
    int GetNumber() const override { return 177; }
    std::string GetName() const override { return "Golem"; }
};

// ------------------------------------------------------------ Intercession

class SIntercession : public TFinite2<2, TSquander<TCmpBool<1>, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    // TCmpBool<1> is true for any pair of spells, so TSquander's comparison does not depend on the
    // other spell's owner, type or target.
    int GetNumber() const override { return 359; }
    std::string GetName() const override { return "Intercession"; }
};

// ------------------------------------------------------------ Minion of Order

class SMinionOfOrder : public TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    using TAlterFixed::TAlterFixed;
    // The whole effect is the fixed +1 on stat bit 16, the level, applied through the alter hooks
    // and not by an Execute here.
    int GetNumber() const override { return 78; }
    std::string GetName() const override { return "Minion of Order"; }
};

// ------------------------------------------------------------ Obsidian Dragon

// +1 armour, from the dragon's death.
using HObsidianScale =
    THelper<4152, 67, TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// The dragon climbs and walks on flames; its death arms the swordsmen and
// archers of the group it fought.
using HObsidianDragon = THelper<
    4150, 0,
    TTerrainWalk<20, TDiesCastIterEnemy<TMinionHouse<4095, 12288>, SCastOnce, TMakeSpell<4152, 0>,
                                        ESpell<QVCreatureSpell, 3, 2>>>>;

// Works in two stages. The card summons the group with spell 4150 on it, and when the dragon dies
// that spell casts 4152 on the opposing creatures its test accepts. The mask 12288 is 4096 + 8192,
// so one class bit of the two is enough. All three numbers must agree with the registrations
// below.
class SObsidianDragon
    : public THasHelper<4152,
                        TAddOneSpell<TMakeSpell<4150, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 67; }
    std::string GetName() const override { return "Obsidian Dragon"; }
};

// ------------------------------------------------------------ Parted Sea

class SPartedSea : public TCheckReq<TCheckTerrain<2, 1>, TAllowEnter<2, ESpell<CSpell, 4, 16>>> {
public:
    using TCheckReq::TCheckReq;
    // The sea closes on the first enemy group found on the square: the
    // Water drowns whoever cannot swim, without the spell's own grant.
    void CloseSea(CGroup* group) {
        CSquare* square = VirtueLayers::SpellSquare(this);
        // The phase hooks pass null, meaning whoever stands on the spell's square now; OnEnter
        // passes the arriving group itself.
        if (!group) group = square ? square->GetGroup() : nullptr;
        // An empty square or a group of the caster's leaves before the effect is shown, so the
        // phase hooks can call this again and again without a visible result.
        if (!group || group->GetController() == GetOwner()) return;
        // The terrain test can kill creatures, and the spell is used after it, so it is held to
        // the end.
        SSpellHold hold(this);
        ShowTargetEffect(this, nullptr);
        bool drowned = false;
        {
            // The spell's own permission to enter would otherwise count in the terrain test and
            // keep the group afloat. The inner braces switch it back on before the result is
            // looked at.
            SGrantOff off(m_grants);
            drowned = CheckTerrainStay(square, 4100, group);
        }
        // The spell is used up only if the test reports a drowning. A group that can stay leaves
        // it in force, and the next hook tests again.
        if (drowned) Expire();
    }
    void OnEnter(CGroup* group, CSquare* from) override {
        // The inherited hook runs first, since CloseSea may end the spell.
        TCheckReq::OnEnter(group, from);
        CloseSea(group);
    }
    void OnCommencePhase() override {
        TCheckReq::OnCommencePhase();
        // Catches a group that is already on the square without a new OnEnter, as do the two hooks
        // below.
        CloseSea(nullptr);
    }
    void OnPreMovePhase() override {
        TCheckReq::OnPreMovePhase();
        CloseSea(nullptr);
    }
    int OnPreCombatPhase() override {
        TCheckReq::OnPreCombatPhase();
        CloseSea(nullptr);
        // The answer is 5 whether or not the sea closed.
        return 5;
    }
    int GetNumber() const override { return 189; }
    std::string GetName() const override { return "Parted Sea"; }
};

// ------------------------------------------------------------ Pyrrhic Victory

class SPyrrhicVictory : public ESpell<CInfectiousCreatureSpell, 4, 12> {
public:
    using ESpell::ESpell;
    // The last death of the group destroys the group it fought; a group
    // already wiped out is left alone, so two such groups end at once.
    void OnDies(QVCreature* killer) override {
        ESpell::OnDies(killer);
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        // While another member lives, this death is not the last. In a group of three the first
        // two deaths stop here and the third goes on. It relies on the dying creature no longer
        // counting as living.
        if (!group || group->HasLivingCreature()) return;
        CGroup* opponent = group->GetOpponent();
        // Also ends the chain when both groups bear the spell: the second group's last death finds
        // the first without a living creature and goes no further.
        if (!opponent || !opponent->HasLivingCreature()) return;
        // Dispel ends the spell, yet KickAll still takes it as the cause, so the hold must span
        // both calls.
        SSpellHold hold(this);
        // Done before the kick, so the spell is already spent when the deaths it causes run their
        // own hooks.
        Dispel(this, nullptr);
        opponent->KickAll(nullptr, this, 3, nullptr);
    }
    SPyrrhicVictory* NewInstance() const override { return new SPyrrhicVictory(GetOwner()); }
    int GetNumber() const override { return 23; }
    std::string GetName() const override { return "Pyrrhic Victory"; }
};

// ------------------------------------------------------------ Restoration

class SRestoration
    : public TCheckReq<TCheckIsFriendly<1>, TDispel<15, ESpell<CInfectiousCreatureSpell, 2, 12>>> {
public:
    using TCheckReq::TCheckReq;
    // The dispel layer works on a fresh cast only, and before the inherited Execute. Its mask 15
    // is 1 + 2 + 4 + 8, wider than the 3 used by SSecondChance.
    SRestoration* NewInstance() const override { return new SRestoration(GetOwner()); }
    int GetNumber() const override { return 147; }
    std::string GetName() const override { return "Restoration"; }
};

// ------------------------------------------------------------ Retribution

class SRetribution : public ESpell<QVCreatureSpell, 4, 3> {
public:
    using ESpell::ESpell;
    // The first attacker to do damage dies by the spell, which ends; held
    // while its own hook runs.
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        // Damage without an attacker has nobody to strike back at, and a blow of 0 does not set
        // the spell off.
        if (attacker && amount != 0) {
            SSpellHold hold(this);
            SKillOptions options(1, 3);
            // The attacker is the victim here; the bearer is passed along as the other creature.
            KillCreatureBySpell(this, attacker, GetCreature(), &options, nullptr);
        }
        // TTakeNoDamageIf refuses damage by answering 4. This hook answers 5 in either case, so it
        // does not refuse the blow that set it off.
        return 5;
    }
    int GetNumber() const override { return 115; }
    std::string GetName() const override { return "Retribution"; }
};

// ------------------------------------------------------------ Second Chance

class SSecondChance : public TFullyHeal<TDispel<3, ESpell<QVCreatureSpell, 2, 1>>> {
public:
    using TFullyHeal::TFullyHeal;
    // TFullyHeal wraps the dispel layer, whose mask 3 covers the bits 1 and 2.
    int GetNumber() const override { return 702; }
    std::string GetName() const override { return "Second Chance"; }
};

// ------------------------------------------------------------ Sentinel

class SSentinel
    : public TFiniteCantMove<TCheckInStructure<0, 1>, 3,
                             TAlterDamageZero<1, 4095, 28672, ESpell<QVCreatureSpell, 4, 3>>> {
public:
    using TFiniteCantMove::TFiniteCantMove;
    // The attacker mask 28672 is 4096 + 8192 + 16384, so one of these three class bits is enough
    // for a match; 4095 is the house mask.
    int GetNumber() const override { return 34; }
    std::string GetName() const override { return "Sentinel"; }
};

// ------------------------------------------------------------ Spawn of Toganni

class SSpawnOfToganni : public TAddNovices<2, 16, ESpell<CSpell, 2, 64>> {
public:
    using TAddNovices::TAddNovices;
    // The arguments are two novices and house mask 16. They are added after the inherited Execute
    // has run.
    int GetNumber() const override { return 122; }
    std::string GetName() const override { return "Spawn of Toganni"; }
};

// ------------------------------------------------------------ True Aim

class STrueAim : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                                  TAlterFixed<2, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    // Written out instead of inherited so that the stackable flag is set on each instance from the
    // start, whichever way it is made.
    explicit STrueAim(CPlayer* owner) : TCheckReq(owner) { SetStackable(true); }
    int GetNumber() const override { return 296; }
    std::string GetName() const override { return "True Aim"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// The number given here and the one GetNumber returns are separate literals and must be kept equal
// by hand.
void RegisterJusticeCards() {
    RegisterCard(129, &CardFactory<SCodexOfOrder>);
    RegisterCard(131, &CardFactory<SDrachasSphere>);
    RegisterCard(177, &CardFactory<SGolem>);
    RegisterCard(359, &CardFactory<SIntercession>);
    RegisterCard(78, &CardFactory<SMinionOfOrder>);
    RegisterCard(67, &CardFactory<SObsidianDragon>);
    RegisterCard(189, &CardFactory<SPartedSea>);
    RegisterCard(23, &CardFactory<SPyrrhicVictory>);
    RegisterCard(147, &CardFactory<SRestoration>);
    RegisterCard(115, &CardFactory<SRetribution>);
    RegisterCard(702, &CardFactory<SSecondChance>);
    RegisterCard(34, &CardFactory<SSentinel>);
    RegisterCard(122, &CardFactory<SSpawnOfToganni>);
    RegisterCard(296, &CardFactory<STrueAim>);
    // The three helpers are asked for by number from the templates above: 4149 by SGolem, 4150 by
    // SObsidianDragon and 4152 by HObsidianDragon.
    RegisterHelper(4149, &CardFactory<HGolem>);
    RegisterHelper(4150, &CardFactory<HObsidianDragon>);
    RegisterHelper(4152, &CardFactory<HObsidianScale>);
}
