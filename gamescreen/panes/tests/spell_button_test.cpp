// Spell tiles cast by dragging: mouse events on the tile, the verdict's
// cursor and tip, the cast on release, withdrawal and cancelled drags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "carddata/card_data.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/panes/tests/pane_fixture.h"
#include "foundation/tests/test_log.h"
#include "model/rules_casting.h"
#include "platform/pointer.h"
#include "spells/spell_links.h"

namespace qvtest {
namespace {

// A square that refuses enchantments with a reason.
class RefusingSpell : public TestSquareSpell {
public:
    RefusingSpell() : TestSquareSpell(70, 16, CSpell::kAlteration) {}
    int OnAllowEnchant(CSpell*, ReasonList* reasons) override {
        reasons->push_back("Holy Ground");
        return 3;
    }
};

constexpr int kTestCard = 9912;

// The board is the window's left half (square A) and right half (square B).
class SpellBoardScreen : public TileScreen {
public:
    CRect BoardAreaRect() override { return area; }
    CRect area;
};

class SpellTile : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        SetBoardScreen(&board);
        SetSpellSubscriberMaker(&MakeSpellTileSubscriber);
        QPoint origin = window.mapToGlobal(QPoint(0, 0));
        board.area = CRect(origin.x(), origin.y(), origin.x() + 800, origin.y() + 600);
        m.game.kernel.squareAtPoint = [this](CPoint screen) {
            QPoint p = window.mapFromGlobal(QPoint(screen.x, screen.y));
            return p.x() < 400 ? a : b;
        };
        blocker = new RefusingSpell;
        blocker->SetState(CSpell::kInEffect);
        b->AttachDirect(blocker);
        // The test's own card, whose small image is the tile's art.
        GetCardDataManager().GetOrCreateEntry(kTestCard).record.number = kTestCard;
        spell = new TestSquareSpell(kTestCard, 16, CSpell::kAlteration);
        spell->SetOwner(&m.red);
        spell->SetState(CSpell::kInHand);
        held.reset(spell);
        PutSpellInHand(spell, 0, &window);
        tile = dynamic_cast<CSpellSubscriber*>(spell->PeekSubscriber());
        ASSERT_NE(tile, nullptr);
        button = tile->Button();
        ASSERT_NE(button, nullptr);
    }
    void TearDown() override {
        spell->DropSubscriber();
        SetDraggedSpellButton(nullptr);
        SetSpellSubscriberMaker(nullptr);
        PaneTest::TearDown();
    }
    // A mouse event at a window point, sent to the tile (which holds the
    // mouse while pressed).
    void Send(QEvent::Type type, QPoint windowPoint, Qt::MouseButtons buttons) {
        QPoint local = button->mapFrom(&window, windowPoint);
        QMouseEvent event(type, local, button->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    void Press() { Send(QEvent::MouseButtonPress, button->geometry().center(), Qt::LeftButton); }
    void MoveTo(QPoint p) { Send(QEvent::MouseMove, p, Qt::LeftButton); }
    void ReleaseAt(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    // Whether the grabbed tile shows the picture at the art point (the
    // part of it inside the tile).
    bool ArtShows(CDIB* art) {
        if (!art || art->IsEmpty()) return false;
        QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CPoint at = SmallCardArtOrigin();
        int w = std::min(art->GetWidth(), shot.width() - at.x);
        int h = std::min(art->GetHeight(), shot.height() - at.y);
        if (w <= 0 || h <= 0) return false;
        QImage picture = DibToQImage(*art).convertToFormat(QImage::Format_RGB32);
        return shot.copy(at.x, at.y, w, h) == picture.copy(0, 0, w, h);
    }

    SpellBoardScreen board;
    CSquare* a = m.At(4, 4);
    CSquare* b = m.At(5, 5);
    RefusingSpell* blocker = nullptr;
    TestSquareSpell* spell = nullptr;
    XQ::TRefPtr<CSpell> held;
    CSpellSubscriber* tile = nullptr;
    CSpellButton* button = nullptr;
};

TEST_F(SpellTile, SitsInItsHandSlot) {
    EXPECT_EQ(button->pos(), QPoint(SideBarTilePosition(0).x, SideBarTilePosition(0).y));
    EXPECT_EQ(button->parentWidget(), &window);
}

TEST_F(SpellTile, DragShowsVerdictsJudgedOnlyWhenTheTargetChanges) {
    Press();
    EXPECT_TRUE(IsDraggedSpellButton(button));
    EXPECT_TRUE(spell->IsInPlay());
    MoveTo({600, 300});
    EXPECT_EQ(button->JudgedTarget(), b);
    EXPECT_EQ(window.tips.back(), "Blocked by: Holy Ground");
    int blockedCursor = CursorIdOf(button);
    EXPECT_GE(blockedCursor, kFirstCursorId);
    int judged = button->Judgements();
    MoveTo({650, 320});
    EXPECT_EQ(button->Judgements(), judged);
    MoveTo({100, 300});
    EXPECT_EQ(button->JudgedTarget(), a);
    EXPECT_EQ(button->Judgements(), judged + 1);
    EXPECT_EQ(button->Verdict().verdict, 1);
    EXPECT_EQ(window.tips.back(), "");
    EXPECT_NE(CursorIdOf(button), blockedCursor);
}

TEST_F(SpellTile, ReleaseOnACastableTargetMakesAPendingPotent) {
    Press();
    MoveTo({100, 300});
    ReleaseAt({100, 300});
    EXPECT_FALSE(IsDraggedSpellButton(button));
    EXPECT_TRUE(spell->IsInPlay());
    EXPECT_EQ(m.game.kernel.potents, std::vector<CSpell*>{spell});
    EXPECT_EQ(a->GetPendingList() ? a->GetPendingList()->Spell() : nullptr, spell);
    EXPECT_EQ(window.casts, 1);
    EXPECT_EQ(window.tips.back(), "");
    // The tile shows the in-play art.
    CDIB* inPlay = tile->ArtInPlay();
    ASSERT_TRUE(inPlay && !inPlay->IsEmpty());
    EXPECT_TRUE(ArtShows(inPlay));
    EXPECT_FALSE(ArtShows(GetCardDataManager().FindEntry(kTestCard)->GetSmallImage()));

    // Pressing the cast tile withdraws the cast first; a lost focus ends the drag.
    Press();
    EXPECT_TRUE(m.game.kernel.potents.empty());
    EXPECT_TRUE(IsDraggedSpellButton(button));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(button, &out);
    EXPECT_FALSE(IsDraggedSpellButton(button));
    EXPECT_FALSE(spell->IsInPlay());
}

TEST_F(SpellTile, ReleaseElsewhereGoesBackToIdle) {
    Press();
    MoveTo({600, 300});
    ReleaseAt({600, 300});
    EXPECT_FALSE(IsDraggedSpellButton(button));
    EXPECT_FALSE(spell->IsInPlay());
    EXPECT_TRUE(m.game.kernel.potents.empty());
    EXPECT_EQ(window.casts, 0);
    EXPECT_EQ(window.tips.back(), "");
    // The tile shows its plain art again.
    EXPECT_TRUE(ArtShows(GetCardDataManager().FindEntry(kTestCard)->GetSmallImage()));
    EXPECT_FALSE(ArtShows(tile->ArtInPlay()));

    // While orders may not be given the tile is a plain button.
    window.orders = false;
    Press();
    EXPECT_FALSE(IsDraggedSpellButton(button));
    EXPECT_FALSE(spell->IsInPlay());
}

TEST_F(SpellTile, DoubleClickOpensTheSpellHelp) {
    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_EQ(window.spellHelp, std::vector<CSpell*>{spell});
}

// The desktop's pointer for the length of a test.
class PointerScope {
public:
    explicit PointerScope(qvplatform::SPointerButtons state)
        : m_old(qvplatform::SetPointerSource([state] { return state; })) {}
    ~PointerScope() { qvplatform::SetPointerSource(std::move(m_old)); }

private:
    qvplatform::PointerSource m_old;
};

// The button checked is the one held now as the desktop has it (with the
// buttons swapped, the right one); a state other than the one expected is
// logged, naming the swap.
TEST(PointerCheck, TheHeldButtonIsReadFromTheDesktopAndAMismatchLogged) {
    struct Case {
        bool swapped, down, expected;
        const char* tag;
        const char* line; // empty: nothing logged
    } cases[] = {
        {true, false, true, "CSB::LBDn_", "CSB::LBDn_: swapped left button isn't down!"},
        {false, false, true, "CSB::LBDn_", "CSB::LBDn_: left button isn't down!"},
        {false, true, false, "CSB::LBDr_", "CSB::LBDr_: left button is down!"},
        {true, true, false, "CSB::LBDr_", "CSB::LBDr_: swapped left button is down!"},
        {true, true, true, "CSB::LBDr_", ""},
    };
    for (const Case& c : cases) {
        PointerScope pointer({true, c.swapped, c.down});
        LogCapture log(7);
        EXPECT_EQ(IsLeftButtonDown(c.tag, c.expected), c.down) << c.line;
        const std::string text = log.Text();
        if (*c.line)
            EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("left button"), std::string::npos) << text;
    }
}

// A press the desktop no longer holds starts no drag; one it holds does,
// whichever physical button is the primary.
TEST_F(SpellTile, APressTheDesktopDoesNotHoldStartsNoDrag) {
    {
        PointerScope pointer({true, true, false});
        LogCapture log(7);
        Press();
        EXPECT_FALSE(IsDraggedSpellButton(button));
        EXPECT_TRUE(log.Has("CSB::LBDn_: swapped left button isn't down!"));
        ReleaseAt(button->geometry().center());
    }
    PointerScope pointer({true, true, true});
    Press();
    EXPECT_TRUE(IsDraggedSpellButton(button));
    MoveTo({100, 300});
    EXPECT_EQ(button->JudgedTarget(), a);
}

// Without a desktop to ask, the press and release events decide.
TEST_F(SpellTile, WithoutADesktopTheDeliveredEventsDecide) {
    PointerScope pointer({false, true, false});
    Press();
    EXPECT_TRUE(IsDraggedSpellButton(button));
    LogCapture log(7);
    EXPECT_TRUE(IsLeftButtonDown("CSB::LBDr_", true));
    ReleaseAt({600, 300});
    EXPECT_FALSE(IsLeftButtonDown("CSB::LBDn_", false));
    EXPECT_FALSE(log.Has("left button"));
}

// A static control on the tile is drawn white on black; others keep their colours.
TEST_F(SpellTile, StaticChildrenAreWhiteOnBlack) {
    auto* label = new QLabel("Cost", button);
    auto* edit = new QLineEdit(button);
    const QPalette plain = edit->palette();
    label->ensurePolished();
    edit->ensurePolished();
    QCoreApplication::sendPostedEvents(button, QEvent::ChildPolished);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(edit->palette().color(QPalette::Base), plain.color(QPalette::Base));
    EXPECT_EQ(edit->palette().color(QPalette::Text), plain.color(QPalette::Text));
    EXPECT_FALSE(button->OnCtlColor(edit));
    delete label;
    delete edit;
}

} // namespace
} // namespace qvtest
