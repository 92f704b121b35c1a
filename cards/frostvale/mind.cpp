// The Frostvale Mind house: a bestiary that stocks a trainer's deck, a wait
// that keeps summoned monsters off the board, an exchange of recruits,
// a look at the opponent's income, a flail that stuns, foresight for
// archers, a warded neutral archer, a seal that strips enchantments,
// teleportation of trainees, a swap of house mana and a university that
// turns novices into mana.
#include "cards/frostvale/mind.h"

#include <optional>
#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/duskmere/body_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/cancel_attacks_number.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/frostvale/making_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/nature_layers.h"
#include "cards/legends/unmaking_layers.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "model/vocabulary.h"
#include "spells/board_hop.h"
#include "spells/cancel_attacks.h"
#include "spells/card_pool.h"
#include "spells/framework_predicates.h"
#include "spells/mother_layers.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

CSquare* TargetSquareOf(const CSpell* spell) {
    return dynamic_cast<CSquare*>(spell->GetTarget());
}

} // namespace

// ------------------------------------------------------------ Bestiary

class SBestiary : public TFinite2<6, TWhileUntrained<ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    // One Summoning card a turn of training, drawn on both clients; only
    // the trainer's own client puts it into his deck.
    void OnTrained(int) override {
        const int card = PickPackedCard(0, 1, 4095);
        CSquare* square = TargetSquareOf(this);
        CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
        if (factory) AddCardToOwnDeck(factory->GetOwner(), card, 0);
    }
    int GetNumber() const override { return 885; }
    std::string GetName() const override { return "Bestiary"; }
};

// ------------------------------------------------------------ Awaiting

// Every monster group summoned while it lasts leaves the board until it
// would have ended.
class SAwaiting : public TFinite2<4, ESpell<CSpell, 4, 128>> {
public:
    using TFinite2::TFinite2;
    void OnSummoning(CSquare* square) override {
        TFinite2::OnSummoning(square);
        CGroup* group = square ? square->GetGroup() : nullptr;
        QVCreature* first = group ? group->GetFirstCreature() : nullptr;
        if (!first || !IsOfHouseAndClass(first, 4095, 0x4000)) return;
        ShowTargetEffect(this, square);
        CSpell* hop = MakeHelperSpell(4128, GetOwner());
        if (!hop) return;
        hop->SetRemainingTurns(GetRemainingTurns());
        ClearEnchantFlag(hop);
        CastSpellOnTargetObject(hop, square, this, 0);
    }
    int GetNumber() const override { return 886; }
    std::string GetName() const override { return "Awaiting"; }
};

// ------------------------------------------------------------ Ch'tai Exchange

using SChtaiGatherer = TGatherMinions<SGroupCanReplaceRecruit, SCanJoinMember>;

// The recruit changes places with a random acceptable recruit of another
// player's recruit group anywhere on the board.
class SChtaiExchange
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<TCheckCanAdd<1>,
                    TApplyToSquares<16, 1, 6291472, SChtaiGatherer, ESpell<QVCreatureSpell, 2, 1>>,
                    1, 4>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    void OnApplied(SChtaiGatherer& gathered) override {
        if (gathered.Candidates().empty()) {
            ShowPlayerMessage(this, "No eligible recruits answered the Ch'tai's summons!", 2, 20);
            return;
        }
        QVCreature* recruit = GetCreature();
        CGroup* group = recruit ? recruit->GetGroup() : nullptr;
        if (!group || !GroupCanTakeRecruit(group)) return;
        QVCreature* candidate = RandomPick::Pick(gathered.Candidates());
        CGroup* theirs = candidate ? candidate->GetGroup() : nullptr;
        if (!theirs) return;
        ShowTargetEffect(this, theirs->GetSquare());
        ExchangeCreatures(recruit, candidate, this);
    }
    int GetNumber() const override { return 887; }
    std::string GetName() const override { return "Ch'tai Exchange"; }
};

// ------------------------------------------------------------ Farseeing

// The opponent's client reports its own player's income of each sphere to
// the caster; the caster's client computes nothing.
class SFarseeing : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    void Execute() override {
        ESpell::Execute();
        if (PlayerMatchesRelation(1, GetOwner())) return;
        CPlayer* local = GetLocalPlayer();
        if (!local) return;
        std::string text;
        for (int sphere : {1, 2, 4, 8, 16, 32}) {
            text += std::to_string(local->ManaIncome(sphere)) + " " + ManaName(sphere);
            text += sphere == 32 ? "." : ", ";
        }
        ShowPlayerMessageString2(this, text, 4, 8);
    }
    int GetNumber() const override { return 888; }
    std::string GetName() const override { return "Farseeing"; }
};

// ------------------------------------------------------------ Flail of Sar'ul

// A swordsman's flail: whoever it damages loses his attacks next round.
class SFlailOfSarul
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TWeaponArt<TAddOnDealDamage<HCancelAttacks, ESpell<QVCreatureSpell, 3, 1>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    std::string ArtName() override { return "flail"; }
    int GetNumber() const override { return 889; }
    std::string GetName() const override { return "Flail of Sar'ul"; }
};

// ------------------------------------------------------------ Foresight

// Each archer of the group hits a random enemy for 2, armour skipped, as
// every battle starts; one effect shows for the group.
class SForesight : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                                    TGetEnemy<27, ESpell<CInfectiousCreatureSpell, 3, 12>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        QVCreature* victim = ChooseTargetForCreature(enemy, 4095, 0x7000, nullptr);
        if (!victim) return 5;
        if (UpdateSoleCarrier()) ShowTargetEffect(this, nullptr);
        victim->Ding(GetCreature(), this, 2, 12);
        return 5;
    }
    SForesight* NewInstance() const override { return new SForesight(GetOwner()); }
    int GetNumber() const override { return 890; }
    std::string GetName() const override { return "Foresight"; }
};

// ------------------------------------------------------------ Narh'u'ha

// On Narh'u'ha's archer: the only one in play, it joins nobody and takes no
// spell; a refused caster gets a random card of the same total cost.
class HNarhuha
    : public THelper<4325, 0,
                     TMonsterTileArt<TCardArt<TCantJoin<
                         TSquander<TCmpAnd<TCmpState<2>, TCmpTT<3>>,
                                   TOneInPlay<891, ESpell<QVCreatureSpell, 3, 1>>, 5, 4>>>>> {
public:
    using THelper::THelper;
    // Drawn on both clients; only the caster's own client keeps the card.
    void OnSquander(CSpell* spell) override {
        const int total = spell->GetEffectiveCost().Total();
        const int card = PickPoolCard(1, total);
        AddCardToOwnDeck(spell->GetOwner(), card, 14);
    }
    std::optional<std::string> GetTileFolder() const override { return "narhuha"; }
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Narh'u'ha" : name;
    }
    HNarhuha* NewInstance() const override {
        auto* fresh = new HNarhuha(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// A neutral, computer-driven veteran Mind archer on a random free square,
// with a master bowyer's bow, a Kumatru archer's skill and mirrored armour.
class SNarhuha : public TAddVeteran<2, 8192, 4325, ESpell<CSpell, 2, 128>, SCreaturePromote> {
public:
    using TAddVeteran::TAddVeteran;
    int RecruitFor() override { return 4; }
    void OnRecruitMade(QVCreature* recruit) override {
        TAddVeteran::OnRecruitMade(recruit);
        if (CSpell* bow = MakeHelperSpell(4130, GetOwner())) {
            TakeCardIdentity(bow, 134);
            CastSpellOnCreatureObject(bow, recruit, nullptr, 0);
        }
        for (int card : {135, 123})
            if (CSpell* spell = MakeCardSpell(card, GetOwner()))
                CastSpellOnCreatureObject(spell, recruit, nullptr, 0);
        if (CGroup* group = recruit->GetGroup())
            CastAsHelper(MakeHelperSpell(4259, GetOwner()), group, this);
    }
    int GetNumber() const override { return 891; }
    std::string GetName() const override { return "Narh'u'ha"; }
};

// ------------------------------------------------------------ Seal of Djai

class SSealOfDjai : public TFinite2<3, TDispelOccupant<ESpell<CSpell, 4, 16>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 892; }
    std::string GetName() const override { return "Seal of Djai"; }
};

// ------------------------------------------------------------ Teleportation

class STeleportation;

// Teleportation's world child: the owner's trainees of his other towns go
// to the mother's structure at the pre-move phase.
class HTeleportation
    : public TOnePerPlayer<893,
                           TTellsMother<STeleportation, TApplyToTrainees<ESpell<CSpell, 4, 128>>>> {
public:
    explicit HTeleportation(CPlayer* owner) : TOnePerPlayer(owner) { ClearEnchantFlag(this); }
    bool ApplyToGroup(CGroup* group, const std::vector<QVCreature*>&) override {
        CSquare* from = group->GetSquare();
        if (group->GetController() != GetOwner() || !from) return true;
        CSpell* mother = GetMother();
        CSquare* to = mother ? TargetSquareOf(mother) : nullptr;
        if (!to || to == from) return true;
        CRecruitFactory* source = from->GetFactory();
        CRecruitFactory* destination = to->GetFactory();
        if (!source || source->GetKind() == CRecruitFactory::kQuorvel || !destination ||
            source->GetOwner() != destination->GetOwner())
            return true;
        if (CGroup* there = to->GetGroup())
            BoardHop::HopIntoForSpell(group, there, this);
        else
            BoardHop::HopGroupAcrossForSpell(group, to, this, 0);
        return true;
    }
    int GetNumber() const override { return 4327; }
    std::string GetName() const override { return "Teleportation"; }
};

// Until its owner trains at its structure or loses it.
class STeleportation
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TOneChild<HTeleportation, TWhileUntrained<TWhileOwned<ESpell<CSpell, 4, 64>>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 893; }
    std::string GetName() const override { return "Teleportation"; }
};

// ------------------------------------------------------------ Transubstantiation

// In the next turn's income the owner's two house spheres trade amounts.
class STransubstantiation : public TBurstMana2<ESpell<CSpell, 2, 128>> {
public:
    using TBurstMana2::TBurstMana2;
    void AlterOwnerMana(CSpellCost* cost) override {
        CPlayer* owner = GetOwner();
        if (!owner) return;
        const auto [first, second] = HouseManaPair(owner->GetHouse());
        const int a = cost->GetCountOf(first), b = cost->GetCountOf(second);
        cost->AddCount(first, b - a);
        cost->AddCount(second, a - b);
    }
    int GetNumber() const override { return 894; }
    std::string GetName() const override { return "Transubstantiation"; }
};

// ------------------------------------------------------------ Usam University

// The owner's income of the structure's sphere rises by the novices
// waiting there, until he trains there or loses it.
class SUsamUniversity
    : public TCheckReq<TCheckStructure<1, 0>, TWhileUntrained<TWhileOwned<ESpell<CSpell, 4, 64>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    void AlterMana(CPlayer* player, int* value, int sphere) override {
        TCheckReq::AlterMana(player, value, sphere);
        CSquare* square = TargetSquareOf(this);
        CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
        if (!value || !factory || factory->GetOwner() != player ||
            factory->GetManaSphere() != sphere)
            return;
        *value += factory->NoviceCount();
    }
    int GetNumber() const override { return 895; }
    std::string GetName() const override { return "Usam University"; }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleMindCards() {
    RegisterCard(886, &CardFactory<SAwaiting>);
    RegisterCard(885, &CardFactory<SBestiary>);
    RegisterCard(887, &CardFactory<SChtaiExchange>);
    RegisterCard(888, &CardFactory<SFarseeing>);
    RegisterCard(889, &CardFactory<SFlailOfSarul>);
    RegisterCard(890, &CardFactory<SForesight>);
    RegisterCard(891, &CardFactory<SNarhuha>);
    RegisterCard(892, &CardFactory<SSealOfDjai>);
    RegisterCard(894, &CardFactory<STransubstantiation>);
    RegisterCard(893, &CardFactory<STeleportation>);
    RegisterCard(895, &CardFactory<SUsamUniversity>);
    RegisterHelper(4325, &CardFactory<HNarhuha>);
    // Made by its card alone; a saved game makes it back.
    RegisterRestoreOnly(4327, &CardFactory<HTeleportation>);
}
