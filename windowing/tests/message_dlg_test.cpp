// The message dialog offscreen: sizes, painted and scrolled text, buttons
// by box type, keys, and the application's box over the box script.
#include "windowing/just_message_dlg.h"

#include <QPlainTextEdit>
#include <QTimer>

#include "foundation/message_dictionary.h"
#include "foundation/squawk.h"
#include "foundation/tests/test_log.h"
#include "windowing/tests/dialogs_fixture.h"

namespace {

using qvtest::DialogTest;

// The box of the dark (text) pixels of the picture inside the rectangle.
CRect InkBox(const QImage& image, const CRect& r) {
    CRect box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (qGray(image.pixel(x, y)) < 80) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}

QPushButton* Shown(CJustMessageDlg& dlg, int id) {
    QPushButton* b = dlg.Button(id);
    return b && b->isVisible() ? b : nullptr;
}

TEST_F(DialogTest, AOneLineOkTextFitsTheSmallSizeAndIsPaintedCentred) {
    const std::string text = "Deck saved.";
    ASSERT_TRUE(CJustMessageDlg::FitsSmall(text));
    CJustMessageDlg dlg(text, 0, kJmdOkBox, nullptr, 7);
    dlg.Init();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.size(), QSize(382, 115)); // the small picture's size
    EXPECT_FALSE(dlg.IsScrolling());
    const QImage picture = dlg.grab().toImage();
    if (std::getenv("QV_SAVE_GRABS")) picture.save("/tmp/jmd_small.png");
    const CRect area = JmdSize(0).text;
    const CRect ink = InkBox(picture, area);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR((ink.left + ink.right) / 2, (area.left + area.right) / 2, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, (area.top + area.bottom) / 2, 4);
    // OK alone, its right edge at the row point.
    QPushButton* ok = Shown(dlg, kJmdOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry().right() + 1, 291);
    EXPECT_EQ(Shown(dlg, kJmdYes), nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(DialogTest, ALongerTextTakesTheMediumSizeAndATooLongOneScrolls) {
    const std::string longer =
        "Your collection could not be read from the server, so the deck editor shows the "
        "cards saved on this computer.";
    EXPECT_FALSE(CJustMessageDlg::FitsSmall(longer));
    CJustMessageDlg medium(longer, 1, kJmdOkBox, nullptr, 7);
    medium.Init();
    EXPECT_EQ(medium.size(), QSize(382, 230));
    EXPECT_FALSE(medium.IsScrolling());

    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "A line of text that fills the box. ";
    CJustMessageDlg scrolled(huge, 1, kJmdOkBox, nullptr, 7);
    scrolled.Init();
    scrolled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrolled));
    ASSERT_TRUE(scrolled.IsScrolling());
    EXPECT_TRUE(scrolled.Scroller()->isReadOnly());
    EXPECT_EQ(scrolled.Scroller()->toPlainText().toStdString(), huge);
    EXPECT_EQ(scrolled.Scroller()->geometry(), QRect(14, 14, 354, 175));
}

TEST_F(DialogTest, EscapeAnswersTheDefaultOfTheBoxType) {
    struct Case {
        int type;
        int expected;
    };
    for (Case c : {Case{kJmdYesNoBox, 7}, Case{kJmdOkBox, 1}}) {
        CJustMessageDlg dlg("Leave the game?", 0, c.type, nullptr, 7);
        dlg.Init();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), c.expected) << c.type;
        EXPECT_FALSE(dlg.isVisible());
    }
    CJustMessageDlg yes("Leave the game?", 0, kJmdYesNoBox, nullptr, 7);
    yes.Init();
    EXPECT_EQ(Shown(yes, kJmdYes), nullptr); // not shown before the window is
    yes.show();
    ASSERT_NE(Shown(yes, kJmdYes), nullptr);
    EXPECT_EQ(Shown(yes, kJmdYes)->x(), 83);
    EXPECT_EQ(Shown(yes, kJmdNo)->x(), 224);
    QTest::mouseClick(Shown(yes, kJmdYes), Qt::LeftButton);
    EXPECT_EQ(yes.result(), 6);
}

TEST_F(DialogTest, APagedBoxMovesBetweenPagesWithBackNextAndDone) {
    CJustMessageDlg dlg(std::vector<std::string>{"One.", "Two.", "Three."}, 0, kJmdPagedBox,
                        nullptr, 7);
    dlg.Init();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(Shown(dlg, kJmdBack), nullptr);
    EXPECT_EQ(Shown(dlg, kJmdDone), nullptr);
    ASSERT_NE(Shown(dlg, kJmdNext), nullptr);
    ASSERT_NE(Shown(dlg, kJmdClose), nullptr);
    EXPECT_EQ(Shown(dlg, kJmdNext)->geometry().right() + 1, 291);
    // Close stands where it would with Back shown.
    EXPECT_EQ(Shown(dlg, kJmdClose)->geometry().right() + 1, 291 - 2 * kJmdButtonWidth);
    QTest::mouseClick(Shown(dlg, kJmdNext), Qt::LeftButton);
    EXPECT_EQ(dlg.Page(), 1);
    ASSERT_NE(Shown(dlg, kJmdBack), nullptr);
    EXPECT_EQ(Shown(dlg, kJmdClose)->geometry().right() + 1, 291 - 2 * kJmdButtonWidth);
    QTest::mouseClick(Shown(dlg, kJmdNext), Qt::LeftButton);
    EXPECT_EQ(dlg.Page(), 2);
    EXPECT_EQ(Shown(dlg, kJmdNext), nullptr);
    ASSERT_NE(Shown(dlg, kJmdDone), nullptr);
    QTest::mouseClick(Shown(dlg, kJmdBack), Qt::LeftButton);
    EXPECT_EQ(dlg.Page(), 1);
    QTest::mouseClick(Shown(dlg, kJmdClose), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 8);
}

TEST_F(DialogTest, TwoCaptionsStandWhereTheFirstTwoOfFourDo) {
    CJustMessageDlg dlg("Pick one.", std::vector<std::string>{"Red", "Blue"}, 0, nullptr, 7);
    dlg.Init();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QPushButton* first = Shown(dlg, kJmdTextButton0);
    QPushButton* second = Shown(dlg, kJmdTextButton0 + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dlg.Button(kJmdTextButton0 + 2), nullptr);
    EXPECT_EQ(first->x(), 291 - 3 * kJmdButtonWidth);
    EXPECT_EQ(second->x(), 291 - 2 * kJmdButtonWidth);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(DialogTest, AppMessageBoxTakesOkAndYesNoOnly) {
    int result = -1;
    for (int type : {1, 2, 3, 5, 16, 0x30})
        EXPECT_FALSE(ShowAppMessageBox("text", type, result)) << type;
    EXPECT_EQ(result, -1);
    // Scripted runs answer from the script and record the box.
    qvplatform::SetHeadlessMode(1);
    qvplatform::PushBoxAnswer(6);
    EXPECT_TRUE(ShowAppMessageBox("Quit?", 4, result));
    EXPECT_EQ(result, 6);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Quit?");
    // A real run shows the dialog; the platform's boxes go through it once
    // installed.
    qvplatform::SetHeadlessMode(0);
    InstallAppMessageBox();
    QString seen;
    QTimer::singleShot(50, [&] {
        auto* dlg = dynamic_cast<CJustMessageDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = dlg->findChild<QPlainTextEdit*>()->isVisible() ? "scrolling" : "painted";
        QTest::mouseClick(dlg->Button(kJmdNo), Qt::LeftButton);
    });
    EXPECT_EQ(qvplatform::MessageBox("Quit now?", "", MB_YESNO), IDNO);
    EXPECT_EQ(seen, "painted");
    qvplatform::SetAppBoxFunction(nullptr);
}

TEST_F(DialogTest, AMissingBackgroundIsLoggedAndTheBoxStillShows) {
    SetDirRoot(kDirBitmaps, qvtest::FreshDir("nobitmaps").string());
    auto& entries = TheMessageDictionary().Entries();
    entries["CantFindJmdImage"] = "Error: Can't find the message box picture";
    qvtest::LogCapture log(5);
    CJustMessageDlg dlg("Deck saved.", 0, kJmdOkBox, nullptr, 7);
    entries.erase("CantFindJmdImage");
    dlg.Init();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(log.Has("Warning: Can't find the message box picture intrface\\JmdSmall.jpg!"))
        << log.Text();
    EXPECT_EQ(dlg.size(), QSize(382, 115));
    EXPECT_NE(Shown(dlg, kJmdOK), nullptr);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), 1);
}

QWidget* g_owner = nullptr;

TEST_F(DialogTest, ADialogWithoutOwnerTakesTheDefaultOwner) {
    QWidget view;
    g_owner = &view;
    SetDefaultOwnerProvider([]() -> void* { return g_owner; });
    CJustMessageDlg owned("Deck saved.", 0, kJmdOkBox, nullptr, 7);
    EXPECT_EQ(owned.parentWidget(), &view);
    SetDefaultOwnerProvider(nullptr);
    CJustMessageDlg alone("Deck saved.", 0, kJmdOkBox, nullptr, 7);
    EXPECT_EQ(alone.parentWidget(), nullptr);
    g_owner = nullptr;
}

} // namespace
