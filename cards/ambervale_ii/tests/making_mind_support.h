#pragma once
// Small helpers the Making and Mind tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "testsupport/card_game.h"

namespace makingmind {

inline std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}
inline void PlaceTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
inline void Fight(CGroup* a, CGroup* b) {
    a->SetOpponent(b);
    b->SetOpponent(a);
}
inline int CountWithSpell(CGroup* group, int number) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive() && c->FindSpell(number) != nullptr;
    return n;
}
// The lines the game window showed, by text.
inline int ChatCount(qvtest::CardGame& game, const std::string& text) {
    int n = 0;
    for (const qvtest::ChatLine& line : game.ui.chat) n += line.text == text;
    return n;
}

// Sounds played, for a test's life.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

// A fixture game with headless message boxes and a sound screen.
struct CardTest : ::testing::Test {
    CardTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~CardTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    unsigned Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    qvtest::CardGame game;
    SoundScreen screen;
};

} // namespace makingmind
