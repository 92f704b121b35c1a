// A network game of two drawn game windows in one process, played only by
// mouse and keys: a group dragged onto a neighbour square, a chat line
// typed into the game chat, End Turn clicked on both windows every turn,
// and at the end the menu's Concede; the summaries agree every turn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/menu_dialog.h"
#include "gamescreen/tables/layout_table.h"
#include "gamescreen/tables/window_layout.h"
#include "graphics/chat_display.h"
#include "graphics/media_caches.h"
#include "kernel/game_messages.h"
#include "kernel/window/tests/network_fixture.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "platform/message_box.h"

namespace qvtest {
namespace {

class MouseGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        KZ::InitMediaLibrary();
        RegisterScreenLayouts();
        // Spells zoom out of the board; with "Zooms" off they go by themselves.
        WriteOption(ZoomsOptionName(), kFlagOff);
        TheMessageDictionary().Entries()["MenuConcede"] = "Do you really want to concede?";
        LaunchAndShakeHands(link, chat, red, blue, 777);
        for (GameClient* c : {&red, &blue}) {
            c->dlg.resize(800, 600);
            c->dlg.show();
        }
        qvplatform::ClearShownBoxes();
        qvplatform::ClearScript();
    }
    void TearDown() override {
        qvplatform::ClearScript();
        KZUI::SetNamedBitmapLoader(nullptr);
        ClearScreenLayoutTable();
        TheMessageDictionary().Entries().clear();
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    void Settle() { SettleLinks(link, chat); }
    CMageBoardScreen* Screen(GameClient& c) { return c.side == 0 ? redScreen : blueScreen; }
    QPoint Centre(GameClient& c, CSquare* s) {
        SGameSentry scope(c.dlg.Context());
        KUI::SScreenStateScope state(&Screen(c)->Groups().State());
        CPoint p = KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(s)));
        return {p.x, p.y};
    }
    // Pressed on one square, dragged in steps and released on another.
    void Drag(GameClient& c, CSquare* from, CSquare* to) {
        QPoint a = Centre(c, from), b = Centre(c, to);
        QTest::mousePress(&c.dlg, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 4; ++i) {
            QPoint p = a + (b - a) * i / 4;
            QMouseEvent move(QEvent::MouseMove, p, c.dlg.mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&c.dlg, &move);
        }
        QTest::mouseRelease(&c.dlg, Qt::LeftButton, {}, b);
        DrainEvents();
    }
    // A group of the client's own with a free neighbour it may move to.
    bool FindMove(GameClient& c, CGroup*& group, CSquare*& to) {
        SGameSentry scope(c.dlg.Context());
        CRecruitFactory* away = c.Other().FindQuorvel();
        if (!away) return false;
        for (CGroup* g : c.Me().GetGroups()) {
            CSquare* from = g->GetSquare();

            if (!from || !g->HasLivingCreature()) continue;
            for (CSquare* next : NeighbourSquares(from, SliceOrthogonal()))
                // Never next to the other Quorvel: the game would end.
                if (!next->HasGroup() && !GameClient::NearQuorvel(next, away) &&
                    g->CanMoveTo(from, next)) {
                    group = g;
                    to = next;
                    return true;
                }
        }
        return false;
    }
    bool Ordered(GameClient& c, CGroup* g) {
        SGameSentry scope(c.dlg.Context());
        QVNode<CGroup>* moves = c.Me().GetMoves();
        if (!moves) return false;
        for (CGroup* m : moves->Values())
            if (m == g) return true;
        return false;
    }
    void EndTurnByMouse(GameClient& c) {
        QPushButton* endTurn = c.dlg.Button(CMageDlg::MAGE_ENDTURN);
        ASSERT_NE(endTurn, nullptr);
        ASSERT_TRUE(endTurn->isEnabled());
        QTest::mouseClick(endTurn, Qt::LeftButton);
        Settle();
    }

    FreshSettings settings;
    CGameLoopback link{"Ann", "Bob"};
    CChatLoopback chat{link};
    CMageBoardScreen* redScreen = new CMageBoardScreen;
    CMageBoardScreen* blueScreen = new CMageBoardScreen;
    GameClient red{true, link, chat, std::unique_ptr<IMageScreen>(redScreen)};
    GameClient blue{false, link, chat, std::unique_ptr<IMageScreen>(blueScreen)};
};

TEST_F(MouseGame, GroupDragsChatAndEndTurnEveryTurnThenConcedeByMouse) {
    int drags[2] = {0, 0};
    for (int turn = 1; turn <= 5; ++turn) {
        for (GameClient* c : {&red, &blue}) {
            // Recruits come from the Quorvel's novices (trained here by
            // order, not by mouse), and march out as groups.
            {
                SGameSentry scope(c->dlg.Context());
                CRecruitFactory* home = c->Me().FindQuorvel();
                if (home && home->CountFreeNovices() > 0)
                    home->TrainBySlot(-1, c->Me().GetHouseBit(), 1, QVCreature::kSwordsman);
            }
            CGroup* group = nullptr;
            CSquare* to = nullptr;
            if (FindMove(*c, group, to)) {
                CSquare* from = nullptr;
                {
                    SGameSentry scope(c->dlg.Context());
                    from = group->GetSquare();
                }
                Drag(*c, from, to);
                ++drags[c->side];
                EXPECT_TRUE(Ordered(*c, group)) << "turn " << turn << " side " << c->side;
            }
        }
        if (turn == 2) {
            CChatEdit* edit = redScreen->ChatEdit();
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "good luck Bob");
            QTest::keyClick(edit, Qt::Key_Return);
            Settle();
            bool arrived = false;
            for (const auto& line : blueScreen->chat)
                arrived = arrived || line.text.find("good luck Bob") != std::string::npos;
            EXPECT_TRUE(arrived);
        }
        EndTurnByMouse(red);
        EndTurnByMouse(blue);
        for (GameClient* c : {&red, &blue}) {
            ASSERT_EQ(c->Agent().GetTurn(), turn + 1) << "turn " << turn;
            EXPECT_TRUE(c->dlg.Flags().IsSummaryCompared()) << "turn " << turn;
            ASSERT_EQ(c->Check().Reported(), 0) << "turn " << turn;
        }
        ASSERT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary()) << "turn " << turn;
    }
    EXPECT_GE(drags[0], 2);
    EXPECT_GE(drags[1], 2);
    // The menu's Concede, by mouse: both windows show their end pictures.
    auto* menuButton = qobject_cast<QPushButton*>(KZUI::GetDlgItem(&red.dlg, CMageDlg::MAGE_MENU));
    ASSERT_NE(menuButton, nullptr);
    QTest::mouseClick(menuButton, Qt::LeftButton);
    CMenuDialog* menu = redScreen->MenuDialog();
    ASSERT_NE(menu, nullptr);
    qvplatform::PushBoxAnswer(IDYES);
    {
        SGameSentry scope(red.dlg.Context());
        QTest::mouseClick(menu->Button(kMenuConcede), Qt::LeftButton);
    }
    Settle();
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDefeat);
    EXPECT_EQ(redScreen->endPictures.size(), 1u);
    EXPECT_EQ(blueScreen->endPictures.size(), 1u);
    for (GameClient* c : {&red, &blue}) EXPECT_TRUE(c->dlg.Flags().IsExiting()) << c->side;
}

} // namespace
} // namespace qvtest
