// The client's file-message command shows its pages in the message dialog.
#include "shell/app_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "foundation/file_message.h"
#include "foundation/startup.h"
#include "foundation/tests/test_log.h"
#include "platform/message_box.h"
#include "windowing/just_message_dlg.h"

namespace {

// Both tests open real modal dialogs and answer them from a timer callback that runs inside the
// dialog's own event loop. What the callback reads goes into locals of the test, which are checked
// once the blocking call has returned. The dialog hooks, the headless mode and the list of shown
// boxes outlive a test, so each test sets what it needs first and puts it back at the end.
class Errors : public XQ::IParseBillboard {
public:
    void ShowBillboardLine(const std::string& key, const std::string& value) override {
        lines.push_back(key + ":" + value);
    }
    void ListTestCommands() override {}
    std::vector<std::string> lines;
};

TEST(AppBoxes, TheFileMessageCommandPagesThroughTheMessageDialog) {
    const auto file = qvtest::FreshDir("jmd") / "pages.txt";
    qvtest::WriteFile(file, "First page.\n\nSecond page.\n");
    qvplatform::SetHeadlessMode(0);
    InstallShellDialogs();
    qvtest::LogCapture log(7);
    std::vector<std::string> seen;
    // Must be queued before the command runs: the command blocks until the dialog closes, so
    // nothing after it could click.
    QTimer::singleShot(50, [&] {
        auto* dlg = dynamic_cast<CJustMessageDlg*>(QApplication::activeModalWidget());
        // With no such dialog, seen stays empty and the comparison below fails.
        if (!dlg) return;
        seen = dlg->Pages();
        // Size index and type join as one entry after the pages, so size 0 and type 16 give
        // "0/16".
        seen.push_back(std::to_string(dlg->SizeIndex()) + "/" + std::to_string(dlg->Type()));
        QTest::mouseClick(dlg->Button(kJmdNext), Qt::LeftButton);
        QTest::mouseClick(dlg->Button(kJmdClose), Qt::LeftButton);
    });
    Errors errors;
    std::istringstream args("S T " + file.string());
    EXPECT_EQ(RunFileMessageCommand(errors, args), 8);
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"First page.", "Second page.", "0/16"}));
    EXPECT_TRUE(log.Has("CJMD::FLM"));
    SetFileMessageDialog(nullptr);
    qvplatform::SetAppBoxFunction(nullptr);
    qvplatform::SetHeadlessMode(-1);
}

// Every box of the client reaches the application's DoMessageBox: OK and
// Yes/No show in the message dialog under its tag, the other kinds in the
// system box with the caller's title; each keeps its help id.
TEST(AppBoxes, EveryBoxGoesThroughTheApplication) {
    qvplatform::SetHeadlessMode(0);
    InstallShellDialogs();
    // Boxes left from earlier would shift the indexes and the count of two checked at the end.
    qvplatform::ClearShownBoxes();
    qvtest::LogCapture log(7);
    // No dialog has been seen while this is -1.
    int dialogType = -1;
    QTimer::singleShot(50, [&] {
        auto* dlg = dynamic_cast<CJustMessageDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dialogType = dlg->Type();
        QTest::mouseClick(dlg->Button(kJmdNo), Qt::LeftButton);
    });
    EXPECT_EQ(qvplatform::MessageBox("Leave the game?", "Quorvel", MB_YESNO | MB_ICONQUESTION,
                                     nullptr, 42),
              IDNO);
    EXPECT_EQ(dialogType, kJmdYesNoBox);
    EXPECT_TRUE(log.Has("CFWA::DMB"));
    EXPECT_FALSE(log.Has("CJMD::AMB()"));

    QString title;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // If the message dialog comes up instead, it is answered so that the blocking call can
            // return; the title then stays empty and its check fails.
            if (auto* dlg = dynamic_cast<CJustMessageDlg*>(QApplication::activeModalWidget()))
                QTest::mouseClick(dlg->Button(kJmdNo), Qt::LeftButton);
            return;
        }
        // Read before the click, which ends the box.
        title = box->windowTitle();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(qvplatform::MessageBox("Try again?", "Quorvel", MB_RETRYCANCEL, nullptr, 7),
              IDCANCEL);
    EXPECT_EQ(title, "Quorvel");

    const auto& shown = qvplatform::ShownBoxes();
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].helpId, 42u);
    EXPECT_EQ(shown[0].answer, IDNO);
    EXPECT_EQ(shown[1].helpId, 7u);
    SetFileMessageDialog(nullptr);
    qvplatform::SetAppBoxFunction(nullptr);
    qvplatform::SetHeadlessMode(-1);
    qvplatform::ClearShownBoxes();
}

} // namespace
