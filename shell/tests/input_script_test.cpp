// The input script's log steps, run in this process against the real log,
// the script's pace and the events it waits for at a tenth of their times.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "platform/time_scale.h"
#include "shell/input_script.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class InputScriptLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        logs = qvtest::FreshDir("Logs");
        threshold = LogStream().GetThreshold();
        LogStream().SetThreshold(5);
        EXPECT_TRUE(LogStream().OpenFile((logs / "first.txt").string()));
    }
    void TearDown() override {
        LogStream().CloseFile();
        LogStream().SetThreshold(threshold);
    }
    // Runs the script until it finishes or fails (or a long time passes).
    void RunScript(CInputScript& script, int limitMs = 5000) {
        script.SetExitOnFailure(false);
        script.Start();
        qvtest::WaitUntil([&] { return script.Finished() || script.Failed(); }, limitMs);
    }
    // A time of the test's events, scaled as the script's sleeps are.
    static int Ms(int ms) { return qvplatform::ScaledMs(ms); }

    qvplatform::CTimeScaleScope timeScale{0.1};
    fs::path logs;
    int threshold = 5;
};

TEST_F(InputScriptLogTest, ALogStepWaitsForALineWrittenLaterEvenInTheNextLogFile) {
    CInputScript script;
    script.Load({"log Board: ready", "log 2000 Board: second"});
    // The game switches the log to a file of its own before it writes.
    QTimer::singleShot(Ms(300), [this] {
        EXPECT_TRUE(LogStream().OpenFile((logs / "second.txt").string()));
        Log(5) << "Board: ready" << std::endl;
    });
    QTimer::singleShot(Ms(500), [] { Log(5) << "Board: second" << std::endl; });
    RunScript(script);
    EXPECT_FALSE(script.Failed());
    EXPECT_TRUE(script.Finished());
    EXPECT_NE(ReadAll(logs / "second.txt").find("Script: done: log 2000 Board: second"),
              std::string::npos);
}

TEST_F(InputScriptLogTest, ALineWrittenBeforeTheStepIsFoundAndTakenOnlyOnce) {
    CInputScript script;
    // The line comes while the script is still sleeping; the second step needs
    // a line of its own, and the first step's "done" line is not one.
    script.Load({"sleep 200", "log Collection: 40 cards", "log 100 Collection: 40 cards"});
    QTimer::singleShot(Ms(50), [] { Log(5) << "Collection: 40 cards" << std::endl; });
    RunScript(script);
    EXPECT_TRUE(script.Failed());
    const std::string log = ReadAll(logs / "first.txt");
    EXPECT_NE(log.find("Script: done: log Collection: 40 cards"), std::string::npos);
    EXPECT_NE(log.find("Script: failed: log 100 Collection: 40 cards (after "), std::string::npos)
        << log;
}

TEST_F(InputScriptLogTest, ALogStepWithoutTextFails) {
    CInputScript script;
    script.Load({"log"});
    RunScript(script);
    EXPECT_TRUE(script.Failed());
    EXPECT_NE(ReadAll(logs / "first.txt").find("Script: failed: no text in: log"),
              std::string::npos);
}

// "enabled" waits for a disabled button; a command of the program's own
// is tried again while it answers 0, and its failure ends the script with
// its reason.
TEST_F(InputScriptLogTest, EnabledWaitsForTheButtonAndOwnCommandsRetryUntilDoneOrFailed) {
    QPushButton button("Later");
    button.setObjectName("LaterButton");
    button.setEnabled(false);
    button.show();
    int tries = 0;
    CInputScript::AddCommand(
        "ripen", [&tries](const std::string& args, std::function<void()>&, std::string& why) {
            if (args == "never") {
                why = "it never ripens";
                return -1;
            }
            return ++tries >= 3 ? 1 : 0;
        });
    CInputScript script;
    script.Load({"enabled LaterButton 3000", "ripen soon", "ripen never"});
    QTimer::singleShot(Ms(300), [&button] { button.setEnabled(true); });
    RunScript(script);
    CInputScript::AddCommand("ripen", nullptr);
    EXPECT_TRUE(script.Failed());
    EXPECT_EQ(tries, 3);
    const std::string log = ReadAll(logs / "first.txt");
    EXPECT_NE(log.find("Script: done: enabled LaterButton 3000"), std::string::npos) << log;
    EXPECT_NE(log.find("Script: done: ripen soon"), std::string::npos);
    EXPECT_NE(log.find("Script: failed: ripen never: it never ripens"), std::string::npos) << log;
}

// A click at a point lands on the child that lies there; a list box takes
// an entry it holds, or the typed text entered in its edit line.
TEST_F(InputScriptLogTest, ClickAtAPointAndChooseInAListBox) {
    QWidget panel;
    panel.setObjectName("Panel");
    panel.resize(200, 100);
    QPushButton inner("Inner", &panel);
    inner.setGeometry(100, 50, 60, 30);
    int clicks = 0;
    QObject::connect(&inner, &QPushButton::clicked, [&clicks] { ++clicks; });
    QComboBox list(&panel);
    list.setObjectName("Times");
    list.setGeometry(0, 0, 90, 24);
    list.setEditable(true);
    list.addItems({"30 seconds", "1 minute"});
    std::vector<QString> picked;
    QObject::connect(&list, &QComboBox::activated,
                     [&] { picked.push_back(list.itemText(list.currentIndex())); });
    panel.show();
    CInputScript script;
    script.Load({"click Panel 10 90", "click Panel 120 60", "choose Times 1 minute",
                 "choose Times 5s", "sleep 100"});
    RunScript(script);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(clicks, 1); // only the click on the button
    // Return in the edit line may tell the choice more than once.
    ASSERT_GE(picked.size(), 2u);
    EXPECT_EQ(picked.front(), "1 minute");
    EXPECT_EQ(picked.back(), "5s");
    EXPECT_EQ(list.currentText(), "5s");

    QComboBox fixed(&panel);
    fixed.setObjectName("Fixed");
    fixed.addItem("one");
    fixed.show();
    CInputScript refused;
    refused.Load({"choose Fixed two"});
    RunScript(refused);
    EXPECT_TRUE(refused.Failed());
}

} // namespace
