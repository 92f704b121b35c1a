// The Duskmere Mind house: a gate that casts one card of a fixed pool, a
// monstrous veteran, a town's mana re-chosen while it trains little, mana
// for both players, a hand emptied, a spell memorised into the deck, and an
// overseer that shields a group from hand blows.
#include "cards/duskmere/mind.h"

#include <optional>
#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/body_layers.h"
#include "cards/duskmere/hope_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "spells/cancel_attacks.h"
#include "spells/card_pool.h"
#include "spells/combat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Itrokos Gate

// Casts on its Plains square the first card of the fixed pool, from a
// shared-random start, that can be cast there.
class SItrokosGate : public TCheckReq<TCheckTerrain<0, 1>, THasSeed<ESpell<CSpell, 2, 16>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    void Execute() override {
        TCheckReq::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        CSpellTarget* square = GetTarget();
        CardPoolCursor cursor;
        cursor.Init(GetCardPool(4, 0));
        for (; !cursor.AtEnd(); cursor.Next()) {
            // Cards of sets not built make no spell.
            CSpell* made = MakeCardSpell(cursor.Current(), GetOwner());
            if (!made) continue;
            made->SetSeed(GetSeed());
            if (CSpell* cast = CastSpellOnTargetObject(made, square, nullptr, 0)) {
                cast->PlaySound();
                ShowTargetEffect(cast, nullptr);
                return;
            }
        }
    }
    int GetNumber() const override { return 557; }
    std::string GetName() const override { return "Itrokos Gate"; }
};

// ------------------------------------------------------------ Rakshasa

// The Rakshasa's form: its tile, a monster group picture and its card; it
// keeps to itself, stays out of structures and takes no group spell.
class HRakshasa
    : public THelper<4225, 0,
                     TMonsterTileArt<TCardArt<TCantJoin<TCantEnterStructure<
                         TSquander<TCmpTT<12>, ESpell<QVCreatureSpell, 3, 1>, 5, 4>>>>>> {
public:
    using THelper::THelper;
    // Its pictures and card are its own, not the card's it was cast for.
    void Execute() override {
        SetIdentityNumber(GetNumber());
        SetArtNumber(GetNumber());
        THelper::Execute();
    }
    std::optional<std::string> GetTileFolder() const override { return "rakshasa"; }
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Rakshasa" : name;
    }
    HRakshasa* NewInstance() const override { return new HRakshasa(GetOwner()); }
};

class SRakshasa : public TAddVeteran<2, 4096, 4225, ESpell<CSpell, 2, 16>, SCreaturePromote> {
public:
    using TAddVeteran::TAddVeteran;
    void OnRecruitMade(QVCreature* recruit) override {
        RemoveCombatRoundHelper(recruit);
        SetMaxHitPointsKeepWounds(recruit, 12);
        TAddVeteran::OnRecruitMade(recruit);
        // Weapon Master comes with its own house file; until then no spell.
        if (CSpell* master = MakeCardSpell(581, GetOwner())) {
            master->SetEnchantFlag(false);
            CastSpellOnCreatureObject(master, recruit, nullptr, 0);
        }
        if (CGroup* group = recruit->GetGroup())
            CastAsHelper(MakeHelperSpell(4259, GetOwner()), group, this);
    }
    int GetNumber() const override { return 558; }
    std::string GetName() const override { return "Rakshasa"; }
};

// ------------------------------------------------------------ Djinni Debate

class SDjinniDebate
    : public TWhileUntrained<TWhileOwned<TRechooseTownMana<ESpell<CSpell, 4, 64>>>> {
public:
    using TWhileUntrained::TWhileUntrained;
    // One trainee a turn is allowed.
    void OnTrained(int count) override {
        if (count > 1) TWhileUntrained::OnTrained(count);
    }
    int GetNumber() const override { return 559; }
    std::string GetName() const override { return "Djinni Debate"; }
};

// ------------------------------------------------------------ Xin Shian Alcoves

class SXinShianAlcoves : public TAddManaWho<TAllMana<1>, SPayBothPlayers, ESpell<CSpell, 3, 128>> {
public:
    using TAddManaWho::TAddManaWho;
    int GetNumber() const override { return 560; }
    std::string GetName() const override { return "Xin Shian Alcoves"; }
};

// ------------------------------------------------------------ Tan'u'zhadhi Ploy

class STanuzhadhiPloy : public TDiscardHand<2, ESpell<CSpell, 2, 128>> {
public:
    using TDiscardHand::TDiscardHand;
    int GetNumber() const override { return 561; }
    std::string GetName() const override { return "Tan'u'zhadhi Ploy"; }
};

// ------------------------------------------------------------ Memorize

namespace {
std::string OwnerName(const CSpell* spell) {
    CPlayer* owner = spell->GetOwner();
    IFWKernel* kernel = GetKernel();
    std::string name = kernel ? kernel->GetPlayerName(owner) : std::string();
    if (!name.empty()) return name;
    return GetPlayerIndex(owner) == 1 ? "Blue" : "Red";
}
} // namespace

// The first spell an opponent casts after it goes on top of its owner's deck.
class SMemorize
    : public TOnePerPlayer<
          563, TExpires<TNoteSafeEnchant<TCmpCaster<2>,
                                         TInsertsCard<1, 0, 14, ESpell<CSpell, 4, 128>>>>> {
public:
    using TOnePerPlayer::TOnePerPlayer;
    void OnNoted(CSpell* spell) override {
        InsertCard(spell->GetNumber());
        const std::string text =
            SpellNameText(spell) + " has been added to the top of " + OwnerName(this) + "'s deck.";
        ShowPlayerMessage(this, text.c_str(), 3, 20);
        ExpireWithEffect();
    }
    int GetNumber() const override { return 563; }
    std::string GetName() const override { return "Memorize"; }
};

// ------------------------------------------------------------ Sar'uli Overseer

class SSaruliOverseer;
// On each creature of the group: no damage from Body swordsmen and archers.
using HSaruliOverseer =
    THelper<4215, 0,
            TTellsMother<SSaruliOverseer,
                         TAlterDamageZero<0, 1, 12288, ESpell<CInfectiousCreatureSpell, 4, 4>>>>;

class SSaruliOverseer
    : public TGroupMother<
          HSaruliOverseer,
          TAlterDamageZero<1, 4095, 12288, TWhileFighting<ESpell<QVCreatureSpell, 4, 1>>>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 564; }
    std::string GetName() const override { return "Sar'uli Overseer"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereMindCards() {
    RegisterCard(559, &CardFactory<SDjinniDebate>);
    RegisterCard(557, &CardFactory<SItrokosGate>);
    RegisterCard(563, &CardFactory<SMemorize>);
    RegisterCard(558, &CardFactory<SRakshasa>);
    RegisterCard(564, &CardFactory<SSaruliOverseer>);
    RegisterCard(561, &CardFactory<STanuzhadhiPloy>);
    RegisterCard(560, &CardFactory<SXinShianAlcoves>);
    RegisterHelper(4225, &CardFactory<HRakshasa>);
    // Made by class in play; a saved game brings it back by number.
    RegisterRestoreOnly(4215, &CardFactory<HSaruliOverseer>);
}
