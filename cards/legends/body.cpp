// The Body legend file: the legend Olotus and its hero, Bear Spirit's were
// form, Fertility, Priodont and Rampage with the helper it gives the
// monsters summoned on its square.
#include "cards/legends/body.h"

#include <optional>
#include <string>

#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/legend_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// ------------------------------------------------------------ Olotus

// Every Body recruit on the board, of either player, gets Rite of Growth once.
using OlotusSweep = TApplyToSquares<
    0, 1, 4194320,
    TCastEachMinion<TMinionHouse<1, 12288>, SCastOnce, TVisible<TMakeSpell<6, 0>, 1>>,
    ESpell<CInfectiousCreatureSpell, 5, 4>>;

// The sweep sits below TAddHero in the same stack. It collects the matching creatures first and
// casts once the walk is over, so a cast cannot disturb the walk; a creature for which SCastOnce
// yields null is skipped. 4170 must stay the number HOlotus is registered under.
class XOlotus : public TAddHero<1, 4096, 4170, OlotusSweep, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    int GetNumber() const override { return 446; }
    std::string GetName() const override { return "Olotus"; }
    // Passes on the owner alone; a field added to this class would have to be copied here as well.
    XOlotus* NewInstance() const override { return new XOlotus(GetOwner()); }
};

using HOlotus = THelper<4170, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>>;

// ------------------------------------------------------------ Bear Spirit

class SBearSpirit : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                                     TWereForm<4, ESpell<QVCreatureSpell, 3, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    // TWereForm also uses this number as the were form's value and as the key to the stat changes,
    // so it must not be 0, which marks the ordinary form. The cast moves the form from 0 to 448;
    // later a draw of 0 out of 4 at a turn start moves it back to 0, or to 448 again.
    int GetNumber() const override { return 448; }
    std::string GetName() const override { return "Bear Spirit"; }
    // Takes effect in the were form only: at form 0 AlterRecruitTile goes past the tile art layer.
    std::optional<std::string> GetTileFolder() const override { return "werebear"; }
};

// ------------------------------------------------------------ Fertility

class SFertility : public TFinite2<7, TAlterNovicePeriod<TSetN<1>, ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    // TSetN overwrites the novice period instead of lowering it, so 3 and 2 both become 1.
    int GetNumber() const override { return 458; }
    std::string GetName() const override { return "Fertility"; }
};

// ------------------------------------------------------------ Priodont

class SPriodont : public TAddOneSpell<TMakeSpell<199, 12>,
                                      TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 447; }
    std::string GetName() const override { return "Priodont"; }
};

// ------------------------------------------------------------ Rampage

class SRampage
    : public THasHelper<
          4281, TExpirePostSummoning<TCastIterOnSummoning<
                    16384, SIsTrue, SCastOnce, TMakeSpell<4281, 0>, ESpell<CSpell, 4, 16>>>> {
public:
    using THasHelper::THasHelper;
    // The first summoning that gets helper 4281 also ends this spell, through OnActed. HRampage's
    // THelper repeats 403, so the two must change together.
    int GetNumber() const override { return 403; }
    std::string GetName() const override { return "Rampage"; }
};

// +1 attack per turn and +5 maximum hit points, healed at once.
using HRampage =
    THelper<4281, 403,
            TAlterFixed<4, 1, TAlterMaxCurHp<5, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>>;

} // namespace

// The classes above are local to this file, so this function is their only way out. Each number
// repeats the one its class or THelper states, and the two must agree.
void RegisterBodyLegendCards() {
    RegisterCard(446, &CardFactory<XOlotus>);
    RegisterHelper(4170, &CardFactory<HOlotus>);
    RegisterCard(448, &CardFactory<SBearSpirit>);
    RegisterCard(458, &CardFactory<SFertility>);
    RegisterCard(447, &CardFactory<SPriodont>);
    RegisterCard(403, &CardFactory<SRampage>);
    RegisterHelper(4281, &CardFactory<HRampage>);
}
