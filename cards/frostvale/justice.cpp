// The Frostvale Justice house: the novices dismissed (Census), monster
// groups marched off the board (Exile), a group's one refusal (Gilt), the
// first spell after it banned for good (Hapax Legomenon), no drawing
// (Injunction), a gargoyle that takes its mates' spells (Jade Gargoyle),
// a square closed to minion spells (Dracha's Decree) and a block closed to
// square spells (Law of the Land), no world spells (Orrery), the second
// sphere forbidden in the hand (Prohibition), and the turn's discard put
// back under the deck (The Well).
#include "cards/frostvale/justice.h"

#include <string>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/duskmere/art_mana_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/frostvale/justice_life_layers.h"
#include "cards/legends/justice_layers.h"
#include "cards/legends/legend_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/kernel_types.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "spells/custom_targeting.h"
#include "spells/has_secondary.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

namespace {

// A helper's display name: the catalogue's, else the one given here.
std::string JusticeName(const std::string& catalogueName, const char* name) {
    return catalogueName.empty() ? name : catalogueName;
}

} // namespace

// ------------------------------------------------------------ Census

// Two turns on, every novice waiting in a structure is dismissed.
class SCensus : public TFinite2<2, ESpell<CSpell, 4, 128>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 851; }
    std::string GetName() const override { return "Census"; }
    void AtZero() override { RemoveAllNovices(); }
};

// ------------------------------------------------------------ Exile

// At each commencement an exiled group on an edge square leaves the game;
// until then it marches there under computer control.
class HExile : public THelper<4310, 852, TInstallBot<2, ESpell<CInfectiousCreatureSpell, 3, 8>>> {
public:
    using THelper::THelper;
    HExile* NewInstance() const override {
        auto* fresh = new HExile(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void AlterTargetAlgorithm(QVCreature* creature, BCustomTargetAlgorithm** algorithm) override {
        THelper::AlterTargetAlgorithm(creature, algorithm);
        *algorithm = &CEdgeTargeting::Instance();
    }
    void OnCommencePhase() override {
        THelper::OnCommencePhase();
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square || !CEdgeTargeting::Instance().ContainsSquare(group, square)) return;
        if (!UpdateSoleCarrier()) return;
        SSpellHold hold(this);
        ShowTargetEffect(this, nullptr);
        group->KickAll(nullptr, this, 4, nullptr);
    }
};

// Every monster group that has no Exile yet gets one.
class SExile
    : public THasHelper<4310, TApplyToSquares<0, 1, 8388624,
                                              TCastEachGroup<SGroupAlways, SCastGroupOnce,
                                                             TVisible<TMakeGroupSpell<4310, 0>, 1>>,
                                              ESpell<CSpell, 2, 128>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 852; }
    std::string GetName() const override { return "Exile"; }
};

// ------------------------------------------------------------ Gilt

// The first creature or group spell cast on the group is refused, and Gilt
// is used up: a group spell reaches and ends every copy, a creature spell
// ends the group's copies through the expiry.
class SGilt : public TSquander<TCmpAnd<TCmpState<2>, TCmpTT<15>>,
                               ESpell<CInfectiousCreatureSpell, 4, 12>, 5, 4> {
public:
    using TSquander::TSquander;
    SGilt* NewInstance() const override { return new SGilt(GetOwner()); }
    int GetNumber() const override { return 853; }
    std::string GetName() const override { return "Gilt"; }
    void OnSquander(CSpell* spell) override {
        SSpellHold hold(this);
        if (spell->GetTargetType() & 12)
            ExpireNow();
        else
            Expire();
    }
};

// ------------------------------------------------------------ Hapax Legomenon

// The first spell noted after it arrives may not be cast again while it
// stands, by either player.
class SHapaxLegomenon : public TSquanderId<TNoteEnchant<TCmpBool<1>, ESpell<CSpell, 3, 128>>> {
public:
    using TSquanderId::TSquanderId;
    int GetNumber() const override { return 854; }
    std::string GetName() const override { return "Hapax Legomenon"; }
    void OnNoted(CSpell* spell) override {
        if (!Numbers().empty() || !NoteNumber(spell->GetNumber())) return;
        ShowPlayerMessageString(this, SpellNameText(spell) + " may not be cast again this game.", 3,
                                20);
    }
};

// ------------------------------------------------------------ Injunction

// The hand draws nothing while it stands (a reload's recast stops it again).
struct SStopHandDrawing {
    static void Apply(CSpell*, bool entering) {
        if (IFWKernel* kernel = GetKernel()) kernel->SetHandDrawing(!entering);
    }
};

class SInjunction : public TFinite2<3, TScopeSentry<SStopHandDrawing, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 855; }
    std::string GetName() const override { return "Injunction"; }
};

// ------------------------------------------------------------ Jade Gargoyle

class HJadeGargoyle;

// On every creature of the gargoyle's group: a minion spell that lands on
// a mate lands on the gargoyle too.
class HJadeGargoyleGroup
    : public THelper<
          4312, 0,
          TTellsMother<HJadeGargoyle,
                       TNotePostEnchant<TCmpTT<3>, ESpell<CInfectiousCreatureSpell, 4, 4>>>> {
public:
    using THelper::THelper;
    HJadeGargoyleGroup* NewInstance() const override {
        auto* fresh = new HJadeGargoyleGroup(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnNoted(CSpell* spell) override;
};

// The gargoyle itself: no minion spell may be aimed at it while its
// switch is on, and it mirrors what its mates are given.
class HJadeGargoyle
    : public THelper<
          4311, 0,
          TGroupMother<HJadeGargoyleGroup,
                       TCardArt<TTileArt<TSquanders<TCmpTT<3>, ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using THelper::THelper;
    // The reason of its refusals; a catalogue name, when there is one, wins.
    std::string GetName() const override {
        return JusticeName(THelper::GetName(), "Jade Gargoyle");
    }
    std::optional<std::string> GetTileFolder() const override { return "jadegargoyle"; }
    // A copy of the spell for the gargoyle's controller, cast on the
    // gargoyle with its switch off. The mode's 0x100 keeps the copy from
    // being mirrored again.
    void MirrorSpell(CSpell* spell) {
        QVCreature* creature = GetCreature();
        if (!creature || !spell) return;
        SSpellHold hold(this);
        CSpell* copy = MakeCardSpell(spell->GetNumber(), creature->GetController());
        if (!copy) return;
        copy->CopyCostFrom(*spell);
        copy->SetEnchantFlag(spell->GetEnchantFlag());
        Pause pause(*this);
        CastPlainOnCreature(copy, creature, 0x180);
    }
};

void HJadeGargoyleGroup::OnNoted(CSpell* spell) {
    auto* gargoyle = dynamic_cast<HJadeGargoyle*>(GetMother());
    if (!gargoyle || GetCreature() == gargoyle->GetCreature()) return;
    if (spell->GetCastMode() & 0x100) return;
    const int number = spell->GetNumber();
    if (number == 856 || number == 887) return;
    gargoyle->MirrorSpell(spell);
}

// The targeted recruit becomes a Justice swordsman of the caster's with
// the gargoyle on it.
class SJadeGargoyle
    : public TCheckReq<TCheckIsFriendly<1>,
                       TReplaceRecruit<16, 4096, ESpell<QVCreatureSpell, 2, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 856; }
    std::string GetName() const override { return "Jade Gargoyle"; }
    void OnRecruitMade(QVCreature* recruit) override {
        TCheckReq::OnRecruitMade(recruit);
        auto* gargoyle = new HJadeGargoyle(GetOwner());
        gargoyle->SetSquandering(true);
        CastSpellOnCreatureObject(gargoyle, recruit, this, 0);
    }
};

// ------------------------------------------------------------ Dracha's Decree

// No minion or group spell of either player on the structure's square.
class SDrachasDecree : public TCheckReq<TCheckIsFriendly<1>,
                                        TSquander<TCmpTT<15>, ESpell<CSpell, 3, 64>, 5, 4>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 857; }
    std::string GetName() const override { return "Dracha's Decree"; }
};

// ------------------------------------------------------------ Law of the Land

class SLawOfTheLand;

// On each square of the block for six turns: no square or terrain spell.
using HLawOfTheLand =
    THelper<4313, 858,
            TSquander<TCmpTT<48>,
                      TFiniteZoom<6, 0, TTellsMother<SLawOfTheLand, ESpell<CSpell, 4, 16>>>, 5, 4>>;

// The 3 x 3 block around its square, without structures and Quorvels.
class SLawOfTheLand
    : public THasHelper<
          4313, TSquareMother<HLawOfTheLand, 10, 10, TFiniteZoom<6, 1, ESpell<CSpell, 4, 16>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 858; }
    std::string GetName() const override { return "Law of the Land"; }
    // Reached from the last child's undo: held until the expiry is done.
    void OnNoChildren() override {
        SSpellHold hold(this);
        THasHelper::OnNoChildren();
    }
};

// ------------------------------------------------------------ Orrery

class SOrrery;

// No world spell while it stands, and no second Orrery; its corner art
// shows for everyone.
class HOrrery
    : public THelper<
          4314, 0,
          TBoardArt<2, 7,
                    TTellsMother<SOrrery, TSquander<TCmpTT<128>,
                                                    TOneId<859, ESpell<CSpell, 4, 128>>, 5, 4>>>> {
public:
    using THelper::THelper;
    std::string GetName() const override { return JusticeName(THelper::GetName(), "Orrery"); }
    std::string GetBoardArt() override { return "board_UR_orrery"; }
};

class SOrrery : public TOneChild<HOrrery, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 859; }
    std::string GetName() const override { return "Orrery"; }
};

// ------------------------------------------------------------ Prohibition

class SProhibition;

// No hand card of either player that needs its owner's second sphere.
class HProhibition
    : public THelper<4315, 0,
                     TTellsMother<SProhibition, TSquander<TCmpAnd<TCmpState<1>, SHasSecondary>,
                                                          ESpell<CSpell, 4, 128>, 5, 4>>> {
public:
    using THelper::THelper;
    std::string GetName() const override { return JusticeName(THelper::GetName(), "Prohibition"); }
};

// Its helper stands from the first commencement after the cast to the second.
class SProhibition
    : public TCommenceOneChild<HProhibition, TSpDur_eq<1>, TFinite2<2, ESpell<CSpell, 4, 128>>> {
public:
    using TCommenceOneChild::TCommenceOneChild;
    int GetNumber() const override { return 860; }
    std::string GetName() const override { return "Prohibition"; }
};

// ------------------------------------------------------------ The Well

// Each turn on its owner's client the card discarded goes back under the
// deck: the hand and the deck are that client's alone.
class STheWell : public TFinite2<6, TOnePerPlayer<861, TBoardArt<3, 1, ESpell<CSpell, 4, 128>>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 861; }
    std::string GetName() const override { return "The Well"; }
    std::string GetBoardArt() override { return "board_LR_thewell"; }
    void OnPreMovePhase() override {
        TFinite2::OnPreMovePhase();
        IFWKernel* kernel = GetKernel();
        if (!kernel || !PlayerMatchesRelation(1, GetOwner())) return;
        const SDeckEntry discard = kernel->GetLastDiscard();
        if (discard.card == 0) return;
        kernel->AddDeckCardToBottom(discard.card, discard.house);
        ShowPlayerMessageString(this,
                                Layers::CatalogueName(discard.card) +
                                    " has been returned to the bottom of your deck.",
                                2, 20);
    }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleJusticeCards() {
    RegisterCard(851, &CardFactory<SCensus>);
    RegisterCard(857, &CardFactory<SDrachasDecree>);
    RegisterCard(852, &CardFactory<SExile>);
    RegisterCard(853, &CardFactory<SGilt>);
    RegisterCard(854, &CardFactory<SHapaxLegomenon>);
    RegisterCard(855, &CardFactory<SInjunction>);
    RegisterCard(856, &CardFactory<SJadeGargoyle>);
    RegisterCard(858, &CardFactory<SLawOfTheLand>);
    RegisterCard(859, &CardFactory<SOrrery>);
    RegisterCard(860, &CardFactory<SProhibition>);
    RegisterCard(861, &CardFactory<STheWell>);
    RegisterHelper(4310, &CardFactory<HExile>);
    RegisterHelper(4311, &CardFactory<HJadeGargoyle>);
    RegisterHelper(4313, &CardFactory<HLawOfTheLand>);
    RegisterHelper(4315, &CardFactory<HProhibition>);
    // Made by their makers alone; a saved game makes them back.
    RegisterRestoreOnly(4312, &CardFactory<HJadeGargoyleGroup>);
    RegisterRestoreOnly(4314, &CardFactory<HOrrery>);
}
