// The log viewer window driven through its menu and buttons, over a reader
// and a game that record what they are asked.
#include "shell/logviewer/sheet/log_viewer_sheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chat/game_dispatch.h"
#include "chat/gmsg_framing.h"
#include "chat/irc_logon.h"
#include "foundation/tests/test_log.h"
#include "interfaces/sheet_log_viewer.h"
#include "kernel/agents/game_messages.h"
#include "lobby/challenge_data.h"
#include "platform/message_box.h"
#include "shell/logviewer/tests/log_sheet_fake.h"
#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// A log of `stops` stops; each delivered turn moves the game on one turn.
struct FakeReader : ISheetReader {
    // The sheet owns this reader through the factory's unique_ptr, so the reference back to the
    // sheet stays valid for as long as the reader lives.
    CSheetLogViewer& sheet;
    // How many calls of Step after a Reset answer true. With 3, calls one to three answer true and
    // the fourth answers false; with 0 even the first answers false, though it still fills the
    // values.
    int stops = 3;
    int steps = 0;
    int resets = 0;
    int launches = 0;
    // Points at the fixture's turn counter. While it is null, DeliverTurn changes nothing.
    int* gameTurn = nullptr;
    explicit FakeReader(CSheetLogViewer& s) : sheet(s) {}
    // Setting steps back to 0 makes the next Step a first one again, which is what refills the
    // sheet's values for a newly opened log.
    void Reset() override {
        ++resets;
        steps = 0;
    }
    // The log file is not read here: the first call after a Reset writes fixed values into the
    // sheet, later calls just count. The count also rises on calls that answer false, so a test
    // can end the log at a chosen point by setting stops to the current steps.
    bool Step() override {
        ++steps;
        if (steps == 1) {
            sheet.Values().started = "2026/12/16 08:00:00";
            sheet.Values().world = "Arboria";
            sheet.Values().serverAddress = "127.0.0.1";
            sheet.Values().protocol = "step 1\n";
        }
        return steps <= stops;
    }
    // Counts the launch and starts no game. A test that needs one attaches the fake game itself
    // after clicking 207.
    bool InitGame() override {
        ++launches;
        return true;
    }
    // A turn of -1 means the game has ended. It must not be incremented, or the ended game would
    // come back as turn 0.
    void DeliverTurn() override {
        if (gameTurn && *gameTurn != -1) ++*gameTurn;
    }
    SSheetPlayer Player(int index) override {
        SSheetPlayer p;
        p.displayName = index == 0 ? "alice" : "bob";
        p.house = index == 0 ? 3 : 5;
        p.isRed = index == 0;
        return p;
    }
    // The colour serves as the player index: 0 gives alice, who is red, and any other value gives
    // bob.
    SSheetPlayer RedAndBlue(int colour) override { return Player(colour); }
    std::string DeckText() override { return "deck"; }
    SSheetLogOn LogOnRecord() override {
        SSheetLogOn r;
        r.nick = "alice";
        return r;
    }
    std::string LessonMap() override { return lessonMap; }
    std::string lessonMap;
};

using FakeGame = qvtest::FakeSheetGame;

// Holds a sheet over the fake reader, with a fake game that a test attaches when it wants one. The
// reader belongs to the sheet and the raw pointer only watches it, so it must not be used once the
// sheet is gone. The game's turn lives in the fixture, where the reader advances it and the
// attached link reports it.
class LogViewerSheet : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        dir = qvtest::FreshDir("logsheet");
        // The raw pointer is taken before ownership passes to the sheet. Tests set reader->stops
        // before they open a log, so the sheet has to have called this factory by the end of
        // SetUp.
        sheet = std::make_unique<CSheetLogViewer>(nullptr, [this](CSheetLogViewer& s) {
            auto r = std::make_unique<FakeReader>(s);
            reader = r.get();
            r->gameTurn = &turn;
            return r;
        });
        sheet->show();
    }
    void TearDown() override {
        // The sheet goes first, by hand. Left to the member order, the game and the turn, which
        // are declared after it, would be destroyed while the sheet still held links to them.
        sheet.reset();
        qvplatform::ClearScript();
        qvplatform::SetHeadlessMode(-1);
    }
    // The sheet's controls are found by object name, "c" followed by the control id, so
    // Button(207) looks for "c207". An id without a button gives null.
    QPushButton* Button(int id) {
        return sheet->findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
    }
    QString Edit(int id) {
        auto* e = sheet->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
        return e ? e->text() : QString("<none>");
    }
    void SetEdit(int id, const QString& text) {
        sheet->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id))->setText(text);
    }
    QString Protocol() { return sheet->findChild<QPlainTextEdit*>("c215")->toPlainText(); }
    void Menu(const char* name) { sheet->findChild<QAction*>(name)->trigger(); }
    void Open(const std::string& name) {
        const fs::path path = dir / name;
        std::ofstream(path) << "log\n";
        // The choice has to be queued before the menu item is triggered, because the file dialog
        // takes its answer from the queue. With nothing queued the dialog counts as cancelled.
        qvplatform::PushFileChoice(path.string());
        Menu("cmd32771");
    }
    // The order is Init Game (207), Execute (205), FF Next (206), Return (208), so {true, false,
    // false, false} means that only Init Game can be pressed.
    std::vector<bool> Enabled() {
        return {Button(207)->isEnabled(), Button(205)->isEnabled(), Button(206)->isEnabled(),
                Button(208)->isEnabled()};
    }
    void Attach(SReplayGameLink link = {}) {
        // A link that brings its own currentTurn keeps it; otherwise the game reports the
        // fixture's turn, the same one that DeliverTurn advances.
        if (!link.currentTurn) link.currentTurn = [this] { return turn; };
        sheet->AttachGame(nullptr, &game, std::move(link));
    }
    void Click(int id) {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        // Execute goes on by posting further clicks to itself, and these run only when events are
        // processed. Five rounds are enough for a short run; longer ones need more rounds in the
        // test.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    qvtest::FreshSettings settings;
    fs::path dir;
    std::unique_ptr<CSheetLogViewer> sheet;
    FakeReader* reader = nullptr;
    FakeGame game;
    // The fake game's current turn; -1 stands for a game that has ended.
    int turn = 1;
};

// At the size the sheet opens at, which fits the 800 x 600 screen, every
// field of every page shows five digits or more.
TEST_F(LogViewerSheet, EveryFieldIsWideEnoughToReadAtTheOpeningSize) {
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    sheet->adjustSize();
    EXPECT_LE(sheet->width(), 800);
    EXPECT_LE(sheet->height(), 600);
    int fields = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // A tab page gets its real layout once it is the current one, so each page is brought to
        // the front and its events are handled before widths are measured.
        QApplication::processEvents();
        for (QLineEdit* edit : tabs->widget(page)->findChildren<QLineEdit*>()) {
            const int digits = edit->fontMetrics().horizontalAdvance(QStringLiteral("00000"));
            EXPECT_GE(edit->width(), digits) << edit->objectName().toStdString() << " on page "
                                            << page << " is " << edit->width() << " wide";
            ++fields;
        }
    }
    // Guards the loop above: if the fields were not found at all, the width checks would pass
    // without having checked anything.
    EXPECT_GT(fields, 40);
}

// The Setup page as it opens over a log: every column of the players' rows
// has its name above it, and the longest texts the terms take (the time
// stamp, the board layout with the ranks) show whole; the Replay page's
// protocol box shows a dozen lines at once.
TEST_F(LogViewerSheet, TheSetupColumnsAreNamedAndEveryTextShowsWhole) {
    Open("x.txt");
    // The values are set after Open because opening runs the reader's first step, which would
    // overwrite the start time and the world. Refresh then carries them to the fields.
    SSheetValues& v = sheet->Values();
    v.started = "2026/12/17 21:52:59";
    v.ranking = "Unranked";
    v.world = "Volgaria";
    v.terms = "Symmetric Unranked";
    v.clock = "Unlimited clock.";
    v.seed = 1797545612;
    sheet->Refresh();
    sheet->adjustSize();
    auto* tabs = sheet->findChild<QTabWidget*>();
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    QWidget* setup = tabs->widget(0);
    for (int id : {217, 212, 232, 234, 216, 251}) {
        auto* edit = setup->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
        ASSERT_NE(edit, nullptr) << id;
        // Asks for eight pixels more than the bare text, so a field exactly as wide as its text
        // fails.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 8;
        EXPECT_GE(edit->width(), needed) << id << " cuts \"" << edit->text().toStdString() << "\"";
    }
    // Each players' column under its name: the name's label stands above
    // both players' fields of the column.
    const int columns[][2] = {{224, 243}, {222, 241}, {223, 242}, {229, 248}, {228, 247},
                              {225, 244}, {230, 249}, {226, 245}, {227, 246}, {231, 250}};
    // Runs parallel to columns: entry k names the heading "headingk" and the pair of fields below
    // it. For k = 0 that is "Name" over fields 224 and 243.
    const char* names[] = {"Name",    "House",   "Number",  "Rating",  "Status",
                           "Tally a", "Tally b", "Tally c", "Tally d", "Rank"};
    for (int k = 0; k < 10; ++k) {
        auto* heading = setup->findChild<QLabel*>(QStringLiteral("heading%1").arg(k));
        ASSERT_NE(heading, nullptr) << names[k];
        EXPECT_EQ(heading->text().toStdString(), names[k]);
        EXPECT_TRUE(heading->isVisible());
        // Heading and fields may sit in different parent widgets, so both are mapped to the page's
        // coordinates before they are compared. The heading's centre must lie between the field's
        // left and right edges and above its top.
        const QPoint at = heading->mapTo(setup, heading->rect().center());
        for (int id : columns[k]) {
            auto* edit = setup->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
            const QRect field(edit->mapTo(setup, QPoint(0, 0)), edit->size());
            EXPECT_TRUE(at.x() >= field.left() && at.x() <= field.right() && at.y() < field.top())
                << names[k] << " is not above field " << id;
        }
    }
    EXPECT_LE(sheet->width(), 800);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    auto* box = sheet->findChild<QPlainTextEdit*>("c215");
    EXPECT_GE(box->viewport()->height(), 12 * box->fontMetrics().lineSpacing());
    EXPECT_LE(sheet->height(), 600);
}

// While a replay runs, the viewer is a tool window of the game's window
// (the window manager keeps it over the game, whose window opens where the
// main window was); once the game is gone it is the main window's again.
// The game's window may be shown only after the replay attached.
TEST_F(LogViewerSheet, TheViewerStaysOverTheReplaysGameWindow) {
    // The two passes differ in whether the game window has a native window when the replay
    // attaches. In the second pass windowHandle() is still null at that moment, so the viewer can
    // take its transient parent only once the window is shown.
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst);
        QWidget main, gameWindow;
        main.show();
        if (shownFirst) gameWindow.show();
        // No log is opened here, so no reader factory is given. The viewer is declared after both
        // windows and is therefore destroyed before them.
        CSheetLogViewer viewer(&main, nullptr);
        viewer.show();
        ASSERT_NE(viewer.windowHandle(), nullptr);
        SReplayGameLink link;
        link.window = &gameWindow;
        viewer.AttachGame(nullptr, &game, link);
        // In the first pass the window is already visible and this changes nothing; in the second
        // it is the late showing that the viewer has to notice.
        gameWindow.show();
        QApplication::processEvents();
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_EQ(viewer.windowHandle()->transientParent(), gameWindow.windowHandle());
        viewer.DetachGame();
        EXPECT_EQ(viewer.windowHandle()->transientParent(), main.windowHandle());
    }
}

TEST_F(LogViewerSheet, OpenFillsThePagesAndEnablesOnlyInitGame) {
    EXPECT_EQ(sheet->windowTitle(), "Log Viewer");
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false}));
    Menu("cmd32771"); // cancelled: nothing changes
    EXPECT_EQ(reader->steps, 0);
    Open("x.txt");
    EXPECT_EQ(Edit(237).toStdString(), dir.string() + "/");
    EXPECT_EQ(Edit(219), "x.txt");
    EXPECT_EQ(sheet->LogPath(), (dir / "x.txt").string());
    EXPECT_EQ(Edit(217), "2026/12/16 08:00:00");
    EXPECT_EQ(Edit(232), "Arboria");
    EXPECT_EQ(Edit(253), "127.0.0.1");
    EXPECT_EQ(Edit(233), "alice");
    EXPECT_EQ(Edit(236), "") << "the password box stays empty";
    EXPECT_EQ(Edit(224), "alice");
    EXPECT_EQ(Protocol(), "step 1\n");
    // Opening reads up to the first stop and no further, hence exactly one step.
    EXPECT_EQ(reader->steps, 1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false}));

    // The close box hides the window and keeps what it shows.
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Edit(219), "x.txt");
    sheet->show();

    // Read to the end, then a second log: every page empty, read afresh.
    while (sheet->Step()) {
    }
    // Emptied by hand so that the "Arboria" expected below can only come from a new first step,
    // not from what the first log left behind.
    sheet->Values().world.clear();
    sheet->Values().started.clear();
    // The first step over the second log now answers false at once. The pages must be filled all
    // the same.
    reader->stops = 0;
    const int resets = reader->resets;
    Open("y.txt");
    EXPECT_EQ(reader->resets, resets + 1);
    EXPECT_EQ(reader->steps, 1) << "the new log is read from its first line";
    EXPECT_EQ(Edit(219), "y.txt");
    EXPECT_EQ(Edit(232), "Arboria");
    EXPECT_EQ(Protocol(), "step 1\n") << "the old protocol text went";
    EXPECT_EQ(Edit(258), "1");
}

TEST_F(LogViewerSheet, InitGameThenExecuteAndFastForwardFollowTheButtonRules) {
    // More stops than the turns below use up, so the log does not end before the test makes it
    // end.
    reader->stops = 20;
    Open("x.txt");
    Click(207);
    EXPECT_EQ(reader->launches, 1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, false}));
    // The fake reader's launch creates no game, so it is attached here; without one the turn
    // buttons would have nothing to drive.
    Attach();

    // FF Next 1 at turn 5: target 6, one turn, and the posted Execute stops.
    turn = 5;
    SetEdit(258, "5");
    // The target becomes 5 + 1 = 6. Delivering one turn moves the game from 5 to 6, the posted
    // Execute finds the target reached and stops, and the game has been marked busy once.
    Click(206);
    EXPECT_EQ(Edit(259), "6");
    EXPECT_EQ(Edit(258), "6");
    EXPECT_EQ(turn, 6);
    EXPECT_EQ(game.busy, (std::vector<bool>{true}));

    // A target further on: Execute runs turn after turn through posted clicks.
    SetEdit(259, "9");
    // From turn 6 to target 9 takes three deliveries, 6 to 7, 7 to 8 and 8 to 9, all but the first
    // started by a posted click. Each marks the game busy, which with the one from FF Next makes
    // the four entries below.
    Click(205);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(turn, 9);
    EXPECT_EQ(Edit(258), "9");
    EXPECT_EQ(game.busy, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, true, false}));

    // The log ends: only Return is left.
    reader->stops = reader->steps;
    Click(205);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(LogViewerSheet, ExecuteAfterTheGameEndedAnswersTheLastTurn) {
    EXPECT_EQ(sheet->ExecuteTurn(true), (std::pair<bool, int>{false, -1})) << "no game";
    reader->stops = 20;
    Open("x.txt");
    Click(207);
    turn = 7;
    SReplayGameLink link;
    // The delivery raises the turn from 7 to 8, which this link reports as -1, an ended game.
    // ExecuteTurn must then answer false with 7, the turn that was current before the delivery.
    link.currentTurn = [this] { return turn == 8 ? -1 : turn; };
    Attach(link);
    // The delivered turn ends the game.
    EXPECT_EQ(sheet->ExecuteTurn(false), (std::pair<bool, int>{false, 7}));
    turn = -1;
    SetEdit(258, "7");
    // The target 12 lies well above -1, so a plain test for a turn below the target would go on
    // posting Execute without end. The step count shows that the ended game stops the run after a
    // single read.
    SetEdit(259, "12");
    const int steps = reader->steps;
    Click(205);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(Edit(258), "-1");
    EXPECT_EQ(reader->steps, steps + 1) << "no further Execute was posted";
}

TEST_F(LogViewerSheet, ANewTurnOfTheGameReadsOnToItsAnchorWithTheGamesTurn) {
    reader->stops = 3;
    Open("x.txt");
    EXPECT_FALSE(sheet->ContinueReplay()) << "no game";
    // Still the one step from Open: without a game ContinueReplay returns before it touches the
    // reader.
    EXPECT_EQ(reader->steps, 1);
    Attach();
    turn = 4;
    EXPECT_TRUE(sheet->ContinueReplay());
    EXPECT_EQ(reader->steps, 2);
    EXPECT_EQ(Edit(258), "4") << "the protocol's turn follows the game";
    EXPECT_TRUE(sheet->ContinueReplay());
    EXPECT_FALSE(sheet->ContinueReplay()) << "the end of the log";
    // Open took step 1 and the three calls with a game took steps 2 to 4. With three stops the
    // fourth step answers false, yet it is counted.
    EXPECT_EQ(reader->steps, 4);
}

TEST_F(LogViewerSheet, ReturnLeavesByOperationOneOrThroughTheVictoryAgent) {
    sheet->Return("Win"); // no game: nothing
    std::vector<int> sent;
    SReplayGameLink link;
    // Takes the place of the victory agent: a result with a message type should arrive here and
    // must then not also call the game's exit.
    link.sendResult = [&](int type) { sent.push_back(type); };
    Attach(link);
    struct Case {
        const char* result;
        int type;
    };
    // Type 0 marks results that have no message. For these, an unknown word or an empty one,
    // nothing is sent and the game's exit count goes up by one instead.
    for (const Case& c :
         {Case{"Win", 40}, Case{"Lose", 41}, Case{"Draw", 43}, Case{"Bail", 0}, Case{"", 0}}) {
        sent.clear();
        const int exits = game.exits;
        sheet->Return(c.result);
        EXPECT_EQ(sent, c.type ? std::vector<int>{c.type} : std::vector<int>{}) << c.result;
        EXPECT_EQ(game.exits, exits + (c.type ? 0 : 1)) << c.result;
    }
    sheet->DetachGame();
    EXPECT_FALSE(sheet->HasGame());
    const int exits = game.exits;
    sheet->Return("Bail");
    EXPECT_EQ(game.exits, exits);
}

TEST_F(LogViewerSheet, CanonifyMovesTheCopyToItsCanonicalNameInTheSameFolder) {
    const fs::path log = dir / "x.txt";
    fs::copy_file(fs::path(std::getenv("QV_SOURCE_DIR")) / "kernel/tests/data/game_log_broken.txt",
                  log);
    // The 060517 and 2104 in the name match the day and time that the reader test below expects in
    // field 217 for the same source log. The file is created beforehand with other contents, so
    // that the move has to replace it.
    const fs::path target = dir / "060517 alice bob HU 1.2104.txt";
    std::ofstream(target) << "old copy\n";
    Menu("cmd32773"); // cancelled
    EXPECT_FALSE(fs::exists(dir / "x-out.txt"));
    // The dialog picks several logs, showing those its filter and name give.
    const qvplatform::FileDialogSeen& seen = qvplatform::LastFileDialog();
    EXPECT_TRUE(seen.multiple);
    EXPECT_EQ(seen.filter, "Log Files (*.txt)|*.txt||");
    EXPECT_EQ(seen.defaultName, "quorvel_log*.txt");
    // The default name holds a wildcard, so it becomes a name filter of its own, ahead of the
    // filter with the caption.
    EXPECT_EQ(qvplatform::FileDialogNameFilters(seen.filter, seen.defaultName),
              (std::vector<std::string>{"quorvel_log*.txt", "Log Files (*.txt)"}));
    // Two logs: one that cannot be read, then one that can.
    qvplatform::PushFileChoice((dir / "missing.txt").string() + "\n" + log.string());
    Menu("cmd32773");
    // The copy was moved to its canonical name, so no "-out" file remains, while the log it was
    // made from stays in place.
    EXPECT_FALSE(fs::exists(dir / "x-out.txt"));
    EXPECT_FALSE(fs::exists(dir / "missing-out.txt"));
    EXPECT_TRUE(fs::exists(log));
    std::ifstream in(target);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first, "old copy");
    EXPECT_NE(first.find("ServerPlayData"), std::string::npos);
}

} // namespace

namespace {

// The sheet over the client's own reader, on a logged game start.
TEST(LogViewerSheetReader, OpenReadsARealLogIntoThePagesAndASecondOpenStartsAfresh) {
    qvtest::FreshSettings settings;
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    const fs::path dir = qvtest::FreshDir("logsheetreal");
    const fs::path log = dir / "Game01.txt";
    fs::copy_file(fs::path(std::getenv("QV_SOURCE_DIR")) / "kernel/tests/data/game_log_broken.txt",
                  log);
    // Uses the real log reader, so from here on the field values come from parsing the file.
    CSheetLogViewer sheet(nullptr, &MakeLogReader);
    auto edit = [&](int id) {
        return sheet.findChild<QLineEdit*>(QStringLiteral("c%1").arg(id))->text().toStdString();
    };
    auto enabled = [&](int id) {
        return sheet.findChild<QPushButton*>(QStringLiteral("c%1").arg(id))->isEnabled();
    };
    qvplatform::PushFileChoice(log.string());
    sheet.findChild<QAction*>("cmd32771")->trigger();
    EXPECT_EQ(edit(219), "Game01.txt");
    EXPECT_EQ(edit(217), "2006/05/17 21:04:33");
    EXPECT_EQ(edit(214), "#gc1");
    EXPECT_EQ(edit(254), "4000");
    EXPECT_EQ(edit(236), "");
    EXPECT_TRUE(enabled(207));
    EXPECT_FALSE(enabled(205) || enabled(206) || enabled(208));
    // Runs the first log to its end, so the second Open must also bring back a reader that has
    // nothing left to read.
    while (sheet.Step()) {
    }
    // An empty second log: every page empties and nothing is left over.
    const fs::path empty = dir / "Empty.txt";
    // Opening and closing the stream is enough to create a file of zero length.
    std::ofstream(empty).close();
    qvplatform::PushFileChoice(empty.string());
    sheet.findChild<QAction*>("cmd32771")->trigger();
    EXPECT_EQ(edit(219), "Empty.txt");
    EXPECT_EQ(edit(217), "");
    EXPECT_EQ(edit(214), "");
    EXPECT_EQ(edit(254), "");
    EXPECT_EQ(edit(224), "");
    EXPECT_FALSE(sheet.Step()) << "an empty log has no stop";
    // These tests have no fixture, so each restores the dialog script and headless mode itself for
    // the tests that follow.
    qvplatform::ClearScript();
    qvplatform::SetHeadlessMode(-1);
}

// The Setup page names the challenge's terms, and the protocol box of the
// Replay page gets no turn header while no game runs.
TEST(LogViewerSheetReader, TheSetupPageNamesTheTermsAndNoTurnHeaderComesWithoutAGame) {
    qvtest::FreshSettings settings;
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    KZ::SChallengeData terms;
    terms.m_sl = "Ann";
    terms.m_realm = "Green Realm";
    terms.m_terrain = 5;
    terms.m_rank = 2;
    terms.m_ranks = 3;
    terms.m_layout = 0;
    terms.m_state = 10;
    std::ostringstream body;
    // The body is written by the challenge's own code, so the record has the format that the
    // reader must parse. Numeric codes go in, and the page is expected to show names.
    terms.WriteBody(body);
    // Builds one log line: rec("kernel", "BOARD}", "") gives the time stamp, then ":kernel BOARD}
    // :" and a line break.
    auto rec = [](const std::string& noun, const std::string& word, const std::string& text) {
        return "2026/12/16 08:00:00  :" + noun + " " + word + " :" + text + "\n";
    };
    const fs::path log = qvtest::FreshDir("logsheetterms") / "Game01.txt";
    // The stream is a temporary that closes at the end of this statement, so the whole log is on
    // disk before the sheet opens it.
    std::ofstream(log) << rec("kzlobby", "ServerPlayData", "Ann Bob 127.0.0.1 6667 #gc1 1")
                       << rec("kzlobby", "ChallengeData", body.str())
                       << rec("kernel", "BOARD{", "") << rec("kernel", "BOARDTERRAIN", "")
                       << rec("kernel", "SPELLEXECUTE", "[<4104>]")
                       << rec("kernel", "SPELLEXECUTE", "[<4101>]")
                       << rec("kernel", "BOARD}", "");
    CSheetLogViewer sheet(nullptr, &MakeLogReader);
    qvplatform::PushFileChoice(log.string());
    sheet.findChild<QAction*>("cmd32771")->trigger();
    auto edit = [&](int id) {
        return sheet.findChild<QLineEdit*>(QStringLiteral("c%1").arg(id))->text().toStdString();
    };
    EXPECT_EQ(qvplatform::LastFileDialog().filter,
              "Log Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_FALSE(qvplatform::LastFileDialog().multiple);
    EXPECT_EQ(edit(232), "Arboria");
    EXPECT_EQ(edit(212), "Ranked");
    EXPECT_EQ(edit(234), "Ambervale Any");
    EXPECT_EQ(edit(258), "1");
    // The two SPELLEXECUTE records inside the BOARD brackets are counted as one Plains and one
    // Forest, 2 in total. The text is compared whole, so a turn header in front of it would fail
    // the check.
    const std::string protocol =
        sheet.findChild<QPlainTextEdit*>("c215")->toPlainText().toStdString();
    EXPECT_EQ(protocol, "_: Terrain: 1 Plains, 1 Forest = 2.\n") << protocol;
    qvplatform::ClearScript();
    qvplatform::SetHeadlessMode(-1);
}

// The Protocol page shows the recorded log-on: the values of the last USER
// line, the challenge the nick put (its nonce), the session key the
// server's PING proved it with, and the NICK and PING texts; never a
// password.
TEST(LogViewerSheetReader, TheProtocolPageShowsTheUserValuesAndTheChallenge) {
    qvtest::FreshSettings settings;
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    XQ::CIrcLogon client;
    client.SetAccount({"ann", "ann", "secret", "tag"}, {"host", "Linux-6.1", "1x1", 1, 1});
    std::string nonce, key, token;
    // The nonce is read back from the client's own NICK text, and the key and token are then
    // derived from it. The fields below are compared with these values, since no fixed ones are
    // written down here.
    ASSERT_TRUE(XQ::ReadNickNonce(client.NonceForm(), nonce));
    ASSERT_TRUE(XQ::MakeChallenge(nonce, key, token));
    auto rec = [](const std::string& noun, const std::string& word, const std::string& text) {
        return "2026/12/16 08:00:00  :" + noun + " " + word + " :" + text + "\n";
    };
    const fs::path log = qvtest::FreshDir("logsheetlogon") / "Game01.txt";
    // Two USER lines with different values: the later one must win, so 1747 is expected and not
    // 1700.
    std::ofstream(log) << rec("kzlobby", "ServerPlayData", "Ann Bob 127.0.0.1 6667 #gc1 1")
                       << rec("xqcomm", "IrcSend", "NICK ann :" + client.NonceForm())
                       << rec("xqcomm", "IrcParse", "PING :" + token)
                       << rec("xqcomm", "IrcSend", "USER ann@somewhere 1700(Linux-5)640x480 a :x")
                       << rec("xqcomm", "IrcSend",
                              "USER ann@somewhere 1747(Linux-6.1)1920x1080 1a2b :tag");
    CSheetLogViewer sheet(nullptr, &MakeLogReader);
    qvplatform::PushFileChoice(log.string());
    sheet.findChild<QAction*>("cmd32771")->trigger();
    // Opening stops early in the log; reading on to the end brings in the last USER line.
    while (sheet.Step()) {
    }
    auto edit = [&](int id) {
        return sheet.findChild<QLineEdit*>(QStringLiteral("c%1").arg(id))->text().toStdString();
    };
    EXPECT_EQ(edit(220), "1747");
    EXPECT_EQ(edit(261), "Linux-6.1");
    EXPECT_EQ(edit(257), "1920x1080");
    // The log holds this number in hexadecimal and the field shows it in decimal: 1a2b becomes
    // 6699.
    EXPECT_EQ(edit(260), std::to_string(0x1a2b));
    EXPECT_EQ(edit(213), nonce);
    EXPECT_EQ(edit(256), key);
    EXPECT_EQ(edit(233), client.NonceForm());
    EXPECT_EQ(edit(238), token);
    EXPECT_EQ(edit(236), "");
    qvplatform::ClearScript();
    qvplatform::SetHeadlessMode(-1);
}

// Both players' logged orders reach the game's order handler, the local
// player's as the own ones, although the dispatcher still holds the nicks of
// an earlier game: a replay opens no chat link that would set them.
class OrdersAgent : public XQ::JDispAgent {
public:
    explicit OrdersAgent(XQ::IDispatcher* d) : XQ::JDispAgent(d) {
        // The handler row must be in the table before the table is registered on the next line.
        m_rows.push_back({kGmsgOrders, XQ::AsGmsgHandler(&OrdersAgent::On)});
        RegisterGmsgs(m_rows);
    }
    // Keeps just the sender: the test expects -1 for the local player's orders and 0 for the
    // opponent's.
    void On(const QVStringList&, int from) { got.push_back(from); }
    std::vector<int> got;

private:
    std::vector<XQ::SDispRegGmsg> m_rows;
};

TEST(LogViewerSheetReader, AReplayedTurnDeliversBothPlayersOrdersAsOwnAndOpponents) {
    qvtest::FreshSettings settings;
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    XQ::CGameDispatcher dispatcher;
    // Neither nick occurs in the log, whose players are Ann and Bob, so telling the players apart
    // by these nicks would go wrong.
    dispatcher.SetNicks("Carl", "Dora");
    XQ::SetDispatcher(&dispatcher);
    {
        // The inner block ends the lives of the agent and the sheet before the dispatcher is taken
        // away below; the dispatcher itself is declared outside and outlives both.
        OrdersAgent agent(&dispatcher);
        QVStringList orders(kGmsgOrders);
        orders.AddTail("1*2*3");
        XQ::CGmsgManager manager;
        XQ::CGmsgPacker packer(400);
        packer.Pack(manager, orders);
        // Only the first chunk is logged, so the orders must stay short enough to fit into one.
        const std::string chunk = "G_" + packer.Chunks().front().text;
        auto rec = [](const std::string& noun, const std::string& word, const std::string& body) {
            return "2026/12/16 08:00:00  :" + noun + " " + word + " :" + body + "\n";
        };
        const fs::path log = qvtest::FreshDir("logsheetorders") / "Game01.txt";
        // The same orders are logged twice: as a line sent, which makes them the local player's,
        // and as a line received from Bob. An ORDERS record follows each, giving the reader two
        // places to stop.
        std::ofstream(log) << rec("kzlobby", "ServerPlayData", "Ann Bob 127.0.0.1 6667 #gc1 1")
                           << rec("kernel", "BOARD{", "") << rec("kernel", "BOARD}", "")
                           << rec("kernel", "COMMENCE", "1") << rec("kernel", "SPELLANCHOR", "1")
                           << rec("xqcomm", "IrcSend", "PRIVMSG #gc1 :" + chunk)
                           << rec("kernel", "ORDERS", "1")
                           << rec("xqcomm", "IrcParse", ":Bob PRIVMSG #gc1 :" + chunk)
                           << rec("kernel", "ORDERS", "1");
        CSheetLogViewer sheet(nullptr, &MakeLogReader);
        qvplatform::PushFileChoice(log.string());
        sheet.findChild<QAction*>("cmd32771")->trigger();
        FakeGame game;
        SReplayGameLink link;
        link.currentTurn = [] { return 1; };
        sheet.AttachGame(nullptr, &game, link);
        EXPECT_TRUE(sheet.ContinueReplay()) << "the anchor";
        // False is not the end of the log here: the first ORDERS record is reached with one
        // player's orders, and a turn needs both before it can be delivered.
        EXPECT_FALSE(sheet.Step()) << "only the local orders";
        EXPECT_TRUE(sheet.Step()) << "both players' orders";
        EXPECT_EQ(sheet.ExecuteTurn(false), (std::pair<bool, int>{true, 1}));
        // The turn's delivery hands over both sets in order, the own orders first and then the
        // opponent's.
        EXPECT_EQ(agent.got, (std::vector<int>{-1, 0}));
    }
    XQ::SetDispatcher(nullptr);
    qvplatform::ClearScript();
    qvplatform::SetHeadlessMode(-1);
}

} // namespace
