// The Unmaking legend file: the legend Fingle, whose hero makes the groups
// around it move at random; a square whose terrain changes every turn; a
// neutral monster whose death casts a Fireball for the caster; a mountain
// that jumps; and a forest that strips every spell from who stands in it.
#include "cards/legends/unmaking.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/unmaking_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/terrain_spell.h"

namespace {

// ------------------------------------------------------------ Fingle

class XFingle
    : public TAddHero<256, 4096, 4167, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    int GetNumber() const override { return 427; }
    std::string GetName() const override { return "Fingle"; }
    XFingle* NewInstance() const override { return new XFingle(GetOwner()); }
};

// Every group on the eight squares around the hero moves at random before
// the moves (helper 4271); the hero's own group does not.
class HFingle : public THelper<4167, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>> {
public:
    using THelper::THelper;
    void OnPreMovePhase() override {
        THelper::OnPreMovePhase();
        SSpellHold hold(this);
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return;
        for (CSquare* around : AreaLayers::SelectSquares(8, square, 16, GetOwner())) {
            CGroup* neighbour = around->GetGroup();
            if (!neighbour) continue;
            if (CSpell* move = MakeHelperSpell(4271, GetOwner()))
                CastSpellOnTarget(move, neighbour, around, 0);
        }
    }
    HFingle* NewInstance() const override {
        auto* fresh = new HFingle(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// ------------------------------------------------------------ Changing Lands

// Plains, Forest, Barren, Ice, Desert, Lava, Mountain, Swamp, Volcano, Water,
// Void.
struct SChangingTerr {
    static constexpr int kCount = 11;
    static int Value(int index) {
        static constexpr int kKinds[kCount] = {0, 1, 12, 10, 4, 11, 3, 7, 5, 2, 6};
        return index >= 0 && index < kCount ? kKinds[index] : 0;
    }
};

class SChangingLands : public TRandTerrain<SChangingTerr, TActivatic<2, ESpell<CSpell, 3, 16>>> {
public:
    using TRandTerrain::TRandTerrain;
    int GetNumber() const override { return 419; }
    std::string GetName() const override { return "Changing Lands"; }
    // The last kind, Void, only once the countdown has run out.
    int DrawRange(int count) override { return GetCountdown() >= 1 ? count - 1 : count; }
};

// ------------------------------------------------------------ Fingle's Folly

class SFinglesFolly
    : public TAddOneSpell<TMakeSpell<4189, 0>,
                          TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 428; }
    std::string GetName() const override { return "Fingle's Folly"; }
};

// The monster's death in battle casts a Fireball, the helper owner's, on the
// enemy that killed it or on the enemy group's first creature.
using HFinglesFolly =
    THelper<4189, 0,
            TZoomCastHelper_<TDiesCastOnEnemy<SIsTrue, SCastAlways, TMakeSpell<76, 0>,
                                              ESpell<QVCreatureSpell, 3, 2>>>>;

// ------------------------------------------------------------ Jumping Land

// A Mountain square that, armed with chance 60 in 100 at a turn start, jumps
// before the combat onto a neighbouring open square: the group there leaves
// the game, the destination becomes a Mountain with a new Jumping Land (not
// on Void), the old square Plains, and the group on it goes along.
class SJumpingLand
    : public TCheckReq<TCheckTerrain<3, 1>, TStochastic<60, 100, ESpell<CSpell, 3, 16>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 430; }
    std::string GetName() const override { return "Jumping Land"; }
    void Act() override { m_armed = true; }
    int OnPreCombatPhase() override {
        int answer = TCheckReq::OnPreCombatPhase();
        SSpellHold hold(this);
        if (CheckRequirementsOn(GetTarget()) > 4) {
            const bool armed = m_armed;
            m_armed = false;
            if (armed) Jump(Destination());
        } else if (!HasEnded()) {
            Expire();
        }
        return answer;
    }
    bool IsArmed() const { return m_armed; }

    void SaveLayerState(CLayerState& state) const override {
        TCheckReq::SaveLayerState(state);
        state.Put(m_armed ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        TCheckReq::RestoreLayerState(state);
        int armed = 0;
        if (state.Take(armed)) m_armed = armed != 0;
    }

private:
    // An orthogonal neighbour that is no Mountain, no structure and no part
    // of a Quorvel's grounds, drawn among those there are.
    CSquare* Destination() {
        std::vector<CSquare*> squares =
            AreaLayers::SelectSquares(4, SquareOfSpellTarget(this), 16398, GetOwner());
        if (squares.empty()) return nullptr;
        return squares[static_cast<std::size_t>(
            SharedRandom(static_cast<unsigned>(squares.size())))];
    }
    void Jump(CSquare* destination) {
        CSquare* from = SquareOfSpellTarget(this);
        if (!destination || !from) return;
        if (CGroup* there = destination->GetGroup())
            for (QVCreature* c : there->Walk()) AreaLayers::Kick(c, this, 4);
        const bool toVoid = destination->GetTerrainKind() == 6;
        if (!toVoid) {
            AddHelperToTarget(destination, 3, GetOwner(), false, true);
            if (CSpell* next = MakeCardSpell(430, GetOwner()))
                CastSpellOnTargetObject(next, destination, this, 0);
        }
        AddHelperToTarget(from, 0, GetOwner(), true, true);
        CGroup* group = from->GetGroup();
        if (group && BoardHop::HopGroupAcrossForSpell(group, destination, this, 0) && toVoid) {
            const int living = group->CountLiving();
            CheckTerrainStay(destination, 4102, group);
            if (group->CountLiving() < living) Layers::ShowEffectAt(this, destination);
        }
        if (!HasEnded()) Expire();
    }

    bool m_armed = false;
};

// ------------------------------------------------------------ Leechwood

class SLeechwood;

// One per square of the connected forest: it dispels the group there while
// the square stays Forest.
using HLeechwood =
    THelper<4180, 429,
            TTellsMother<SLeechwood, TCheckReq<TCheckTerrain<1, 1>,
                                               TDispelOccupant<ESpell<CSpell, 3, 16>>, 1, 4>>>;

class SLeechwood
    : public TCheckState<3, TCheckTerrain<1, 1>,
                         THiddenSquareMother<HLeechwood, 288, 2112, ESpell<CSpell, 3, 16>>, 1, 4> {
public:
    using TCheckState::TCheckState;
    int GetNumber() const override { return 429; }
    std::string GetName() const override { return "Leechwood"; }
};

} // namespace

void RegisterUnmakingLegendCards() {
    RegisterCard(427, &CardFactory<XFingle>);
    RegisterHelper(4167, &CardFactory<HFingle>);
    RegisterCard(419, &CardFactory<SChangingLands>);
    RegisterCard(428, &CardFactory<SFinglesFolly>);
    RegisterCard(430, &CardFactory<SJumpingLand>);
    RegisterCard(429, &CardFactory<SLeechwood>);
    RegisterHelper(4189, &CardFactory<HFinglesFolly>);
    RegisterHelper(4180, &CardFactory<HLeechwood>);
}
