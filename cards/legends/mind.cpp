// The Mind legend file: Al Hakim, whose hero reads both players' cards;
// the Flying Carpet; the Kumatru Academy that turns novices into veteran
// archers; the Loch Dweller that rises from the water to fight; and
// Revelation.
#include "cards/legends/mind.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/mind_layers.h"
#include "model/creature.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// ------------------------------------------------------------ Al Hakim

// At every commencement the owner's client shows the owner the three cards
// after the first five of its hand and deck; the opponent's client sends
// the owner its hand.
class HAlHakim
    : public THelper<4163, 0,
                     TIsHero<TChatsLocalCards<
                         3, 5, 257, TChatsRemoteCards<5, 0, 1, ESpell<QVCreatureSpell, 5, 1>>>>> {
public:
    using THelper::THelper;
    void OnCommencePhase() override {
        if (IsLocalPlayer(GetOwner()))
            ChatLocalCards(0);
        else
            ChatRemoteCards(0);
    }
};

class XAlHakim
    : public TAddHero<2, 4096, 4163, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    int GetNumber() const override { return 415; }
    std::string GetName() const override { return "Al Hakim"; }
    XAlHakim* NewInstance() const override { return new XAlHakim(GetOwner()); }
};

// ------------------------------------------------------------ Flying Carpet

class SFlyingCarpet
    : public TFinite2<3, TMoveTwice<TTerrainWalk<32, ESpell<CInfectiousCreatureSpell, 4, 4>>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 452; }
    std::string GetName() const override { return "Flying Carpet"; }
    // A copy for a new group carries the turns left, not three fresh ones.
    SFlyingCarpet* NewInstance() const override {
        auto* copy = new SFlyingCarpet(GetOwner());
        copy->SetRemainingTurns(GetRemainingTurns());
        return copy;
    }
};

// ------------------------------------------------------------ Kumatru Academy

using PKumatruAcademy =
    TCheckState<3, TCheckStructureWhose<1>,
                TCancelNovice<TAddsRecruit<2, 8192, ESpell<CSpell, 3, 64>>>, 1, 4>;

// The structure's novices never come; each one's turn makes a Mind archer
// with +1 armour, promoted, for the structure's current owner.
class SKumatruAcademy : public PKumatruAcademy {
public:
    using PKumatruAcademy::PKumatruAcademy;
    int GetNumber() const override { return 423; }
    std::string GetName() const override { return "Kumatru Academy"; }
    void OnNoviceCancelled() override {
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
        if (!factory || !RecruitLayers::GroupTakesRecruit(square->GetGroup())) return;
        if (!factory->GetOwner() || IsNeutralPlayer(factory->GetOwner())) return;
        AddRecruit();
    }
    // The player of the target: a captured structure feeds its new owner.
    int RecruitFor() override { return 1; }
    void OnRecruitMade(QVCreature* recruit) override {
        recruit->SetArmorPoints(recruit->GetStats().armor + 1);
        recruit->MarkKillAndPromote();
    }
};

// ------------------------------------------------------------ Loch Dweller

using PLochPicker =
    TPickByPriority<THopUnion<THopTerrain<262144>, THopRegion<1048608, TExpandLeaf<4, 3>>>, 0>;

// A swimming monster kept off the board; before each combat phase it rises
// on a free Water square or beside one of its player's structures.
class SLochDweller
    : public TCombatHopper<
          PLochPicker,
          TAddOneSpell<TMakeSpell<4121, 0>,
                       TAddOneSpell<TMakeSpell<4266, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 128>>>>>> {
public:
    using TCombatHopper::TCombatHopper;
    int GetNumber() const override { return 449; }
    std::string GetName() const override { return "Loch Dweller"; }
};

// ------------------------------------------------------------ Revelation

// The opponent's client sends the caster the first five cards of its hand
// and deck; the caster's own client shows nothing.
class SRevelation : public TChatRemoteCards<5, 0, 257, 2, ESpell<CSpell, 2, 128>> {
public:
    using TChatRemoteCards::TChatRemoteCards;
    int GetNumber() const override { return 405; }
    std::string GetName() const override { return "Revelation"; }
};

} // namespace

CGroup* LochDwellerParkedGroup(CSpell* dweller) {
    auto* card = dynamic_cast<SLochDweller*>(dweller);
    return card ? card->GetHeldGroup() : nullptr;
}

void RegisterMindLegendCards() {
    RegisterCard(415, &CardFactory<XAlHakim>);
    RegisterHelper(4163, &CardFactory<HAlHakim>);
    RegisterCard(452, &CardFactory<SFlyingCarpet>);
    RegisterCard(423, &CardFactory<SKumatruAcademy>);
    RegisterCard(449, &CardFactory<SLochDweller>);
    RegisterCard(405, &CardFactory<SRevelation>);
}
