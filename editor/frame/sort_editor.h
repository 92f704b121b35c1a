#pragma once
// The sort editor: the player's sort keys as a tree, one top-level item per
// key with its expression under it (lists as branches, leaves as lines of
// text), edited with its tool bar, in-place names and a one-line leaf
// dialog; and the commands that sort or filter the collection and the
// active deck with a key. It reaches the rest of the program only through
// its owner.
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/widgets/idle_update.h"
#include "foundation/ui/command_target.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class ISortNeut;
class CIdleToolBar;

// Commands of the sort editor's tool bar, and the frame's toggle.
enum : int {
    kCmdSortNewKey = 31000,
    kCmdSortInsertLeaf = 31001,
    kCmdSortDelete = 31002,
    kCmdSortClearKey = 31003,
    kCmdSortReloadAll = 31004,
    kCmdSortSaveAll = 31005,
    kCmdSortSeq = 31006,
    kCmdSortAnd = 31007,
    kCmdSortOr = 31008,
    kCmdSortCollection = 31009,
    kCmdFilterCollection = 31010,
    kCmdSortDeck = 31011,
    kCmdFilterDeck = 31012,
    kCmdSortHelp = 31013,
    kCmdToggleSortEditor = 59409,
};

// Image indexes of the tree's items.
enum : int {
    kSortImageLeaf = 0,
    kSortImageKeyStored = 4,
    kSortImageKeyChanged = 5,
};

// What the sort editor asks of the frame.
class IQMSortTreeDlg {
public:
    virtual ~IQMSortTreeDlg() = default;
    virtual std::vector<std::string> GetNames() = 0;
    // False when the name is taken.
    virtual bool Add(const std::string& name) = 0;
    virtual bool Remove(const std::string& name) = 0;
    // Fills the key item from the stored key of its name.
    virtual void ShowKey(QTreeWidget* tree, QTreeWidgetItem* key) = 0;
    // Stores the tree under the key item as the key of its name.
    virtual void StoreKey(QTreeWidget* tree, QTreeWidgetItem* key) = 0;
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void SortCollection(const std::string& name) = 0;
    virtual void FilterCollection(const std::string& name) = 0;
    virtual void SortActiveDeck(const std::string& name) = 0;
    virtual void FilterActiveDeck(const std::string& name) = 0;
    virtual std::string ToolTipText(int command) = 0;
};

// What the leaf dialog tells the editor.
class IQMSortLeafDlg {
public:
    virtual ~IQMSortLeafDlg() = default;
    virtual void LeafEdited(QTreeWidgetItem* item, const std::string& text) = 0;
};

// The tree's items and the editable trees: an item's image index tells
// leaf (0), SEQ, AND or OR list (1..3), stored or changed key (4, 5).
int SortItemImage(const QTreeWidgetItem* item);
void SetSortItemImage(QTreeWidgetItem* item, int image);
// Deletes the key item's first child and adds one item per node of the
// tree under it (nothing for none).
void FillKeyItem(QTreeWidgetItem* key, const ISortNeut* tree);
// The editable tree of the key item's top node; none for a blank leaf or
// a list left with no children that give something.
std::unique_ptr<ISortNeut> ReadKeyItem(const QTreeWidgetItem* key);

// The one-line leaf dialog: NOT, field, operator, value, OK.
class CQMSortLeafDlg : public QDialog {
public:
    CQMSortLeafDlg(IQMSortLeafDlg* owner, QWidget* parent);
    // Remembers the item; a text that reads as a leaf sets the controls,
    // any other keeps their last state.
    void SetUp(QTreeWidgetItem* item, const std::string& text);
    // The display text of the controls; empty without field or operator.
    std::string Text() const;
    QTreeWidgetItem* Item() const { return m_item; }
    void OnOK();
    void OnCancel();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillValues(int field);

    IQMSortLeafDlg* m_owner;
    QTreeWidgetItem* m_item = nullptr;
    QCheckBox* m_not;
    QComboBox* m_fields;
    QComboBox* m_ops;
    QComboBox* m_values;
    QPushButton* m_ok;
};

class CQMSortTree;

class CQMSortTreeDlg : public CIdleDlg, public IQMSortLeafDlg, public KZUI::ICommandTarget {
public:
    CQMSortTreeDlg(IQMSortTreeDlg* owner, QWidget* parent);
    ~CQMSortTreeDlg() override;

    // Makes the tool bar, the image list and the leaf dialog; false (logged)
    // when one cannot be made.
    bool Create();
    // Load, then one item per stored key (a new key when there is none).
    void Fill();
    void OnCommand(int command);

    QTreeWidget* Tree() const;
    CIdleToolBar* ToolBar() const { return m_toolBar; }
    CQMSortLeafDlg* LeafDialog() const { return m_leafDlg.get(); }
    QTreeWidgetItem* KeyOf(QTreeWidgetItem* item) const;
    // Leaves under the key are all blank, lists empty.
    static bool IsEmptyKey(const QTreeWidgetItem* key);
    static int Depth(const QTreeWidgetItem* item);
    // Prunes, stores and marks the key stored.
    void StoreKeyItem(QTreeWidgetItem* key);

    void LeafEdited(QTreeWidgetItem* item, const std::string& text) override;
    bool HasCommandHandler(int id) const override;
    bool UpdateCommandUI(KZUI::SCmdUI& state) override;

    // The tree's label edits and right clicks.
    bool BeginEdit(QTreeWidgetItem* item);
    // Confirmed: ended with Enter; else by the focus leaving or the window
    // closing.
    void EndNameEdit(QTreeWidgetItem* key, const std::string& text, bool confirmed);
    void RightClicked(QTreeWidgetItem* item);
    void OpenLeafDialog(QTreeWidgetItem* leaf);

protected:
    void showEvent(QShowEvent* event) override;
    // The close box ends a running name edit before the window goes.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddKeyItem(const std::string& name);
    QTreeWidgetItem* AddBlankLeaf(QTreeWidgetItem* parent, int index = -1);
    void MarkChanged(QTreeWidgetItem* item);
    void Prune(QTreeWidgetItem* key);
    void OnExpanded(QTreeWidgetItem* item);
    void OnCollapsed(QTreeWidgetItem* item);
    void NewKey();
    void InsertLeaf();
    void DeleteSelection();
    void ClearKey();
    void ReloadAll();
    void SaveAll();
    void MakeList(int kind);
    void ApplyKey(int command);

    IQMSortTreeDlg* m_owner;
    CIdleToolBar* m_toolBar = nullptr;
    CQMSortTree* m_tree = nullptr;
    // False once the dialog is going: its widgets may still call back.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<CQMSortLeafDlg> m_leafDlg;
    bool m_guard = false;
    // New keys are named Unnamed 1, Unnamed 2, ... in each run.
    int m_newKeys = 1;
};

// The tool bar 103, its strings and bitmap, and the tree's image list 145.
void RegisterSortEditorResources();
