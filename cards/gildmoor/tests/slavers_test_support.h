#pragma once
// Pieces the Slavers tests share: a world spell that runs a test's checks
// at moments a whole turn's run passes by, and two raids of red slavers on
// one board.
#include <functional>
#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"
#include "spells/spell_layers.h"
#include "testsupport/card_game.h"

namespace gildmoor {

inline constexpr int kSlavers = 1004, kSlaverGate = 4340, kSlaverHop = 4341, kEnslaved = 4342;

// Runs its checks at the start of each battle (once per creature told) and
// at the collection.
class SPhaseProbe : public ESpell<CSpell, 3, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9951; }
    int OnBeginCombat() override {
        if (atBattle) atBattle();
        return ESpell::OnBeginCombat();
    }
    void OnAllCombatOver() override {
        ESpell::OnAllCombatOver();
        if (atCollection) atCollection();
    }
    std::function<void()> atBattle, atCollection;
};

inline SPhaseProbe* CastProbe(qvtest::CardGame& g) {
    auto* probe = new SPhaseProbe(g.Red());
    probe->SetTarget(&g.world);
    return g.Cast(probe) ? probe : nullptr;
}

inline void Weaken(CGroup* group) {
    for (QVCreature* c : group->Walk()) c->SetHitPoints(1);
}

// A winner keeps its own square: the slavers still on their square are
// carried one square on (as another card's hop would), which frees the
// captives' landing square.
inline void StepAside(qvtest::CardGame& g, CGroup* slavers, CPoint from, CPoint to) {
    if (slavers->GetSquare() == g.At(from.x, from.y))
        BoardHop::HopAcross(slavers, g.At(to.x, to.y), 0, 0);
}

// Three raids. Red's slavers at 4,4 (six swordsmen) attack blue's weakened
// two swordsmen and archer at 4,5 and step aside to 4,3 after the combat;
// red's town at 3,4 is the captives' structure. At 8,4 blue's weakened two
// swordsmen attack red's slavers, who keep their square, so those captives
// stay held off the board. Blue's slavers at 7,8 take red's weakened
// swordsman and archer at 7,9 and step aside to 6,8.
inline void SetUpRaids(qvtest::CardGame& g, SPhaseProbe* probe) {
    PlaceTown(g.At(3, 4), 0);
    CGroup* raiders = g.Group(g.Red(), 4, 4, 6);
    g.CastOn(kSlavers, g.Red(), raiders);
    CGroup* raided = g.Group(g.Blue(), 4, 5, 2, 1);
    Weaken(raided);
    CompleteGroupMoveTo(raiders, g.At(4, 5));
    CGroup* keepers = g.Group(g.Red(), 8, 4, 6);
    g.CastOn(kSlavers, g.Red(), keepers);
    CGroup* attackers = g.Group(g.Blue(), 8, 5, 2);
    Weaken(attackers);
    CompleteGroupMoveTo(attackers, g.At(8, 4));
    CGroup* blueSlavers = g.Group(g.Blue(), 7, 8, 6);
    g.CastOn(kSlavers, g.Blue(), blueSlavers);
    CGroup* redRaided = g.Group(g.Red(), 7, 9, 1, 1);
    Weaken(redRaided);
    probe->atCollection = [&g, raiders, blueSlavers] {
        StepAside(g, raiders, {4, 4}, {4, 3});
        StepAside(g, blueSlavers, {7, 8}, {6, 8});
    };
}

// Every group with its controller, living count and enslaved creatures,
// each hop's record (which carries the captives it holds off the board),
// and the novices of the raids' town.
inline std::string RaidsState(qvtest::CardGame& g) {
    SGameSentry scope(g.context);
    std::string text;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            CSquare* square = g.At(x, y);
            if (!square) continue;
            if (CGroup* group = square->GetGroup()) {
                int enslaved = 0;
                for (QVCreature* c : group->Walk()) enslaved += c->FindSpell(kEnslaved) != nullptr;
                text += "\n@" + std::to_string(x) + "," + std::to_string(y) + " p" +
                        std::to_string(GetPlayerIndex(group->GetController())) + " x" +
                        std::to_string(group->CountLiving()) + " e" + std::to_string(enslaved);
            }
            if (CSpell* hop = square->FindSpell(kSlaverHop)) {
                CLayerState state;
                hop->SaveLayerState(state);
                text += "\nhop " + state.Text();
            }
        }
    text += "\nnovices " + std::to_string(g.At(3, 4)->GetFactory()->NoviceCount());
    return text;
}

} // namespace gildmoor
