// Two drawn game windows of a network game in one process: the cues the
// windows play, through the sound layer on the dummy driver.
#include <gtest/gtest.h>

#include <QTest>

#include "gamescreen/screen/tests/drawn_network.h"
#include "graphics/chat_display.h"
#include "graphics/sound.h"
#include "kernel/game/game_kernel.h"
#include "spells/spell_cost.h"

namespace qvtest {
namespace {

// The game window's cues of the built home folder, with sound on.
class DrawnSounds : public DrawnNetworkGame {
protected:
    void SetUp() override {
        DrawnNetworkGame::SetUp();
        const char* h = std::getenv("QV_BUILD_HOME");
        ASSERT_NE(h, nullptr);
        SetDirRoot(kDirSounds, (std::filesystem::path(h) / "bin" / "sounds").string());
        WriteOption("Sound", kFlagOn);
    }
    void TearDown() override {
        ReleaseSounds();
        DrawnNetworkGame::TearDown();
    }
    // How often a cue of the sound table has started.
    static int Starts(int cue) {
        CDirectXSound* sound = PeekSoundSlot(cue);
        return sound && sound->Sound() ? sound->Sound()->Starts() : 0;
    }
};

TEST_F(DrawnSounds, TheTurnChatAndUncastCuesPlayInAGame) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The launch loaded the window's cues.
    for (int cue : {1, 2, 3}) ASSERT_NE(PeekSoundSlot(cue), nullptr) << cue;
    for (int cue : {1, 2, 3, 4}) EXPECT_EQ(Starts(cue), 0) << cue;

    // Bob types a line: Ann's window rings the chat cue, Bob's own does not.
    CChatEdit* edit = blueScreen->ChatEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit, "hello Ann");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(SettleUntil([&] {
        return redScreen->ChatDisplay()->toPlainText().contains("hello Ann");
    }));
    EXPECT_EQ(Starts(3), 1);
    EXPECT_EQ(Starts(4), 0);

    // Ann orders a spell paid with her house's first sphere, then loses
    // that mana: the spell is uncast with its cue.
    {
        SGameSentry scope(red.dlg.Context());
        CGamePlayer& ann = red.Me();
        SpellRef spell(MakeCardSpell(kWoundCard, &ann));
        CSpellCost cost;
        cost.Set(ann.GetHouse(), 1, 0);
        spell->SetCost(cost);
        int sphere = 0;
        for (int bit = 1; bit < 64 && !sphere; bit <<= 1)
            if (cost.GetCount(bit) > 0) sphere = bit;
        ASSERT_NE(sphere, 0);
        CSpellCost mana(ann.GetMana());
        mana.SetCount(sphere, 1);
        ann.SetMana(mana);
        CSquare* square = ann.FindQuorvel()->GetSquare();
        spell->SetTargetType(CSpell::kSquare);
        spell->SetTarget(square);
        ASSERT_TRUE(red.kernel.AddPotent(spell.get()));
        ann.AddMana(sphere, -1);
        EXPECT_FALSE(spell->IsInPlay());
    }
    EXPECT_EQ(Starts(2), 1);

    // Both end the turn: each window plays the turn cue as its turn runs.
    const int turn = Turn(red);
    for (GameClient* c : {&red, &blue}) c->dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    ASSERT_TRUE(SettleUntil([&] { return Turn(red) > turn && Turn(blue) > turn; }));
    EXPECT_EQ(Starts(1), 2);
}

} // namespace
} // namespace qvtest
