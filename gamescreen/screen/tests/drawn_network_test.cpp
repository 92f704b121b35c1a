// Two drawn game windows of a network game in one process: the cues the
// windows play, through the sound layer on the dummy driver, and the
// pictures that end the game.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "gamescreen/screen/tests/drawn_network.h"
#include "graphics/chat_display.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/sound.h"
#include "kernel/agents/game_messages.h"
#include "kernel/game/game_kernel.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"
#include "spells/spell_cost.h"
#include "windowing/just_image_dlg.h"

namespace qvtest {
namespace {

// The game window's cues, with sound on.
class DrawnSounds : public DrawnNetworkGame {
protected:
    void SetUp() override {
        DrawnNetworkGame::SetUp();
        WriteOption("Sound", kFlagOn);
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

// What one window's end picture showed: grabbed once it was up, and how
// long it stayed.
struct SPictureSeen {
    QImage shot;
    QString title;
    qint64 shownFor = -1;
    bool up = false;
    QElapsedTimer since;
};

// A ranked game conceded by Ann: her window shows the defeat picture with
// its ranked overlay, Bob's the victory picture with its own; each closes by
// itself after its ten seconds, and both windows leave the game.
TEST_F(DrawnNetworkGame, TheEndPicturesShowOnBothSidesAndCloseByThemselves) {
    // Ten picture seconds are a fifth of a second here.
    qvplatform::CTimeScaleScope timeScale{0.02};
    for (GameClient* c : {&red, &blue}) c->host.playData.ranked = true;
    ASSERT_NO_FATAL_FAILURE(Launch());
    SPictureSeen seen[2];
    CMageBoardScreen* screens[2] = {redScreen, blueScreen};
    // The links carry the concession while the pictures run modally (Bob's
    // inside Ann's); the watch looks at both pictures meanwhile.
    QTimer carry, watch;
    QObject::connect(&carry, &QTimer::timeout, [&] {
        chat.Pump();
        link.Pump();
    });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (int i = 0; i < 2; ++i) {
            CJustImageDlg* picture = screens[i]->EndPicture();
            const bool up = picture && picture->isVisible();
            if (up && !seen[i].up) {
                seen[i].since.start();
                seen[i].shot = picture->grab().toImage();
                seen[i].title = picture->windowTitle();
            } else if (!up && seen[i].up) {
                seen[i].shownFor = seen[i].since.elapsed();
            }
            seen[i].up = up;
        }
    });
    carry.start(5);
    watch.start(2);
    qvplatform::PushBoxAnswer(IDYES);
    red.dlg.AskConcede();
    ASSERT_TRUE(SettleUntil(
        [&] { return red.host.leaveCount == 1 && blue.host.leaveCount == 1; }, 10000));
    carry.stop();
    watch.stop();
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDefeat);
    EXPECT_EQ(blue.Victory().LocalResult(), kGmsgVictory);

    const std::filesystem::path endgame =
        std::filesystem::path(std::getenv("QV_BUILD_HOME")) / "bin/bitmaps/intrface/endgame";
    const struct {
        const char *picture, *overlay;
        QPoint at;
    } shown[2] = {{"vanquished.bm_", "RankedLoss.bmp", {152, 569}},
                  {"victory.bm_", "RankedWin.bmp", {192, 564}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shown[i].picture);
        // The files as the program reads them.
        CDIB pictureFile, overlayFile;
        ASSERT_TRUE(pictureFile.LoadFile((endgame / shown[i].picture).string()));
        ASSERT_TRUE(overlayFile.LoadFile((endgame / shown[i].overlay).string()));
        const QImage picture = DibToQImage(pictureFile).convertToFormat(QImage::Format_RGB32);
        const QImage overlay = DibToQImage(overlayFile).convertToFormat(QImage::Format_RGB32);
        const QImage shot = seen[i].shot.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), picture.size());
        // The picture away from the overlay, and the overlay in its place.
        const QRect over(shown[i].at, overlay.size());
        int far = 0, checked = 0;
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7) {
                if (over.contains(x, y)) continue;
                ++checked;
                far += shot.pixel(x, y) != picture.pixel(x, y);
            }
        EXPECT_EQ(far, 0) << "of " << checked;
        EXPECT_EQ(shot.copy(over), overlay);
        // The title bar names the program as its other windows do.
        EXPECT_EQ(seen[i].title.toStdString(), "Quorvel");
        // Closed by its own timer: no click was made.
        EXPECT_GE(seen[i].shownFor, qvplatform::ScaledMs(10000) * 9 / 10);
    }
}

} // namespace
} // namespace qvtest
