#include "editor/frame/frame_resources.h"
#include "editor/frame/sort_editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <filesystem>

#include "carddata/card_collection.h"
#include "editor/bars/bar_resources.h"
#include "editor/decks/deck_doc.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/sort/sort_vocabulary.h"
#include "editor/widgets/filter_bar_resources.h"
#include "foundation/ui/ui_resources.h"
#include "platform/message_box.h"

using namespace qvdecktest;

namespace {

class SortEditorTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        RegisterEditorBarResources();
        RegisterFilterBarResources();
        RegisterFrameResources();
        WriteCollectionCache("tester", {{5, 4}, {12, 4}, {43, 4}, {21, 4}});
        std::filesystem::remove(SortManager::FilePath("tester"));
        qvplatform::ClearScript();
        frame = std::make_unique<CQMMainFrame>();
        ASSERT_TRUE(frame->Create());
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        CQMLoginDlg* dlg = frame->LoginDialog();
        dlg->show();
        dlg->AccountBox()->setEditText("tester");
        dlg->UpdateEnabling();
        QTest::mouseClick(dlg->LoadButton(), Qt::LeftButton);
        ASSERT_FALSE(frame->Collection().IsEmpty());
        // The cards' costs, for the keys on totals.
        for (const SCard& c : Cards())
            GetCardDataManager().GetOrCreateEntry(c.number).cost.Set(c.house, c.cost, 0);
    }
    void TearDown() override {
        qvplatform::ClearScript();
        frame.reset();
        for (const SCard& c : Cards())
            GetCardDataManager().GetOrCreateEntry(c.number).cost = CSpellCost();
        std::filesystem::remove(SortManager::FilePath("tester"));
        KZUI::ClearUiResources();
        DeckTest::TearDown();
    }
    // The editor shown from the View menu.
    void Show() {
        frame->Action(kCmdToggleSortEditor)->trigger();
        ed = frame->SortEditor();
        ASSERT_TRUE(ed->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ed));
        tree = ed->Tree();
    }
    QToolButton* Button(int command) {
        CIdleToolBar* bar = ed->ToolBar();
        bar->UpdateButtons(true);
        return qobject_cast<QToolButton*>(
            bar->widgetForAction(bar->ActionOf(bar->CommandToIndex(command))));
    }
    bool Enabled(int command) { return Button(command)->isEnabled(); }
    void Click(int command) {
        QToolButton* b = Button(command);
        ASSERT_TRUE(b->isEnabled()) << command;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void Select(QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
    }
    // The running label edit (a closed one waits for its deletion).
    QLineEdit* NameEditor() {
        for (QLineEdit* e : tree->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Types the name into the running label edit and ends it with Enter.
    void TypeName(const char* name) {
        QLineEdit* edit = NameEditor();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        // The delegate commits from the queue.
        QCoreApplication::processEvents();
    }
    void RightClick(QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
    }
    // Right-clicks the leaf and chooses in the leaf dialog by typing.
    void EditLeaf(QTreeWidgetItem* leaf, bool negate, const char* field, const char* op,
                  const char* value) {
        RightClick(leaf);
        CQMSortLeafDlg* dlg = ed->LeafDialog();
        ASSERT_TRUE(dlg->isVisible());
        auto* check = dlg->findChild<QCheckBox*>("171");
        if (check->isChecked() != negate)
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
        TypeAfterAPause(dlg->findChild<QComboBox*>("172"), field);
        TypeAfterAPause(dlg->findChild<QComboBox*>("173"), op);
        TypeAfterAPause(dlg->findChild<QComboBox*>("174"), value);
        QTest::mouseClick(dlg->findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible());
    }
    // Types into a combo box as after a pause: its typed search runs on from
    // the last keys for the keyboard input interval, so the first key starts
    // it afresh as if that interval had passed, and the others run it on.
    static void TypeAfterAPause(QComboBox* box, const char* text) {
        ASSERT_NE(box, nullptr);
        ASSERT_NE(*text, '\0');
        // The search restarts once more than the interval (in whole
        // milliseconds) has passed: at least one.
        QTest::qWait(1);
        QApplication::setKeyboardInputInterval(0);
        QTest::keyClick(box, *text);
        // Back to the platform's interval.
        QApplication::setKeyboardInputInterval(-1);
        QTest::keyClicks(box, text + 1);
    }
    static std::string Text(const QTreeWidgetItem* item) { return item->text(0).toStdString(); }
    std::vector<std::string> KeyNames() {
        std::vector<std::string> names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names.push_back(Text(tree->topLevelItem(i)));
        return names;
    }
    std::vector<std::string> CollectionNames() {
        std::vector<std::string> names;
        for (const CollectionEntry* e : frame->Collection().Collection().OrderList())
            names.push_back(e->Card().record.name);
        return names;
    }
    int Boxes(const std::string& text) {
        int n = 0;
        for (const auto& b : qvplatform::ShownBoxes()) n += b.text == text;
        return n;
    }

    std::unique_ptr<CQMMainFrame> frame;
    CQMSortTreeDlg* ed = nullptr;
    QTreeWidget* tree = nullptr;
};

TEST_F(SortEditorTest, AFirstRunShowsUnnamed1BeingEditedAndNamesMustBeFree) {
    Show();
    ASSERT_EQ(KeyNames(), std::vector<std::string>{"Unnamed 1"});
    QTreeWidgetItem* key = tree->topLevelItem(0);
    EXPECT_EQ(SortItemImage(key), kSortImageKeyStored);
    ASSERT_NE(NameEditor(), nullptr) << "the new key's name is being edited";
    EXPECT_TRUE(key->isExpanded());
    ASSERT_EQ(key->childCount(), 1);
    EXPECT_EQ(Text(key->child(0)), kBlankLeafText);
    TypeName("Cheap first");
    EXPECT_EQ(Text(key), "Cheap first");
    EXPECT_EQ(SortItemImage(key), kSortImageKeyStored) << "an empty key stays unchanged";

    // Its own name is taken (the slot the rename made).
    RightClick(key);
    const int before = Boxes("That name is already in use.");
    TypeName("Cheap first");
    EXPECT_EQ(Boxes("That name is already in use."), before + 1);
    EXPECT_EQ(Text(key), "Cheap first");

    // New Key names the next one.
    Click(kCmdSortNewKey);
    EXPECT_EQ(KeyNames(), (std::vector<std::string>{"Cheap first", "Unnamed 2"}));
}

// A name edit ended by the close box or by going to the deck window: the
// name typed is kept when free, a taken one is refused once, and the name
// left as it was is no rename (Enter alone asks for that).
TEST_F(SortEditorTest, ClosingOrLeavingANameEditKeepsOrRefusesTheTypedNameOnly) {
    const struct {
        const char* typed; // nothing: the name left as it is
        bool refused;
    } kCases[] = {{nullptr, false}, {"Cheap", false}, {"Taken", true}};
    Show();
    TypeName("Taken");
    for (const bool closing : {true, false}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(closing ? "close box, " : "deck window, ") +
                         (c.typed ? c.typed : "as it is"));
            Click(kCmdSortNewKey);
            QLineEdit* edit = NameEditor();
            ASSERT_NE(edit, nullptr);
            const std::string made = edit->text().toStdString();
            if (c.typed) {
                edit->selectAll();
                QTest::keyClicks(edit, c.typed);
            }
            const int before = Boxes("That name is already in use.");
            if (closing) {
                // What the close box asks of the window.
                ed->windowHandle()->close();
                QCoreApplication::processEvents();
                EXPECT_FALSE(ed->isVisible());
            } else {
                QApplication::setActiveWindow(frame.get());
                EXPECT_TRUE(ed->isVisible());
            }
            EXPECT_EQ(Boxes("That name is already in use."), before + (c.refused ? 1 : 0));
            const std::string name = c.typed && !c.refused ? c.typed : made;
            EXPECT_EQ(KeyNames(), (std::vector<std::string>{"Taken", name}));

            // Back in the editor: the tree as it was, no edit running.
            if (closing) Show();
            QApplication::setActiveWindow(ed);
            EXPECT_EQ(NameEditor(), nullptr);
            EXPECT_EQ(KeyNames(), (std::vector<std::string>{"Taken", name}));
            Select(tree->topLevelItem(1));
            Click(kCmdSortDelete);
            ASSERT_EQ(KeyNames(), std::vector<std::string>{"Taken"});
        }
    }
}

TEST_F(SortEditorTest, LeavesAndListsTurnIntoListsAndOnlyEmptyListsAreDeleted) {
    Show();
    TypeName("Keys");
    QTreeWidgetItem* key = tree->topLevelItem(0);
    QTreeWidgetItem* top = key->child(0);

    // Insert Leaf needs depth 3 or more.
    Select(key);
    EXPECT_FALSE(Enabled(kCmdSortInsertLeaf));
    EXPECT_FALSE(Enabled(kCmdSortAnd)) << "a key is no node";
    Select(top);
    EXPECT_FALSE(Enabled(kCmdSortInsertLeaf));

    // The blank top leaf becomes an AND list with one blank leaf.
    Click(kCmdSortAnd);
    ASSERT_EQ(key->child(0), top);
    EXPECT_EQ(SortItemImage(top), 2);
    EXPECT_EQ(Text(top), ListKindHelp(2));
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(Text(top->child(0)), kBlankLeafText);
    EXPECT_EQ(SortItemImage(key), kSortImageKeyChanged);

    // The leaf takes House = Life in the leaf dialog; as an OR list it
    // holds that leaf and a blank one.
    QTreeWidgetItem* leaf = top->child(0);
    EditLeaf(leaf, false, "House", "=", "Life");
    EXPECT_EQ(Text(leaf), "House = Life");
    Select(leaf);
    EXPECT_TRUE(Enabled(kCmdSortInsertLeaf));
    QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(SortItemImage(leaf), 3);
    ASSERT_EQ(leaf->childCount(), 2);
    EXPECT_EQ(Text(leaf->child(0)), "House = Life");
    EXPECT_EQ(Text(leaf->child(1)), kBlankLeafText);

    // A list that holds a real leaf stays; emptied, it goes.
    Select(top);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(key->child(0), top);
    Select(leaf->child(0));
    Click(kCmdSortDelete);
    ASSERT_EQ(leaf->childCount(), 1);
    Select(leaf);
    Click(kCmdSortDelete);
    EXPECT_EQ(top->childCount(), 0);
    Select(top);
    Click(kCmdSortDelete);
    ASSERT_EQ(key->childCount(), 1) << "the key gets a blank leaf again";
    EXPECT_EQ(Text(key->child(0)), kBlankLeafText);

    // The only key stays.
    Select(key);
    Click(kCmdSortDelete);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(SortEditorTest, StoringPrunesBlankLeavesAndCollapsingStoresFirst) {
    Show();
    TypeName("Blank");
    QTreeWidgetItem* key = tree->topLevelItem(0);
    Select(key->child(0));
    Click(kCmdSortSeq);
    Select(key->child(0)->child(0));
    Click(kCmdSortInsertLeaf);
    EXPECT_EQ(key->child(0)->childCount(), 2);

    // The changed key is stored, not closed; under it a blank leaf again.
    Select(key);
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_TRUE(key->isExpanded());
    EXPECT_EQ(SortItemImage(key), kSortImageKeyStored);
    ASSERT_EQ(key->childCount(), 1);
    EXPECT_EQ(Text(key->child(0)), kBlankLeafText);
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_FALSE(key->isExpanded());

    // A key with a real leaf is written; the blank one is not.
    Click(kCmdSortNewKey);
    TypeName("Cheap");
    QTreeWidgetItem* cheap = tree->topLevelItem(1);
    EditLeaf(cheap->child(0), false, "Total", "<", "3");
    Click(kCmdSortSaveAll);
    const std::string file = FileText(SortManager::FilePath("tester"));
    EXPECT_EQ(file, "(sort-key Cheap\r\n  (< Total 3)\r\n)\r\n");
    Click(kCmdSortReloadAll);
    EXPECT_EQ(KeyNames(), std::vector<std::string>{"Cheap"});

    // Expanding shows the stored tree; the leaf dialog reads it back as it was.
    Select(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Right);
    cheap = tree->topLevelItem(0);
    ASSERT_EQ(cheap->childCount(), 1);
    EXPECT_EQ(Text(cheap->child(0)), "Total < 3");
}

TEST_F(SortEditorTest, ADeletedKeyComesBackWithReloadAllBeforeASave) {
    Show();
    TypeName("First");
    QTreeWidgetItem* first = tree->topLevelItem(0);
    EditLeaf(first->child(0), true, "House", "=", "Hope");
    Click(kCmdSortNewKey);
    TypeName("Second");
    EditLeaf(tree->topLevelItem(1)->child(0), false, "Type", "=", "Hero");
    Click(kCmdSortSaveAll);

    qvplatform::PushBoxAnswer(IDYES);
    Select(tree->topLevelItem(0));
    Click(kCmdSortDelete);
    EXPECT_EQ(Boxes("Delete this sort key?"), 1);
    EXPECT_EQ(KeyNames(), std::vector<std::string>{"Second"});
    Click(kCmdSortReloadAll);
    EXPECT_EQ(KeyNames(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(SortEditorTest, TheLeafDialogGivesBackTheTextItWasSetUpFrom) {
    Show();
    CQMSortLeafDlg* dlg = ed->LeafDialog();
    for (const char* text : {"House = Life", "Not House = Hope", "Total < 3", "Not Owned > 2",
                             "Rarity = Very Rare", "Name > Abbot", "Target = Recruit Group"}) {
        dlg->SetUp(nullptr, text);
        EXPECT_EQ(dlg->Text(), text);
    }
    // A text that does not read keeps the last controls.
    dlg->SetUp(nullptr, kBlankLeafText);
    EXPECT_EQ(dlg->Text(), "Target = Recruit Group");
}

TEST_F(SortEditorTest, TheSelectedKeySortsAndFiltersTheCollectionAndTheActiveDeck) {
    Show();
    TypeName("Dear first");
    QTreeWidgetItem* key = tree->topLevelItem(0);
    EditLeaf(key->child(0), false, "Total", ">", "0");
    EXPECT_EQ(CollectionNames(), (std::vector<std::string>{"Abbot", "Able", "Apple", "abacus"}));

    // Abbot costs 2, the others 1: the falling total puts it first, the
    // others by name. The changed key is stored first.
    Select(key->child(0));
    Click(kCmdSortCollection);
    EXPECT_EQ(SortItemImage(key), kSortImageKeyStored);
    EXPECT_EQ(CollectionNames(), (std::vector<std::string>{"Abbot", "Able", "Apple", "abacus"}));
    EditLeaf(key->child(0), false, "Total", "<", "2");
    Click(kCmdSortCollection);
    EXPECT_EQ(CollectionNames(), (std::vector<std::string>{"Able", "Apple", "abacus", "Abbot"}));
    Click(kCmdFilterCollection);
    EXPECT_EQ(CollectionNames(), (std::vector<std::string>{"Able", "Apple", "abacus"}));

    // The active deck the same way.
    frame->Collection().ClearFilter();
    CSablemereDoc* deck = frame->ActiveDeck();
    ASSERT_NE(deck, nullptr);
    for (int card : {5, 12, 21}) frame->AddToActiveDeck(card, 1, nullptr);
    ASSERT_EQ(deck->Deck().OrderList().size(), 3u);
    auto deckOrder = [deck] {
        std::vector<int> numbers;
        for (const CollectionEntry* e : deck->Deck().OrderList()) numbers.push_back(e->number);
        return numbers;
    };
    Click(kCmdSortDeck);
    EXPECT_EQ(deckOrder(), (std::vector<int>{21, 5, 12}));
    Click(kCmdFilterDeck);
    EXPECT_EQ(deckOrder(), (std::vector<int>{21, 5}));
    deck->ClearFilter();
    EditLeaf(key->child(0), false, "Total", ">", "0");
    Click(kCmdSortDeck);
    EXPECT_EQ(deckOrder(), (std::vector<int>{12, 21, 5}));
}

} // namespace
