// A network game of two drawn game windows in one process, played only by
// mouse and keys: novices dragged from the Quorvel's pane onto a recruit
// zone and a mana sphere, a spell tile dragged onto a square, a group
// dragged onto a neighbour square, a chat line typed into the game chat,
// End Turn clicked on both windows every turn, and at the end the menu's
// Concede; the summaries agree every turn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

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
#include "gamescreen/panes/novice_button.h"
#include "gamescreen/panes/spell_button.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/menu_dialog.h"
#include "gamescreen/screen/tests/drawn_network.h"
#include "gamescreen/screen/tests/layout_scope.h"
#include "graphics/chat_display.h"
#include "graphics/media_caches.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "kernel/agents/game_messages.h"
#include "model/group_move.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"

namespace qvtest {
namespace {

class MouseGame : public DrawnNetworkGame {
protected:
    ScreenLayoutScope layouts;
    // The game's animations and battles at a fiftieth of their intervals:
    // the test only waits on them.
    qvplatform::CTimeScaleScope timeScale{0.02};
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DrawnNetworkGame::SetUp());
        TheMessageDictionary().Entries()["MenuConcede"] = "Do you really want to concede?";
        Launch();
        qvplatform::ClearShownBoxes();
        qvplatform::ClearScript();
    }
    void TearDown() override {
        qvplatform::ClearScript();
        TheMessageDictionary().Entries().clear();
        DrawnNetworkGame::TearDown();
    }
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

    void Click(GameClient& c, CSquare* s) {
        QPoint p = Centre(c, s);
        QTest::mousePress(&c.dlg, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&c.dlg, Qt::LeftButton, {}, p);
        DrainEvents();
    }
    // The own Quorvel's pane, opened by a click on its square.
    CStructurePane* OpenHomePane(GameClient& c) {
        CSquare* home = nullptr;
        {
            SGameSentry scope(c.dlg.Context());
            CRecruitFactory* keep = c.Me().FindQuorvel();
            home = keep ? keep->GetSquare() : nullptr;
        }
        if (!home) return nullptr;
        Click(c, home);
        return dynamic_cast<CStructurePane*>(Screen(c)->OpenPaneShown());
    }
    static CNoviceButton* FreeNovice(CStructurePane* pane) {
        for (int i = 0; i < pane->ButtonCount(); ++i)
            if (CNoviceButton* b = pane->ButtonAt(i); b && !b->IsAssigned()) return b;
        return nullptr;
    }
    // Events sent to a widget at a point of its window: the widget holds
    // the mouse from its press to the release, as a real drag does.
    static void SendAt(QWidget* w, QWidget* window, QEvent::Type type, QPoint windowPoint) {
        QPoint local = w->mapFrom(window, windowPoint);
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // A pane's button or a hand tile pressed, dragged over the window in
    // steps, and released on a window point.
    static void DragWidget(QWidget* w, QWidget* window, QPoint to,
                           const std::function<void()>& beforeRelease = {}) {
        QPoint from = w->mapTo(window, w->rect().center());
        SendAt(w, window, QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 4; ++i)
            SendAt(w, window, QEvent::MouseMove, from + (to - from) * i / 4);
        if (beforeRelease) beforeRelease();
        SendAt(w, window, QEvent::MouseButtonRelease, to);
        DrainEvents();
    }
    static QPoint Middle(const SDropZone* zone) {
        CPoint p = zone->rect.CenterPoint();
        return {p.x, p.y};
    }
    // The hand's first spell and its tile in the window.
    static CSpellButton* HandTile(GameClient& c, CSpell*& spell) {
        SGameSentry scope(c.dlg.Context());
        for (int slot = 0; slot < CHand::kSize; ++slot)
            if (CSpell* s = c.kernel.Hand().SpellAt(slot); s && !s->IsInPlay())
                if (auto* sub = dynamic_cast<CSpellSubscriber*>(s->PeekSubscriber());
                    sub && sub->Button()) {
                    spell = s;
                    return sub->Button();
                }
        return nullptr;
    }
    // An empty square in view, as near the client's groups as may be, away
    // from both Quorvels and from the square a group is sent to, that holds
    // no spell of the number yet (a square takes one of each).
    CSquare* CastTarget(GameClient& c, CSquare* avoid, const CSpell* spell) {
        std::vector<CSquare*> squares;
        {
            SGameSentry scope(c.dlg.Context());
            squares = BoardSquares(c.kernel.GetBoard());
        }
        CSquare* best = nullptr;
        int bestDistance = 1 << 20;
        for (CSquare* s : squares) {
            QPoint at = Centre(c, s);
            if (!KUI::BoardAreaRect().PtInRect(CPoint(at.x(), at.y()))) continue;
            SGameSentry scope(c.dlg.Context());
            if (s == avoid || s->HasGroup() || s->HasStructure() || s->IsQuorvelPart() ||
                s->HasSameNumberSpell(spell) ||
                GameClient::NearQuorvel(s, c.Other().FindQuorvel()) ||
                GameClient::NearQuorvel(s, c.Me().FindQuorvel()))
                continue;
            for (CGroup* g : c.Me().GetGroups()) {
                if (!g->GetSquare()) continue;
                CPoint a = s->GetPosition(), b = g->GetSquare()->GetPosition();
                int d = std::abs(a.x - b.x) + std::abs(a.y - b.y);
                if (d < bestDistance) bestDistance = d, best = s;
            }
        }
        return best;
    }
    // The player's creatures and mana of a sphere as one client sees them.
    static int Creatures(GameClient& c, bool mine) {
        SGameSentry scope(c.dlg.Context());
        return c.Creatures(mine ? c.Me() : c.Other());
    }
    static int Mana(GameClient& c, bool mine, int sphere) {
        SGameSentry scope(c.dlg.Context());
        return (mine ? c.Me() : c.Other()).GetMana().GetCount(sphere);
    }
};

TEST_F(MouseGame, NovicesSpellsGroupsChatAndEndTurnByMouseThenConcede) {
    int drags[2] = {0, 0}, recruits[2] = {0, 0}, manaTrained[2] = {0, 0}, casts = 0;
    for (int turn = 1; turn <= 5; ++turn) {
        struct SSide {
            int creatures = 0, recruits = 0, sphere = 0, mana = 0;
        } sides[2];
        int castsBefore = red.WoundCasts();
        int castsNow = 0;
        std::vector<CPoint> castAt;
        int battlesBefore = red.Battles();
        for (GameClient* c : {&red, &blue}) {
            SSide& side = sides[c->side];
            GameClient& other = c->side == 0 ? blue : red;
            side.creatures = Creatures(*c, true);
            // The Quorvel's pane: a free novice dragged onto a recruit zone,
            // and on odd turns another onto the Quorvel's first sphere.
            CStructurePane* pane = OpenHomePane(*c);
            ASSERT_NE(pane, nullptr) << "turn " << turn << " side " << c->side;
            // The pane stands over the window's lower right: End Turn and
            // the menu button give way and the chat controls end short of it.
            QWidget* chatDisplay = KZUI::GetDlgItem(&c->dlg, CMageDlg::kChatDisplayId);
            QWidget* chatEdit = KZUI::GetDlgItem(&c->dlg, CMageDlg::kChatEditId);
            ASSERT_NE(chatDisplay, nullptr);
            ASSERT_NE(chatEdit, nullptr);
            const QRect chatPlace = chatDisplay->geometry();
            {
                const int paneLeft = pane->GetRect().left;
                EXPECT_FALSE(c->dlg.Button(CMageDlg::MAGE_ENDTURN)->isVisible());
                EXPECT_FALSE(c->dlg.Button(CMageDlg::MAGE_MENU)->isVisible());
                EXPECT_EQ(chatDisplay->geometry().right(), paneLeft - 1);
                EXPECT_EQ(chatEdit->geometry().right(), paneLeft - 1);
            }
            int kind = turn % 2 ? QVCreature::kSwordsman : QVCreature::kArcher;
            if (CNoviceButton* b = FreeNovice(pane)) {
                DragWidget(b, &c->dlg, Middle(RecruitZoneOf(kind)));
                SGameSentry scope(c->dlg.Context());
                QVCreature* recruit = b->Record()->GetRecruit();
                ASSERT_NE(recruit, nullptr) << "turn " << turn << " side " << c->side;
                EXPECT_EQ(recruit->GetKind(), kind);
                EXPECT_TRUE(b->HasOverlay());
                ++side.recruits;
            }
            if (turn % 2) {
                CKeep* keep = nullptr;
                {
                    SGameSentry scope(c->dlg.Context());
                    keep = dynamic_cast<CKeep*>(c->Me().FindQuorvel());
                }
                ASSERT_NE(keep, nullptr);
                side.sphere = keep->GetFirstSphere();
                side.mana = Mana(*c, true, side.sphere);
                if (CNoviceButton* b = FreeNovice(pane)) {
                    DragWidget(b, &c->dlg, Middle(ManaZoneOf(side.sphere)));
                    {
                        SGameSentry scope(c->dlg.Context());
                        EXPECT_EQ(b->Record()->GetSphere(), side.sphere) << "turn " << turn;
                        EXPECT_TRUE(keep->IsTrainingMana());
                    }
                    // The owner has the mana at once; the other client gets
                    // it with the turn's orders.
                    EXPECT_EQ(Mana(*c, true, side.sphere), side.mana + 1);
                    EXPECT_EQ(Mana(other, false, side.sphere), side.mana);
                    ++manaTrained[c->side];
                } else {
                    side.sphere = 0;
                }
            }
            QTest::mouseClick(c->dlg.Button(CMageDlg::MAGE_CLOSETOWN), Qt::LeftButton);
            DrainEvents();
            EXPECT_EQ(Screen(*c)->OpenPaneShown(), nullptr);
            EXPECT_TRUE(c->dlg.Button(CMageDlg::MAGE_ENDTURN)->isVisible());
            EXPECT_TRUE(c->dlg.Button(CMageDlg::MAGE_MENU)->isVisible());
            EXPECT_GT(chatDisplay->geometry().right(), chatPlace.right());
            recruits[c->side] += side.recruits;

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
            // From the third turn on, the hand's first spell dragged onto
            // an empty square.
            if (turn >= 3) {
                CSpell* spell = nullptr;
                CSpellButton* tile = HandTile(*c, spell);
                CSquare* target = spell ? CastTarget(*c, to, spell) : nullptr;
                ASSERT_NE(tile, nullptr) << "turn " << turn << " side " << c->side;
                ASSERT_NE(target, nullptr) << "turn " << turn << " side " << c->side;
                DragWidget(tile, &c->dlg, Centre(*c, target), [&] {
                    SGameSentry scope(c->dlg.Context());
                    EXPECT_EQ(tile->JudgedTarget(), target) << "turn " << turn;
                    EXPECT_EQ(tile->Verdict().verdict, 1) << tile->Verdict().text;
                });
                SGameSentry scope(c->dlg.Context());
                ASSERT_TRUE(spell->IsInPlay()) << "turn " << turn << " side " << c->side;
                EXPECT_EQ(spell->GetTarget(), target);
                EXPECT_EQ(target->FindPendingSpell(kWoundCard), spell);
                castAt.push_back(target->GetPosition());
                ++castsNow;
            }
        }
        if (turn == 2) {
            CChatEdit* edit = redScreen->ChatEdit();
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "good luck Bob");
            QTest::keyClick(edit, Qt::Key_Return);
            Settle();
            EXPECT_TRUE(blueScreen->ChatDisplay()->toPlainText().contains("good luck Bob"));
        }
        EndTurnByMouse(red);
        EndTurnByMouse(blue);
        for (GameClient* c : {&red, &blue}) {
            ASSERT_EQ(c->Agent().GetTurn(), turn + 1) << "turn " << turn;
            EXPECT_TRUE(c->dlg.Flags().IsSummaryCompared()) << "turn " << turn;
            ASSERT_EQ(c->Check().Reported(), 0) << "turn " << turn;
        }
        ASSERT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary()) << "turn " << turn;
        // Both games cast the spells, trained the recruits and the mana.
        EXPECT_EQ(red.WoundCasts(), castsBefore + castsNow) << "turn " << turn;
        EXPECT_EQ(blue.WoundCasts(), castsBefore + castsNow) << "turn " << turn;
        casts += castsNow;
        for (CPoint at : castAt)
            for (GameClient* c : {&red, &blue}) {
                SGameSentry scope(c->dlg.Context());
                CSquare* square = c->kernel.GetBoard()->SquareAtIfOwned(at);
                ASSERT_NE(square, nullptr);
                EXPECT_NE(square->FindSpell(kWoundCard), nullptr)
                    << "turn " << turn << " side " << c->side << " at " << at.x << "," << at.y;
                EXPECT_EQ(square->FindPendingSpell(kWoundCard), nullptr);
            }
        for (GameClient* c : {&red, &blue}) {
            GameClient& other = c->side == 0 ? blue : red;
            const SSide& side = sides[c->side];
            EXPECT_EQ(Creatures(*c, true), Creatures(other, false)) << "turn " << turn;
            if (red.Battles() == battlesBefore) {
                EXPECT_EQ(Creatures(*c, true), side.creatures + side.recruits) << "turn " << turn;
            }
            // The trained mana is the player's on both clients.
            if (side.sphere) {
                EXPECT_EQ(Mana(*c, true, side.sphere), side.mana + 1) << "turn " << turn;
                EXPECT_EQ(Mana(other, false, side.sphere), side.mana + 1) << "turn " << turn;
            }
        }
    }
    EXPECT_GE(drags[0], 2);
    EXPECT_GE(drags[1], 2);
    EXPECT_GE(recruits[0], 2);
    EXPECT_GE(recruits[1], 2);
    EXPECT_GE(manaTrained[0], 1);
    EXPECT_GE(manaTrained[1], 1);
    EXPECT_GE(casts, 2);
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
    EXPECT_EQ(blue.Victory().LocalResult(), kGmsgVictory);
    for (GameClient* c : {&red, &blue}) EXPECT_TRUE(c->dlg.Flags().IsExiting()) << c->side;
}

} // namespace
} // namespace qvtest
