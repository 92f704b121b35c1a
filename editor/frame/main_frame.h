#pragma once
// The deck editor's main window: deck windows in a multiple-document area,
// the log-on dialog, the login, collection, count and search bars, the
// status bar and the menu commands. Each part asks the frame through its
// own interface and the frame forwards to the collection manager or the
// active deck.
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "editor/bars/bar_interfaces.h"
#include "editor/decks/coll_manager.h"
#include "editor/decks/deck_frame.h"
#include "editor/decks/login_dlg.h"
#include "editor/frame/sort_editor.h"
#include "editor/sort/sort_manager.h"
#include "editor/widgets/tile_bar.h"
#include "foundation/ui/bars.h"
#include "foundation/ui/command_target.h"

class QAction;
class QMenu;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class CQMCollBar;
class CQMCountBar;
class CQMLoginBar;
class CQMSearchBar;
class CQMStatusBar;
class CMienToolBar;
class CSheetOptions;
class CSablemereDoc;
class CSablemereView;

namespace XQ {
class CArchive;
}

// Command numbers of the frame's menus.
enum : int {
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdShowUnowned = 122,
    kCmdBuildDeck = 123,
    kCmdAddPileTile = 124,
    kCmdTogglePrecon = 125,
    kCmdOptions = 121,
    kCmdAbout = 57664,
    kCmdFrameApplyAllFilters = 32603,
    kCmdFrameClearAllFilterBars = 32604,
    kCmdHelpTopics = 57667,
    kCmdContextHelp = 57669,
    kCmdHelp = 57670,
    kCmdDefaultHelp = 57671,
};

class QTextBrowser;
class CIdleToolBar;

class CQMMainFrame : public QMainWindow,
                     public IQMDeckFrame,
                     public IQMStatusBar,
                     public ITileBar,
                     public ICollManager,
                     public IQMLoginBar,
                     public IQMLoginDlg,
                     public IQMCountBar,
                     public IQMSearchBar,
                     public ISortManager,
                     public IQMSortTreeDlg,
                     public KZUI::ICommandTarget,
                     public KZUI::IToolBarNotify {
public:
    CQMMainFrame();
    ~CQMMainFrame() override;

    // Builds the bars, the log-on dialog and the menus; false when a part
    // cannot be made.
    bool Create();
    // The size the frame opens at: the screen's free area, at most the
    // 800 x 600 screen the game is laid out for, less room for the window
    // frame the desktop adds.
    QSize OpeningSize() const;
    // Gives the frame its opening size, centred in the screen's free area.
    void PlaceOnScreen();
    // Where a frame of that client size opens in that free area: centred,
    // the desktop's frame counted, never above or left of the area.
    static QRect CentredPlacement(const QRect& available, QSize client);
    // The dock state: read (a damaged one keeps the layout) or written.
    void Serialize(XQ::CArchive& ar);

    // The command line's log-on and the plain dialog.
    void LoginFromCommandLine(const std::string& account, const std::string& password);
    void ShowLoginDialog();
    void AfterLogin();

    // Commands.
    CSablemereDoc* OnFileNew();
    void OnFileOpen();
    // Opens the deck at the path, or activates its open window (asking
    // whether to read it again when it was changed).
    CSablemereDoc* OpenDeck(const std::string& path);
    // A file the desktop asked to open: opened now when a player is logged
    // in, else after the log-on, so the deck meets the player's collection
    // and not an empty one.
    void OpenFromShell(const std::string& path);
    // Files dropped on the window, opened in turn as the desktop's are; a
    // deck already open is brought forward as it is. Before the log-on a
    // file that is no deck is refused at once.
    void OnDropFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& PendingShellFiles() const { return m_shellFiles; }
    void OnFileSave(bool saveAs);
    void OnShowUnowned();
    void OnBuildDeck();
    void OnAddPileTile();
    // The active deck turns preconstructed, or owned again (125).
    void OnTogglePrecon();
    // The filter bars' combined filter on the collection (32603); every
    // bar's pressed buttons released first for 32604.
    void OnApplyAllFilters();
    void OnClearAllFilterBars();
    // A filter button's click: toggled, then the bars' filter applied.
    void OnFilterButton(int command);
    const std::vector<CMienToolBar*>& FilterToolBars() const { return m_filterBars; }
    // The filter bar of the control id, none for any other id.
    CMienToolBar* FindToolBar(int controlId) const;
    // How often the filter bars were applied to the collection.
    int FilterRuns() const { return m_filterRuns; }
    // The menu and button states.
    void UpdateCommands();
    QAction* Action(int command) const;

    CSablemereDoc* ActiveDeck() const { return m_active; }
    CSablemereView* ActiveDeckView() const;
    std::vector<CSablemereDoc*> Decks() const;
    CollectionManager& Collection() { return m_manager; }
    SortManager& SortKeys() { return m_sortKeys; }
    CSheetOptions* Options() const { return m_options; }
    // Shows the options sheet when hidden, hides it when shown.
    void OnOptions();
    CQMSortTreeDlg* SortEditor() const { return m_sortEditor; }
    CIdleToolBar* MainToolBar() const { return m_toolBar; }
    // The help pages' contents page; empty (squawked once) when missing.
    const std::string& GetHelpFilePath();
    void SetHelpFilePath(std::string path);
    // Help Topics and default help: the contents page; F1: the page of the
    // window in use; Shift+F1: what-is-this mode.
    void OnHelpTopics();
    void OnHelp();
    void OnContextHelp();
    // Shows a page of the help folder in the help view; false without help.
    bool ShowHelpPage(const std::string& page);
    QTextBrowser* HelpView() const { return m_helpView; }
    // The same for the sort editor (59409).
    void OnToggleSortEditor();
    void OnAbout();
    // Every open deck shows its deck anew; with resize, tiles are refitted.
    void ShowAllDecks(bool resize);
    CQMLoginDlg* LoginDialog() const { return m_login.get(); }
    CQMCollBar* CollBar() const { return m_collBar; }
    bool ShowsUnowned() const { return m_showUnowned; }

    // IQMDeckFrame
    int TakeDeck(CCardCollection& deck, void* parent) override;
    void ReleaseDeck(CCardCollection& deck) override;
    int TakeCopies(int card, int n) override;
    int ReturnCopies(int card, int n) override;
    void RefreshCollectionCard(int card) override;
    int AddToActiveDeck(int card, int n, CDIBTile* tile) override;
    int RemoveFromActiveDeck(int card, int n, CDIBTile* tile) override;
    bool BuildFromCollection(CCardCollection& deck) override;
    void ShowCardHelp(int card, int count, const std::string& where) override;
    std::string CurrentLogin() override;
    CQMStatusBar* StatusBar() override { return m_status; }
    CDIB* DefaultTileImage() override;
    void SetActiveDocument(CSablemereDoc* doc) override;

    // IQMStatusBar
    IQMTileDoc* ActiveDocument() override;
    IQMTileView* ActiveView() override;

    // ICollManager
    void CollectionReordered() override;
    void CountsChanged(unsigned cards, unsigned types, int reloaded) override;
    void CollectionReloaded(unsigned cards, unsigned types, int reloaded) override;
    void ShowEntry(int index) override;

    // IQMLoginBar
    void ToggleLoginDialog() override;

    // IQMLoginDlg
    std::vector<std::string> ListLogins() override;
    bool LoadFromCache(const std::string& account, const std::string& password) override;
    bool UpdateFromServer(const std::string& account, const std::string& password) override;

    // What the collection bar asks.
    const JCollActivity* CollectionActivity();
    const CollectionEntry* FindEntry(int card);
    int Available(int card);
    std::pair<int, const CollectionEntry*> EntryAt(int index);
    int RoomInActiveDeck(int card);

    // IQMCountBar
    void UndoFilter() override;

    // IQMSortTreeDlg
    std::vector<std::string> GetNames() override;
    bool Add(const std::string& name) override;
    bool Remove(const std::string& name) override;
    void ShowKey(QTreeWidget* tree, QTreeWidgetItem* key) override;
    void StoreKey(QTreeWidget* tree, QTreeWidgetItem* key) override;
    void Load() override;
    void Save() override;
    // Names the keys the last load of the sort-key file could not read.
    void WarnUnreadSortKeys();
    void SortCollection(const std::string& name) override;
    void FilterCollection(const std::string& name) override;
    void SortActiveDeck(const std::string& name) override;
    void FilterActiveDeck(const std::string& name) override;
    std::string ToolTipText(int command) override;

    // IQMSearchBar
    bool HasCards() override;
    bool JumpTo(const std::string& prefix) override;
    std::vector<std::string> NamesFor(const std::string& prefix) override;

    // Commands sent by the bars: 32603, 32604 and the filter buttons.
    bool HasCommandHandler(int id) const override;
    bool UpdateCommandUI(KZUI::SCmdUI& state) override;

    // IToolBarNotify: the filter bars' buttons may be taken off and put
    // back; a changed bar takes the size its buttons need.
    bool QueryInsert(int controlId, int index) override;
    bool QueryDelete(int controlId, int index) override;
    void ToolBarChange(int controlId) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files from the desktop dropped anywhere on the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A changed deck's window asks before it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before the parts are made: the frame's style, its icon, and its place
    // and size from the design size.
    void PreCreateWindow();
    QAction* AddCommand(QMenu* menu, int command, const char* text, const QKeySequence& keys,
                        void (CQMMainFrame::*handler)());
    CSablemereDoc* AddDeckWindow(std::unique_ptr<CSablemereDoc> doc);
    void NewCommand() { OnFileNew(); }
    void SaveCommand() { OnFileSave(false); }
    void SaveAsCommand() { OnFileSave(true); }
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnDeckWindowClosed(CSablemereDoc* doc);
    CSablemereDoc* DocOf(QMdiSubWindow* window) const;
    QMdiSubWindow* DeckWindowOf(const std::string& path) const;

    class CCollSide;
    CollectionManager m_manager;
    std::unique_ptr<CCollSide> m_collSide;
    SortManager m_sortKeys;
    QMdiArea* m_mdi = nullptr;
    CQMStatusBar* m_status = nullptr;
    std::unique_ptr<CQMLoginDlg> m_login;
    CQMLoginBar* m_loginBar = nullptr;
    CQMCollBar* m_collBar = nullptr;
    CQMCountBar* m_countBar = nullptr;
    CQMSearchBar* m_searchBar = nullptr;
    std::vector<CMienToolBar*> m_filterBars;
    CSheetOptions* m_options = nullptr;
    CQMSortTreeDlg* m_sortEditor = nullptr;
    CIdleToolBar* m_toolBar = nullptr;
    QTextBrowser* m_helpView = nullptr;
    std::string m_helpPath;
    bool m_helpLooked = false;
    bool m_newDeckOpened = false;
    bool m_keyHelpShown = false;
    int m_filterRuns = 0;
    std::unique_ptr<CDIB> m_tileImage;
    std::vector<std::pair<int, QAction*>> m_actions;
    std::vector<std::pair<QMdiSubWindow*, std::unique_ptr<CSablemereDoc>>> m_decks;
    CSablemereDoc* m_active = nullptr;
    QWidget* m_cardHelp = nullptr;
    bool m_showUnowned = false;
    bool m_loggedInOnce = false;
    std::vector<std::string> m_shellFiles; // waiting for the log-on
};

// The settings archive "Quillmark.dat" in the Decks folder, read or
// written under its path's mutex. False (logged) when it does not open.
bool SerializeAppSettings(CQMMainFrame& frame, bool loading);
std::string AppSettingsPath();
// The contents page of the help "Quillmark" in the Help folder; squawks
// "CantFindHelp" and answers empty when it is missing.
std::string HelpFilePath();
