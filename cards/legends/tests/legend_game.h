#pragma once
// The legend tests' game: the card-game fixture with no boxes shown, and
// the few lookups the tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/basic_helpers.h"
#include "testsupport/card_game.h"

namespace legendtest {

inline std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

// The creature of the group that carries the spell of the number.
inline QVCreature* Carrier(CGroup* group, int number) {
    for (QVCreature* c : Creatures(group))
        if (c->FindSpell(number)) return c;
    return nullptr;
}

inline void PlaceTestTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}

// The world's once-per-game record, as a list.
inline std::vector<int> Recorded(CSpellTarget& world) {
    auto* once = dynamic_cast<HOneInSet*>(world.FindSpell(HOneInSet::kNumber));
    if (!once) return {-1};
    return {once->Record().begin(), once->Record().end()};
}

struct LegendTest : ::testing::Test {
    LegendTest() { qvplatform::SetHeadlessMode(1); }
    ~LegendTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    qvtest::CardGame game;
};

} // namespace legendtest
