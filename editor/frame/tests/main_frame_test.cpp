#include "editor/frame/frame_resources.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/shell_registration.h"
#include "editor/frame/sort_editor.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <set>
#include <typeinfo>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "carddata/ui/house_select_dlg.h"
#include "editor/bars/bar_resources.h"
#include "editor/bars/control_bars.h"
#include "editor/bars/doc_tiles.h"
#include "editor/bars/status_bar.h"
#include "editor/decks/deck_doc.h"
#include "editor/decks/deck_view.h"
#include "editor/decks/login_dlg.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/frame/options_sheet.h"
#include "editor/pref_texts.h"
#include "editor/widgets/filter_bar_resources.h"
#include "editor/widgets/idle_update.h"
#include "foundation/folders.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/ui_resources.h"
#include "graphics/media_caches.h"
#include "platform/time_scale.h"

using namespace qvdecktest;

namespace {

class MainFrame : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        RegisterEditorBarResources();
        RegisterFilterBarResources();
        RegisterFrameResources();
        WriteCollectionCache("tester", {{5, 4}, {12, 4}, {43, 4}, {21, 4}});
        frame = std::make_unique<CQMMainFrame>();
        ASSERT_TRUE(frame->Create());
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        DeckTest::TearDown();
    }
    void LogOn(const char* account) { LoadFromDisk(frame->LoginDialog(), account); }
    bool Enabled(int command) { return frame->Action(command)->isEnabled(); }

    std::unique_ptr<CQMMainFrame> frame;
};

TEST_F(MainFrame, CommandsFollowTheCollectionAndTheActiveDeck) {
    frame->UpdateCommands();
    for (int command : {kCmdFileNew, kCmdFileOpen, kCmdBuildDeck, kCmdFileSave, kCmdAddPileTile})
        EXPECT_FALSE(Enabled(command)) << command;

    // The first log-on opens an empty deck.
    LogOn("tester");
    ASSERT_EQ(frame->Decks().size(), 1u);
    ASSERT_NE(frame->ActiveDeck(), nullptr);
    for (int command : {kCmdFileNew, kCmdFileOpen, kCmdBuildDeck, kCmdFileSave, kCmdAddPileTile})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_NE(ReadLog().find("CSMA: new deck."), std::string::npos);

    // Unowned cards show with quantity 0, and a new log-on unticks the flag.
    const unsigned owned = frame->Collection().Collection().OrderList().size();
    frame->Action(kCmdShowUnowned)->trigger();
    EXPECT_TRUE(frame->Action(kCmdShowUnowned)->isChecked());
    EXPECT_GT(frame->Collection().Collection().OrderList().size(), owned);
    LogOn("tester");
    EXPECT_FALSE(frame->ShowsUnowned());
    EXPECT_FALSE(frame->Action(kCmdShowUnowned)->isChecked());
    EXPECT_EQ(frame->Decks().size(), 1u) << "only the first log-on opens a deck";

    // Add Pile Tile reaches the active deck's view.
    ASSERT_NE(frame->ActiveDeckView(), nullptr);
    const int tiles = frame->ActiveDeckView()->TileCount();
    frame->Action(kCmdAddPileTile)->trigger();
    EXPECT_EQ(frame->ActiveDeckView()->TileCount(), tiles + 1);

    // With its window closed no deck is active: Save goes grey again.
    // A changed deck asks first: Cancel keeps it, No drops the changes.
    auto* window = frame->findChild<QMdiSubWindow*>("DeckWindow");
    frame->ActiveDeck()->SetModifiedFlag(true);
    qvplatform::ClearShownBoxes();
    qvplatform::PushBoxAnswer(IDCANCEL);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Save changes to ", 0), 0u) << BoxTexts()[0];
    EXPECT_EQ(frame->Decks().size(), 1u);
    qvplatform::PushBoxAnswer(IDNO);
    EXPECT_TRUE(window->close());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->Decks().empty());
    EXPECT_FALSE(Enabled(kCmdFileSave));
    EXPECT_TRUE(Enabled(kCmdFileNew));
}

// The status bar's tiles show the active deck; once the last deck window
// closes they show nothing again, on the screen too (not only when next
// painted for some other reason).
TEST_F(MainFrame, TheStatusBarsTilesGoBlankWhenTheLastDeckCloses) {
    CQMStatusBar* bar = frame->StatusBar();
    auto onScreen = [bar] {
        QApplication::processEvents();
        const QPoint at = bar->mapToGlobal(QPoint(0, 0));
        return bar->screen()->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage();
    };
    // Each tile's pixels in a grab of the bar.
    auto tiles = [bar](const QImage& shot) {
        std::vector<QImage> parts;
        for (int i = 1; i <= 4; ++i)
            if (CDIBTile* t = bar->PaneTile(i)) parts.push_back(shot.copy(t->geometry()));
        return parts;
    };
    const std::vector<QImage> bare = tiles(onScreen());
    ASSERT_EQ(bare.size(), 4u);

    LogOn("tester");
    ASSERT_NE(frame->ActiveDeck(), nullptr);
    frame->ActiveDeck()->SetHouse(1);
    frame->ActiveDeckView()->AddPileTile();
    bar->RefreshAll();
    const std::vector<QImage> shown = tiles(onScreen());
    int differing = 0;
    for (int i = 0; i < 4; ++i) differing += shown[i] != bare[i];
    EXPECT_EQ(differing, 4) << "each tile shows the deck";

    auto* window = frame->findChild<QMdiSubWindow*>("DeckWindow");
    frame->ActiveDeck()->SetModifiedFlag(false);
    ASSERT_TRUE(window->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(frame->Decks().empty());
    const std::vector<QImage> after = tiles(onScreen());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(after[i] == bare[i]) << "tile " << i + 1;
}

TEST_F(MainFrame, BuildMeADeckFillsANewDeckFromTheVisibleCards) {
    LogOn("tester");
    frame->Action(kCmdBuildDeck)->trigger();
    ASSERT_EQ(frame->Decks().size(), 2u);
    CSablemereDoc* built = frame->ActiveDeck();
    ASSERT_EQ(built, frame->Decks().back());
    EXPECT_GT(built->Deck().Total(), 0);
    // Its copies came out of the collection.
    int taken = 0;
    for (const auto& [card, entry] : built->Deck().Entries()) taken += 4 - frame->Available(card);
    EXPECT_EQ(taken, built->Deck().Total());
}

TEST_F(MainFrame, OpeningAChangedOpenDeckAsksAndNoLeavesIt) {
    LogOn("tester");
    std::string path = (TestHome() / "Decks" / "Twice.dck").string();
    {
        CSablemereDoc* first = frame->ActiveDeck();
        ASSERT_NE(first, nullptr);
        first->SetHouse(1);
        first->AddCopies(5, 2, nullptr);
        qvplatform::PushBoxAnswer(IDYES);
        ASSERT_TRUE(first->DoSave(path));
        qvplatform::ClearShownBoxes();
        path = first->GetPathName();
        first->SetModifiedFlag(false);
    }
    auto copiesOf5 = [](CSablemereDoc* d) {
        const CollectionEntry* e = d->Deck().FindEntry(5);
        return e ? e->copies : 0;
    };
    // The saved deck is the open one: no question while it is unchanged.
    CSablemereDoc* doc = frame->OpenDeck(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    ASSERT_EQ(copiesOf5(doc), 2);
    doc->AddCopies(5, 1, nullptr);
    doc->SetModifiedFlag(true);

    qvplatform::ClearShownBoxes();
    qvplatform::PushBoxAnswer(IDNO);
    EXPECT_EQ(frame->OpenDeck(path), doc);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("already open"), std::string::npos) << BoxTexts()[0];
    EXPECT_EQ(copiesOf5(doc), 3) << "No leaves the open deck as it is";
    EXPECT_EQ(frame->Decks().size(), 1u);

    // Yes reads it again from the file.
    qvplatform::PushBoxAnswer(IDYES);
    CSablemereDoc* fresh = frame->OpenDeck(path);
    ASSERT_NE(fresh, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(copiesOf5(fresh), 2);
    EXPECT_EQ(frame->Decks().size(), 1u);
    std::filesystem::remove(path);
}

TEST_F(MainFrame, TheDeckMenusPreconstructedCommandTogglesTheActiveDecksKind) {
    LogOn("tester");
    QAction* command = frame->Action(kCmdTogglePrecon);
    ASSERT_NE(command, nullptr);
    // A person finds it in the Deck menu.
    QMenu* deckMenu = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&Deck") deckMenu = a->menu();
    ASSERT_NE(deckMenu, nullptr);
    EXPECT_TRUE(deckMenu->actions().contains(command));
    EXPECT_EQ(command->text(), "[BETA] Is P&reconstructed Deck");

    CSablemereDoc* deck = frame->ActiveDeck();
    ASSERT_NE(deck, nullptr);
    deck->SetHouse(1);
    deck->AddCopies(5, 3, nullptr);
    frame->UpdateCommands();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_FALSE(command->isChecked());
    ASSERT_EQ(frame->Available(5), 1);
    // Preconstructed: its cards go back to the collection; the mark shows.
    command->trigger();
    EXPECT_TRUE(deck->IsPreconstructed());
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(frame->Available(5), 4);
    EXPECT_EQ(deck->Deck().FindEntry(5)->copies, 3);
    // Owned again: taken out of the collection once more.
    command->trigger();
    EXPECT_FALSE(deck->IsPreconstructed());
    EXPECT_FALSE(command->isChecked());
    EXPECT_EQ(frame->Available(5), 1);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(MainFrame, ADeckFromTheDesktopBeforeTheLogOnOpensAfterItWithItsCards) {
    LogOn("tester");
    std::string path = (TestHome() / "Decks" / "Desktop.dck").string();
    {
        CSablemereDoc* deck = frame->ActiveDeck();
        deck->SetHouse(1);
        deck->AddCopies(12, 2, nullptr);
        qvplatform::PushBoxAnswer(IDYES);
        ASSERT_TRUE(deck->DoSave(path));
        path = deck->GetPathName();
        deck->SetModifiedFlag(false);
    }
    frame.reset();
    qvplatform::ClearShownBoxes();
    frame = std::make_unique<CQMMainFrame>();
    ASSERT_TRUE(frame->Create());
    frame->show();
    // Before a log-on the collection is empty: nothing opens, nothing asks
    // to strip the deck's cards.
    frame->OpenFromShell(path);
    EXPECT_TRUE(frame->Decks().empty());
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << BoxTexts().front();
    LogOn("tester");
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << BoxTexts().front();
    CSablemereDoc* opened = nullptr;
    for (CSablemereDoc* d : frame->Decks())
        if (d->GetPathName() == path) opened = d;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Deck().FindEntry(12)->copies, 2);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_TRUE(frame->PendingShellFiles().empty());
    opened->SetModifiedFlag(false);
    std::filesystem::remove(path);

}

// Files dragged from the desktop reach the frame's window as the platform
// delivers them: to the widget under the point that takes drops, or the
// nearest parent that does.
struct SDrop {
    bool entered = false;
    bool dropped = false;
};
SDrop DragAndDrop(QWidget* frame, QPoint at, QMimeData& data) {
    QWindow* window = frame->windowHandle();
    SDrop result;
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    result.entered = enter.isAccepted();
    if (!result.entered) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return result;
    }
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &drop);
    result.dropped = drop.isAccepted();
    QApplication::processEvents();
    return result;
}
// The files as a file manager offers them: addresses, and their paths as
// text.
SDrop DropFiles(QWidget* frame, QWidget* over, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    QStringList text;
    for (const std::string& p : paths) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        text.push_back(QString::fromStdString(p));
    }
    QMimeData data;
    data.setUrls(urls);
    data.setText(text.join('\n'));
    return DragAndDrop(frame, over->mapTo(frame, over->rect().center()), data);
}

class DroppedFiles : public MainFrame {
protected:
    // A deck of `copies` of the card saved under the name, its window closed.
    std::string SavedDeck(const char* name, int card, int copies) {
        CSablemereDoc* deck = frame->OnFileNew();
        deck->SetTitle(name);
        deck->SetHouse(1);
        deck->AddCopies(card, copies, nullptr);
        const std::string path = (TestHome() / "Decks" / (std::string(name) + ".dck")).string();
        qvplatform::PushBoxAnswer(IDYES);
        EXPECT_TRUE(deck->DoSave(path));
        EXPECT_EQ(deck->GetPathName(), path);
        deck->SetModifiedFlag(false);
        frame->findChild<QMdiArea*>("DeckArea")->activeSubWindow()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_files.push_back(path);
        return path;
    }
    std::string NotADeck() {
        const std::string path = (TestHome() / "notes.txt").string();
        WriteFile(path, "not a deck\n");
        m_files.push_back(path);
        return path;
    }
    CSablemereDoc* DeckOf(const std::string& path) {
        for (CSablemereDoc* d : frame->Decks())
            if (d->GetPathName() == path) return d;
        return nullptr;
    }
    QWidget* DeckArea() { return frame->findChild<QMdiArea*>("DeckArea")->viewport(); }
    void TearDown() override {
        for (CSablemereDoc* d : frame ? frame->Decks() : std::vector<CSablemereDoc*>{})
            d->SetModifiedFlag(false);
        for (const std::string& f : m_files) std::filesystem::remove(f);
        MainFrame::TearDown();
    }
    std::vector<std::string> m_files;
};

const char kNotADeckBox[] =
    "The file extension \".txt\" is not valid.  Only \".dck\" files are allowed.";

TEST_F(DroppedFiles, EachFileDroppedOnTheWindowOpensAndOneThatIsNoDeckIsRefused) {
    LogOn("tester");
    const std::string nature = SavedDeck("Nature", 12, 2);
    const std::string order = SavedDeck("Order", 5, 3);
    const std::string notes = NotADeck();
    const std::size_t before = frame->Decks().size();
    qvplatform::ClearShownBoxes();

    // Three files over the deck area: the decks open in turn, the other
    // one is named in a box and left.
    const SDrop d = DropFiles(frame.get(), DeckArea(), {nature, notes, order});
    EXPECT_TRUE(d.entered);
    EXPECT_TRUE(d.dropped);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], kNotADeckBox);
    ASSERT_EQ(frame->Decks().size(), before + 2);
    ASSERT_NE(DeckOf(nature), nullptr);
    ASSERT_NE(DeckOf(order), nullptr);
    EXPECT_EQ(DeckOf(nature)->Deck().FindEntry(12)->copies, 2);
    EXPECT_EQ(frame->ActiveDeck(), DeckOf(order)) << "the last file's deck is the active one";
    EXPECT_EQ(frame->Available(5), 1) << "the active deck's cards are in use";

    // An open deck dropped again, over the search bar's edit, comes forward
    // as it is: no question, its change kept, and the edit takes no text.
    CSablemereDoc* open = DeckOf(nature);
    open->AddCopies(12, 1, nullptr);
    open->SetModifiedFlag(true);
    QLineEdit* edit = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        if (bar->windowTitle() == "Search Bar") edit = bar->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->acceptDrops()) << "an edit takes dropped text of its own";
    edit->clear();
    qvplatform::ClearShownBoxes();
    EXPECT_TRUE(DropFiles(frame.get(), edit, {nature}).dropped);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << BoxTexts().front();
    EXPECT_EQ(frame->ActiveDeck(), open);
    EXPECT_EQ(open->Deck().FindEntry(12)->copies, 3);
    EXPECT_EQ(frame->Decks().size(), before + 2);
    EXPECT_TRUE(edit->text().isEmpty()) << edit->text().toStdString();

    // A drag of text or of a web address is not taken.
    QMimeData text;
    text.setText("Nature.dck");
    EXPECT_FALSE(
        DragAndDrop(frame.get(), QPoint(frame->width() / 2, frame->height() / 2), text).entered);
    QMimeData web;
    web.setUrls({QUrl("https://example.org/Nature.dck")});
    EXPECT_FALSE(
        DragAndDrop(frame.get(), QPoint(frame->width() / 2, frame->height() / 2), web).entered);
    EXPECT_EQ(frame->Decks().size(), before + 2);
}

TEST_F(DroppedFiles, ADeckDroppedBeforeTheLogOnOpensAfterItWithItsCards) {
    LogOn("tester");
    const std::string nature = SavedDeck("Nature", 12, 2);
    const std::string notes = NotADeck();
    frame.reset();
    frame = std::make_unique<CQMMainFrame>();
    ASSERT_TRUE(frame->Create());
    frame->resize(900, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    qvplatform::ClearShownBoxes();

    // Nothing opens against the empty collection (which would offer to
    // strip the deck's cards); the file that is no deck is refused at once.
    EXPECT_TRUE(DropFiles(frame.get(), DeckArea(), {notes, nature}).dropped);
    EXPECT_TRUE(frame->Decks().empty());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], kNotADeckBox);
    EXPECT_EQ(frame->PendingShellFiles(), std::vector<std::string>{nature});

    qvplatform::ClearShownBoxes();
    LogOn("tester");
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << BoxTexts().front();
    ASSERT_NE(DeckOf(nature), nullptr);
    EXPECT_EQ(DeckOf(nature)->Deck().FindEntry(12)->copies, 2);
    EXPECT_FALSE(DeckOf(nature)->IsModified());
    EXPECT_TRUE(frame->PendingShellFiles().empty());
}

// The command line's first word: a file from the desktop whenever it is no
// login name (those hold none of the characters the log-on edits refuse and
// at most 16 characters), whether or not such a file exists.
TEST(ShellArgument, AWordNoLoginNameCanBeIsAFileFromTheDesktop) {
    struct SCase {
        const char* word;
        bool file;
    };
    const SCase cases[] = {
        {"tester", false},           {"Ann_2-B", false},
        {"sixteen_letters_", false}, {"", false},
        {"Nature.dck.bak", true},    {"Nature.DCK", true},
        {"Nature", false},           {"/home/ann/My Decks/Nature.dck", true},
        {"seventeen_letters", true}, {"a b", true},
    };
    for (const SCase& c : cases) EXPECT_EQ(IsShellFileArgument(c.word), c.file) << c.word;
}

TEST_F(MainFrame, TheSortEditorsLoadNamesTheKeysADamagedFileLost) {
    LogOn("tester");
    const std::string keys = SortManager::FilePath("tester");
    const std::string damaged = "(sort-key Broken\r\n  (< Total 3\r\n)\r\n"
                                "(sort-key Fine\r\n  (> Total 5)\r\n)\r\n";
    {
        std::ofstream out(keys, std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    qvplatform::ClearShownBoxes();
    // The sort editor's Load, as its button runs it.
    frame->Load();
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    const std::string& text = qvplatform::ShownBoxes()[0].text;
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("Broken"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fine"), std::string::npos) << text;
    EXPECT_NE(text.find("tester.nsk.damaged"), std::string::npos) << text;
    EXPECT_EQ(frame->GetNames(), std::vector<std::string>{"Fine"});
    // Closing the editor saves the edit; the damaged file, with the key it
    // lost, is kept beside.
    frame->SortKeys().StoreTree(
        "Cheap", std::make_unique<CSortNeutLeaf>(CSortNeutLeaf::FromText(false, 7, 1, "3")));
    frame->ActiveDeck()->SetModifiedFlag(false);
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(FileText(SortManager::DamagedCopyPath("tester")), damaged);
    const std::string saved = FileText(keys);
    EXPECT_NE(saved.find("(sort-key Cheap\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("(sort-key Fine\r\n"), std::string::npos) << saved;
    std::filesystem::remove(keys);
    std::filesystem::remove(SortManager::DamagedCopyPath("tester"));
    std::filesystem::remove(AppSettingsPath());
}

TEST_F(MainFrame, ClosingStoresTheCurrentPlayersSortKeys) {
    LogOn("tester");
    const std::string keys = SortManager::FilePath("tester");
    std::filesystem::remove(keys);
    frame->SortKeys().StoreTree(
        "Cheap", std::make_unique<CSortNeutLeaf>(CSortNeutLeaf::FromText(false, 7, 1, "3")));
    frame->ActiveDeck()->SetModifiedFlag(false);
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(FileText(keys).rfind("(sort-key Cheap\r\n", 0), 0u) << FileText(keys);
    const std::string log = ReadLog();
    EXPECT_LT(log.find("Main frame: serializing sort manager"),
              log.find("Main frame: serialized."));
    std::filesystem::remove(keys);
    std::filesystem::remove(AppSettingsPath());
}

TEST_F(MainFrame, TheToolBarsButtonsRunTheMenuCommands) {
    auto button = [this](int command) {
        frame->MainToolBar()->UpdateButtons(true);
        return frame->MainToolBar()->findChild<QToolButton*>(QString::number(command));
    };
    for (int command : std::initializer_list<int>{
             kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdBuildDeck, kCmdAddPileTile,
             kCmdToggleSortEditor, kCmdOptions, kCmdHelpTopics})
        ASSERT_NE(button(command), nullptr) << command;
    for (int command :
         std::initializer_list<int>{kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdBuildDeck})
        EXPECT_FALSE(button(command)->isEnabled()) << command;
    EXPECT_EQ(button(kCmdFileSave)->toolTip(), "Save");
    EXPECT_EQ(button(kCmdOptions)->toolTip(), "Options");
    EXPECT_FALSE(frame->windowIcon().isNull());

    LogOn("tester");
    ASSERT_EQ(frame->Decks().size(), 1u);
    QTest::mouseClick(button(kCmdBuildDeck), Qt::LeftButton);
    ASSERT_EQ(frame->Decks().size(), 2u);
    EXPECT_GT(frame->ActiveDeck()->Deck().Total(), 0);
    EXPECT_TRUE(button(kCmdFileSave)->isEnabled());
    QTest::mouseClick(button(kCmdToggleSortEditor), Qt::LeftButton);
    EXPECT_TRUE(frame->SortEditor()->isVisible());
    EXPECT_TRUE(button(kCmdToggleSortEditor)->isChecked());
    EXPECT_TRUE(frame->Action(kCmdToggleSortEditor)->isChecked());
    for (CSablemereDoc* doc : frame->Decks()) doc->SetModifiedFlag(false);
}

TEST_F(MainFrame, HelpShowsTheEditorsPagesOrSaysTheyAreMissing) {
    // The test home has no help pages: one squawk, no view.
    qvplatform::ClearShownBoxes();
    frame->Action(kCmdHelpTopics)->trigger();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Error: Can't find the help pages", 0), 0u) << BoxTexts()[0];
    EXPECT_EQ(frame->HelpView(), nullptr);

    // With the project's pages in the Help folder.
    const auto pages = TestHome() / "Help" / "Quillmark";
    const char* source = std::getenv("QV_SOURCE_DIR");
    std::filesystem::copy(std::string(source ? source : ".") + "/data/help/Quillmark", pages,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    frame->SetHelpFilePath(HelpFilePath());
    frame->Action(kCmdHelpTopics)->trigger();
    ASSERT_NE(frame->HelpView(), nullptr);
    EXPECT_TRUE(frame->HelpView()->isVisible());
    EXPECT_EQ(frame->HelpView()->documentTitle().toStdString(), "Quillmark Help");

    // F1 over the sort editor opens the sort keys page.
    frame->Action(kCmdToggleSortEditor)->trigger();
    CQMSortTreeDlg* ed = frame->SortEditor();
    // A tool window counts as active with its parent; made the active one.
    QApplication::setActiveWindow(ed);
    ASSERT_EQ(QApplication::activeWindow(), ed);
    ed->Tree()->setFocus();
    QTest::keyClick(ed->Tree(), Qt::Key_F1);
    EXPECT_EQ(frame->HelpView()->documentTitle().toStdString(), "Sort keys");
    std::filesystem::remove_all(pages);
}

// On the 800 x 600 screen the tests' display has, the frame opens at a size
// that fits it, and through a minute of resizing (the collection bar laying
// its tiles out again every time) it takes the size asked for and keeps it:
// no bar widens it, and nothing grows while nobody resizes.
TEST_F(MainFrame, TheWindowStaysWithinTheScreenThroughAMinuteOfResizing) {
    const QRect screen = frame->screen()->availableGeometry();
    ASSERT_LE(screen.width(), 800);
    frame->PlaceOnScreen();
    LogOn("tester");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->width() <= screen.width(); }, 2000));
    EXPECT_EQ(frame->size(), frame->OpeningSize());
    EXPECT_LE(frame->width(), screen.width());
    EXPECT_LE(frame->height(), screen.height());
    const QSize least = frame->minimumSizeHint();
    ASSERT_LE(least.width(), screen.width() - 16);
    ASSERT_LE(least.height(), screen.height() - 40);

    CQMCollBar* bar = frame->CollBar();
    ASSERT_NE(bar, nullptr);
    // The minute runs on the scaled clock: a minute of resizing at a tenth
    // of its intervals. The window grew through resize events feeding each
    // other, not through time, so every step is still resized, laid out
    // and checked. A slow build (sanitizers, a loaded machine) goes on past
    // the minute until it has tried enough sizes.
    qvplatform::CTimeScaleScope fast{0.1};
    const int minute = qvplatform::ScaledMs(60000);
    const int pause = qvplatform::ScaledMs(20);
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    unsigned walk = 12345;
    constexpr int kLeastSteps = 150;
    while (clock.elapsed() < minute || steps < kLeastSteps) {
        walk = walk * 1103515245u + 12345u;
        const int w = least.width() + static_cast<int>((walk >> 8) % unsigned(screen.width() - least.width() + 1));
        const int h = least.height() + static_cast<int>((walk >> 20) % unsigned(screen.height() - least.height() + 1));
        frame->resize(w, h);
        QTest::qWait(pause);
        ASSERT_EQ(frame->size(), QSize(w, h)) << "step " << steps;
        // The strip shows the tiles that fit the width it was given.
        const int shown = bar->ShownCount();
        ASSERT_GE(shown, 1);
        ASSERT_LT(bar->Tiles().At(shown - 1)->geometry().right(), bar->Body()->width())
            << "step " << steps;
        // As many as the strip's cells across the body.
        const int cells = bar->Tiling().CellAt(CSize{bar->Body()->width(), 1}).cx;
        ASSERT_EQ(shown, std::max(1, cells)) << "step " << steps;
        ASSERT_LE(bar->geometry().right(), frame->width()) << "step " << steps;
        ++steps;
    }
    // Left alone, nothing grows.
    const QSize settled = frame->size();
    QTest::qWait(300);
    EXPECT_EQ(frame->size(), settled);
    EXPECT_GE(steps, kLeastSteps);
}

// The frame opens at the design size centred in the free area, the desktop's
// border and title bar counted; an area too small for it puts it at the
// area's corner.
TEST(MainFramePlacement, TheFrameIsCentredInTheFreeArea) {
    struct Case {
        QRect available;
        QSize client;
        QRect placed;
    } cases[] = {
        {{0, 0, 1920, 1080}, {800, 600}, {552, 220, 800, 600}},
        {{0, 0, 800, 600}, {784, 560}, {0, 0, 784, 560}},
        {{100, 30, 1024, 768}, {800, 600}, {100 + 104, 30 + 64, 800, 600}},
        {{0, 0, 640, 480}, {700, 500}, {0, 0, 700, 500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQMMainFrame::CentredPlacement(c.available, c.client), c.placed) << c.available.width();
}

// The style, title and place are set before any part of the frame is made.
TEST_F(MainFrame, CreatingPlacesTheFrameBeforeMakingItsParts) {
    qvtest::LogCapture log(4);
    CQMMainFrame fresh;
    ASSERT_TRUE(fresh.Create());
    const std::string text = log.Text();
    const size_t pre = text.find("Main frame: pre-create");
    const size_t opening = text.find("Main frame: opening at ");
    const size_t creating = text.find("Main frame: creating.");
    ASSERT_NE(pre, std::string::npos);
    ASSERT_NE(opening, std::string::npos);
    ASSERT_NE(creating, std::string::npos);
    EXPECT_LT(pre, opening);
    EXPECT_LT(opening, creating);
    EXPECT_EQ(fresh.windowTitle(), "QuorvelVantorBuilder");
    EXPECT_TRUE(fresh.windowFlags() & Qt::Window);
    const QRect area = fresh.screen()->availableGeometry();
    EXPECT_EQ(fresh.geometry().topLeft(),
              CQMMainFrame::CentredPlacement(area, fresh.OpeningSize()).topLeft());
}

} // namespace

namespace {

// Presses Escape where the keyboard is in the modal dialog that opens
// next, after `inside` has played the user's part in it.
void EscapeTheNextModal(std::function<void(QWidget&)> inside, std::string* seen) {
    QTimer::singleShot(0, [inside = std::move(inside), seen] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        *seen = typeid(*modal).name();
        if (inside) inside(*modal);
        QWidget* focus = modal->focusWidget();
        QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
    });
}

} // namespace

// Each dialog the editor opens over a deck is left with Escape; none of
// them changes the deck's name, and what was typed in them stays: the name
// typed in the house chooser becomes the deck's, the options keep their
// edits, the log-on dialog its account.
TEST_F(MainFrame, EveryDialogLeftByEscapeKeepsTheDecksName) {
    LogOn("tester");
    ASSERT_EQ(frame->Decks().size(), 1u);
    CSablemereDoc* doc = frame->ActiveDeck();
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("Keep Me");
    std::string seen;

    // The house chooser from the status bar: once left as it was, once
    // with a name typed.
    CDIBHouseTile* house = frame->StatusBar()->HouseTile();
    ASSERT_NE(house, nullptr);
    EscapeTheNextModal({}, &seen);
    QTest::mouseClick(house, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(seen, typeid(qvdeckui::CDeckSelectHouseDlg).name());
    EXPECT_EQ(doc->GetTitle(), "Keep Me");
    EXPECT_EQ(doc->GetHouse(), 0);
    EscapeTheNextModal(
        [](QWidget& d) {
            auto* box = d.findChild<QLineEdit*>();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, "Night Road");
        },
        &seen);
    QTest::mouseClick(house, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(doc->GetTitle(), "Night Road") << "the typed name is kept";
    EXPECT_EQ(doc->GetHouse(), 0);

    // The card help and the about box.
    for (auto open : std::initializer_list<std::function<void()>>{
             [this] { frame->ShowCardHelp(5, 1, "\"Night Road\""); },
             [this] { frame->Action(kCmdAbout)->trigger(); }}) {
        seen.clear();
        EscapeTheNextModal({}, &seen);
        open();
        EXPECT_FALSE(seen.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << seen;
        EXPECT_EQ(doc->GetTitle(), "Night Road") << seen;
    }

    // The options sheet keeps what was typed in it (the first deck of the
    // run showed it already).
    CSheetOptions* options = frame->Options();
    if (!options->isVisible()) frame->Action(kCmdOptions)->trigger();
    ASSERT_TRUE(options->isVisible());
    options->ShowKeysPage();
    auto* after = options->findChild<QLineEdit*>("1079");
    ASSERT_NE(after, nullptr);
    after->setText("+");
    QTest::keyClick(after, Qt::Key_Escape);
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(options->QuantityWidget(), "--+");

    // The log-on dialog keeps the account typed.
    CQMLoginDlg* login = frame->LoginDialog();
    login->show();
    login->AccountBox()->setEditText("someone");
    QTest::keyClick(login->AccountBox(), Qt::Key_Escape);
    EXPECT_FALSE(login->isVisible());
    login->show();
    EXPECT_EQ(login->AccountBox()->currentText(), "someone");
    login->hide();
    EXPECT_EQ(doc->GetTitle(), "Night Road");
    doc->SetModifiedFlag(false);
}

// The tool bars show the pictures the media generator drew, a different
// one on each button, in place of the plain signs.
TEST(ToolBarPictures, TheBarsTakeTheMediasPictures) {
    const char* home = std::getenv("QV_BUILD_HOME");
    ResetFolderTable();
    SetDirRoot(kDirBitmaps, (std::filesystem::path(home ? home : "") / "bin" / "bitmaps").string());
    KZ::InitMediaLibrary();
    RegisterFrameResources();
    const QImage plain = *KZUI::FindBitmapResource(kMainToolBar);
    EXPECT_EQ(LoadToolBarPictures(), 2);
    for (const auto& [id, buttons] : {std::pair{kMainToolBar, 8}, {kSortEditorToolBar, 14}}) {
        const QImage strip = *KZUI::FindBitmapResource(id);
        std::set<QRgb> colours;
        std::set<QByteArray> faces;
        for (int b = 0; b < buttons; ++b) {
            const QImage face = strip.copy(16 * b, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
            faces.insert(QByteArray(reinterpret_cast<const char*>(face.constBits()), face.sizeInBytes()));
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 16; ++x) colours.insert(face.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 200u) << id << ": pictures, not signs";
        // Two sort buttons share the funnel, in two colours.
        EXPECT_EQ(faces.size(), static_cast<std::size_t>(buttons)) << id;
    }
    EXPECT_NE(*KZUI::FindBitmapResource(kMainToolBar), plain);
    // Back to the plain signs the other tests have.
    RegisterFrameResources();
    KZ::ClearMediaCaches();
    ResetFolderTable();
}
