// The edit, image, joined-text and connecting dialogs offscreen.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "graphics/color_edit.h"
#include "graphics/dib.h"
#include "graphics/named_picture.h"
#include "platform/time_scale.h"
#include "platform/version_block.h"
#include "windowing/connecting_dlg.h"
#include "windowing/edit_dialog.h"
#include "windowing/just_concat_dlg.h"
#include "windowing/just_image_dlg.h"
#include "windowing/tests/dialogs_fixture.h"
#include "windowing/zoom_dialog.h"

namespace {

using qvtest::DialogTest;

TEST_F(DialogTest, AnEmptyPlacementCoversTheParentExactly) {
    QWidget parent;
    parent.setGeometry(120, 80, 300, 40);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    CEditDialog dlg(CRect(), "Red deck", &parent);
    dlg.OnInitDialog();
    dlg.show();
    EXPECT_EQ(dlg.geometry(), parent.geometry());
    EXPECT_EQ(dlg.Edit()->geometry(), QRect(0, 0, 300, 40));
    // A given placement is taken in the parent's client coordinates.
    CEditDialog placed(CRect(10, 5, 110, 25), "", &parent);
    placed.OnInitDialog();
    EXPECT_EQ(placed.geometry(), QRect(130, 85, 100, 20));
}

// The shared dialogs and a box without a title read as the running
// program, where the window system would show the program's file name.
TEST_F(DialogTest, UntitledWindowsCarryTheProgramsTitle) {
    const std::string own = qvplatform::OwnModule();
    const std::pair<const char*, const char*> programs[] = {{"quorvel", "Quorvel"},
                                                            {"quillmark", "Quillmark"}};
    qvplatform::SetHeadlessMode(0);
    for (const auto& [module, title] : programs) {
        qvplatform::SetOwnModule(module);
        CJustMessageDlg message("Ready?", 0, 0, nullptr, 1);
        CEditDialog edit(CRect(0, 0, 200, 24), "", nullptr);
        CZoomDialog zoom(900, nullptr);
        const std::pair<const char*, QWidget*> windows[] = {
            {"message", &message}, {"edit", &edit}, {"zoom", &zoom}};
        for (const auto& [name, window] : windows)
            EXPECT_EQ(window->windowTitle().toStdString(), title) << module << " " << name;
        std::string boxTitle = "not shown";
        QTimer::singleShot(0, [&boxTitle] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTitle = box->windowTitle().toStdString();
                box->accept();
            }
        });
        qvplatform::MessageBox("Unable to launch your web browser.", "", MB_OK, nullptr);
        EXPECT_EQ(boxTitle, title) << module;
    }
    qvplatform::SetOwnModule(own);
}

TEST_F(DialogTest, EditLimitAndRefusedCharactersHoldForTypedAndPastedText) {
    CEditDialog dlg(CRect(0, 0, 200, 24), "", nullptr);
    dlg.SetMaxLength(5);
    dlg.SetRefused("!#");
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.Edit(), "ab!c#defg");
    EXPECT_EQ(dlg.Edit()->text(), "abcde");
    dlg.Edit()->clear();
    QApplication::clipboard()->setText("x!y#z1234");
    dlg.Edit()->paste();
    // Cut to the limit, then the refused characters taken out.
    EXPECT_EQ(dlg.Edit()->text(), "xyz");
}

TEST_F(DialogTest, EndDialogWithEndsARunningDialog) {
    struct Case {
        int end;
        int result;
        std::string text;
    };
    for (const Case& c : {Case{1, 1, "Bob"}, Case{2, 0, "  old  "}, Case{5, 5, "  old  "}}) {
        CEditDialog dlg(CRect(0, 0, 200, 24), "  old  ", nullptr);
        QTimer::singleShot(20, [&] {
            dlg.Edit()->setText("  Bob ");
            EndDialogWith(&dlg, c.end);
        });
        EXPECT_EQ(dlg.exec(), c.result) << c.end;
        // OK trims and keeps the text; the others leave the initial one.
        EXPECT_EQ(dlg.Text(), c.text) << c.end;
    }
}

TEST_F(DialogTest, ImageDialogClosesByMaskTimerAndClick) {
    CJustImageDlg modal("", "", CPoint(), 0, false, nullptr, false, CPoint());
    EXPECT_EQ(modal.CloseMode(), 2);
    modal.Init();
    modal.show();
    modal.Close(1); // a modeless close on a modal dialog: nothing
    EXPECT_TRUE(modal.isVisible());
    modal.Close(3);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(modal.result(), 0);

    {
        // The one second on the scaled clock.
        qvplatform::CTimeScaleScope fast{0.1};
        CJustImageDlg timed("", "", CPoint(), 1, false, nullptr, false, CPoint());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(timed.exec(), 0); // the one-second timer ended it
        EXPECT_GE(clock.elapsed(), qvplatform::ScaledMs(900));
    }

    CJustImageDlg clicked("", "", CPoint(), 0, true, nullptr, false, CPoint());
    clicked.resize(100, 80);
    QTimer::singleShot(20, [&] { QTest::mouseClick(&clicked, Qt::LeftButton, {}, QPoint(5, 5)); });
    EXPECT_EQ(clicked.exec(), 0);
}

TEST_F(DialogTest, JoinPutsTheSeparatorOnlyBetweenParagraphs) {
    KZ::CJustConcatDlg dlg(4, "\r\n", nullptr, 2, 0, 7);
    dlg.Paragraph(1) = "one";
    dlg.Paragraph(2) = "two";
    dlg.Paragraph(3) = "three";
    dlg.Join(0);
    EXPECT_EQ(dlg.Paragraph(0), "one\r\ntwo\r\nthree");
    dlg.Paragraph(2).clear();
    dlg.AppendAndJoin(3, "!", 0);
    EXPECT_EQ(dlg.Paragraph(0), "one\r\nthree!"); // an empty part adds no separator
    dlg.AppendAndJoin(9, "ignored", 0);           // no such paragraph
    EXPECT_EQ(dlg.Paragraph(0), "one\r\nthree!");
}

TEST_F(DialogTest, TheConnectingAnimationRunsBackAndForth) {
    CConnectingDlg dlg(2, false, true);
    ASSERT_TRUE(dlg.Show());
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_NE(dlg.Background(), nullptr);
    ASSERT_NE(dlg.Background()->dib, nullptr);
    EXPECT_EQ(dlg.size(), QSize(320, 220));
    std::vector<int> files;
    for (int i = 0; i < 9; ++i) {
        dlg.Tick();
        files.push_back(dlg.FrameIndex() + 1);
    }
    EXPECT_EQ(files, (std::vector<int>{2, 3, 4, 5, 4, 3, 2, 1, 2}));
    // The frame shown lies in the background at (97, 0).
    CDIB* frame = dlg.Frame(dlg.FrameIndex());
    ASSERT_NE(frame, nullptr);
    // Equal up to the low bits the background's pixel depth drops.
    auto near = [](COLORREF a, COLORREF b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 8) return false;
        return true;
    };
    for (CPoint p : {CPoint(10, 55), CPoint(40, 55), CPoint(100, 20)})
        EXPECT_TRUE(near(dlg.Background()->dib->GetPixelColour(CPoint(97 + p.x, p.y)),
                         frame->GetPixelColour(p)))
            << p.x << "," << p.y;
}

TEST_F(DialogTest, AMissingConnectingPictureSquawksAndMakesNoWindow) {
    SetDirRoot(kDirBitmaps, qvtest::FreshDir("noconnect").string());
    qvplatform::SetHeadlessMode(1);
    CConnectingDlg dlg(4, false, true);
    EXPECT_FALSE(dlg.Show());
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find("intrface\\connections\\2Server.bmp!"),
              std::string::npos);
}

} // namespace
