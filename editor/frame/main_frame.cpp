/*
 * Builds the editor's main window and ties the card collection, the open decks, the sort keys and
 * the bars together. Menu items, main tool bar buttons and shortcuts end in one list of actions
 * looked up by command id, while filter buttons arrive as command events and refilter the
 * collection. m_decks pairs a deck window with the document it owns, and m_active only points at
 * one of those documents. Create must succeed before settings are loaded or a log-on runs, since
 * both reach bars and sheets made there. Closing the frame first asks about changed decks, then
 * stores the settings.
 */
#include "editor/frame/main_frame.h"

#include "editor/frame/options_sheet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QWhatsThis>

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/deck_tools.h"
#include "editor/bars/card_tile.h"
#include "editor/bars/control_bars.h"
#include "editor/bars/status_bar.h"
#include "editor/decks/card_help.h"
#include "editor/decks/deck_doc.h"
#include "editor/decks/deck_view.h"
#include "editor/editor_statics.h"
#include "editor/file_tree.h"
#include "editor/frame/frame_resources.h"
#include "editor/pref_texts.h"
#include "editor/sort/filter_buttons.h"
#include "editor/widgets/idle_update.h"
#include "editor/widgets/mien_tool_bar.h"
#include "foundation/archive.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/object.h"
#include "foundation/shared_file.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "platform/message_box.h"

// The collection bar's side of the frame; its AddToActiveDeck answers
// nothing, unlike the documents' one of the same shape.
class CQMMainFrame::CCollSide : public IQMCollBar {
public:
    explicit CCollSide(CQMMainFrame& frame) : f(frame) {}
    ITileBar* TileBarOwner() override { return &f; }
    CDIB* DefaultTileImage() override { return f.DefaultTileImage(); }
    const JCollActivity* CollectionActivity() override { return f.CollectionActivity(); }
    const CollectionEntry* FindEntry(int card) override { return f.FindEntry(card); }
    int Available(int card) override { return f.Available(card); }
    std::pair<int, const CollectionEntry*> EntryAt(int index) override { return f.EntryAt(index); }
    int RoomInActiveDeck(int card) override { return f.RoomInActiveDeck(card); }
    void ShowCardHelp(int card, int count, const std::string& where) override {
        f.ShowCardHelp(card, count, where);
    }
    void AddToActiveDeck(int card, int n, CDIBTile* tile) override {
        f.AddToActiveDeck(card, n, tile);
    }

private:
    // The frame owns this object through m_collSide, so the reference stays good for as long as
    // the object does.
    CQMMainFrame& f;
};

// Makes no windows yet: the area, the bars and the option sheet come with Create, which can fail
// and say so. The manager and the sort keys only get the frame's address here, while it is still
// being built.
CQMMainFrame::CQMMainFrame()
    : m_manager(this), m_collSide(std::make_unique<CCollSide>(*this)), m_sortKeys(this) {
    // A blank tile, 105 x 149 at 32 bits, that DefaultTileImage hands out while image 2 is not
    // there. It stays the frame's own.
    m_tileImage = std::make_unique<CDIB>();
    m_tileImage->Create({105, 149}, 32);
}

// Takes things down from the outside in: first the global hooks that captured this frame, then the
// signals of the deck windows, then the decks. The documents sit in the local list until the
// closing brace, so they are freed after the last window is deleted.
CQMMainFrame::~CQMMainFrame() {
    // The hooks must not reach a frame that is gone.
    CSablemereDoc::SetFirstDeckHook({});
    SetHotZoneOptionHook({});
    // Cleared only when the sheet set there is still this frame's, so options that someone else
    // has put in since stay in force.
    if (m_options && DeckTileOptions() == m_options) SetDeckTileOptions(nullptr);
    // Windows destroyed below must not call back into a half-destroyed frame.
    // Every deck window, also one already taken out of the area.
    for (QMdiSubWindow* window : findChildren<QMdiSubWindow*>())
        QObject::disconnect(window, nullptr, this, nullptr);
    // The deck windows go before the collection their decks took cards
    // from; their documents outlive their views.
    auto decks = std::move(m_decks);
    // With the list empty and no active deck, whatever is called while the windows go finds no
    // deck to work on.
    m_decks.clear();
    m_active = nullptr;
    for (auto& [window, doc] : decks) {
        doc->CheckIn();
        delete window;
    }
}

// Makes a menu item and enters it in m_actions, where Action, UpdateCommands and the tool bar find
// it by its id. The id also becomes the object name. An empty key sequence leaves the item without
// a shortcut.
QAction* CQMMainFrame::AddCommand(QMenu* menu, int command, const char* text,
                                  const QKeySequence& keys, void (CQMMainFrame::*handler)()) {
    QAction* action = menu->addAction(KZUI::ToQString(text));
    action->setObjectName(QString::number(command));
    if (!keys.isEmpty()) action->setShortcut(keys);
    // Qt has already flipped the check mark of a checkable item when this runs. UpdateCommands
    // therefore comes after the handler and sets the mark from the real state, for example from
    // whether the option sheet is visible.
    connect(action, &QAction::triggered, this, [this, handler] {
        (this->*handler)();
        UpdateCommands();
    });
    m_actions.emplace_back(command, action);
    return action;
}

// Answers null for an id that has no action, such as a filter button's, so callers have to test
// the result.
QAction* CQMMainFrame::Action(int command) const {
    for (const auto& [id, action] : m_actions)
        if (id == command) return action;
    return nullptr;
}

void CQMMainFrame::PreCreateWindow() {
    LogLine(4, "Main frame: pre-create");
    // A top-level window with the editor's title and icon.
    setWindowFlags(Qt::Window);
    setWindowTitle("QuorvelVantorBuilder");
    setWindowIcon(QPixmap::fromImage(EditorIcon()));
    PlaceOnScreen();
}

// Builds the parts in the order they need each other and stops with false at the first one that
// fails, leaving the later members unset. The menus come after the bars because the View menu
// lists them, and after the option sheet and sort editor because UpdateCommands asks both whether
// they are visible.
bool CQMMainFrame::Create() {
    PreCreateWindow();
    LogLine(4, "Main frame: creating.");
    setObjectName("MainFrame");
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("DeckArea");
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });

    LogLine(4, "  status bar");
    m_status = new CQMStatusBar(this, this);
    if (!m_status->Create(this)) {
        LogLine(1, "Failed to create status bar from template!");
        return false;
    }
    setDockNestingEnabled(true);
    LogLine(4, "  enable docking");
    // The option sheet knows nothing of the frame; what it needs done comes in as these functions.
    // They capture this, so the sheet must not call them once the frame is gone.
    SOptionsOwner owner;
    owner.showAllDecks = [this] { ShowAllDecks(false); };
    owner.resizeAllDecks = [this] { ShowAllDecks(true); };
    // Answers 0 without an active deck, 1 for an ordinary one and 2 for a preconstructed one.
    owner.activeDeckKind = [this] {
        if (!m_active) return 0;
        return m_active->IsPreconstructed() ? 2 : 1;
    };
    owner.releasePictures = [this] {
        // The pictures are let go before the tiles set their cards again; the other way round the
        // tiles would pick up pictures that are about to be released. Tiles with card 0 have
        // nothing to renew.
        GetCardDataManager().ReleaseCardPictures();
        // Every card tile takes its picture again.
        for (QWidget* w : findChildren<QWidget*>())
            if (auto* tile = dynamic_cast<CCardTile*>(w); tile && tile->Card())
                tile->SetCard(tile->Card());
    };
    m_options = new CSheetOptions(std::move(owner), this);
    SetDeckTileOptions(m_options);
    // The hook captures this, which is why the destructor puts an empty one in its place.
    SetHotZoneOptionHook([this] { return m_options->HotZones(); });
    // The first deck of the run opens the Keys && Mouse page.
    CSablemereDoc::SetFirstDeckHook([this] {
        // m_keyHelpShown lets the page open by itself once per frame. While the option is off the
        // flag stays false, so a later call can still show the page.
        if (!m_options->AutoKeyHelp() || m_keyHelpShown) return;
        m_keyHelpShown = true;
        if (!m_options->isVisible()) m_options->show();
        m_options->ShowKeysPage();
    });

    LogLine(4, "  toolbar");
    m_toolBar = new CIdleToolBar(this);
    // saveState and restoreState know a tool bar by its object name. Changing this one would lose
    // the bar's place in settings already stored.
    m_toolBar->setObjectName(QString::number(kMainToolBarId));
    m_toolBar->setWindowTitle("Toolbar");
    if (!m_toolBar->LoadToolBar(kMainToolBar)) {
        LogLine(1, "Failed to create toolbar from template!");
        return false;
    }
    for (int i = 0; i < m_toolBar->GetCount(); ++i) {
        // A separator has id 0; it gets no widget lookup and no name below.
        const int id = m_toolBar->GetButton(i).idCommand;
        // These two commands open and shut a window, so their buttons stay pressed while it is
        // open. UpdateCommandUI supplies the pressed state.
        if (id == kCmdToggleSortEditor || id == kCmdOptions)
            m_toolBar->SetButtonStyle(i, KZUI::TBSTYLE_CHECK);
        if (QWidget* b = id ? m_toolBar->widgetForAction(m_toolBar->ActionOf(i)) : nullptr)
            b->setObjectName(QString::number(id));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // A row of its own: the bars that follow would squeeze its buttons away.
    addToolBarBreak(Qt::TopToolBarArea);
    // A button runs the menu command of its id.
    connect(m_toolBar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // The button's data holds the command id, so the button and the menu item share one
        // handler and one state. A button whose id has no action does nothing.
        if (QAction* command = Action(a->data().toInt())) command->trigger();
    });

    LogLine(4, "  login dialog");
    m_login = std::make_unique<CQMLoginDlg>(this, this);
    m_login->setObjectName("LoginDialog");

    // Pairs a bar with its name for the log and the index that CreateDefault takes, so that the
    // four bars are made and checked by one loop.
    struct SBar {
        const char* name;
        CDlgPanel* bar;
        int index;
    };
    m_loginBar = new CQMLoginBar(this, this);
    m_collBar = new CQMCollBar(m_collSide.get(), this);
    m_countBar = new CQMCountBar(this, this);
    m_searchBar = new CQMSearchBar(this, this);
    for (const SBar& b : {SBar{"login bar", m_loginBar, 0}, SBar{"coll bar", m_collBar, 1},
                          SBar{"count bar", m_countBar, 2}, SBar{"search bar", m_searchBar, 3}}) {
        LogLine(4, std::string("  ") + b.name);
        if (!b.bar->CreateDefault(this, b.index)) {
            LogLine(1, std::string("Failed to create ") + b.name + " from template!");
            return false;
        }
    }
    // The collection bar takes a line of its own below the small bars, as a
    // stretched dynamic bar does, and shows as many tiles as that line holds.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_collBar);

    LogLine(4, "  sort editor");
    m_sortEditor = new CQMSortTreeDlg(this, this);
    if (!m_sortEditor->Create()) {
        LogLine(1, "Failed to create sort editor from template!");
        return false;
    }

    // The filter bars, skinned from the catalogue as each bar's name says.
    KZ::SkinsCatalogue().Refresh();
    // Makes one bar for each row of the table and keeps them in that order in m_filterBars. A bar
    // that cannot be created is deleted before it gets into the list, and Create gives up there.
    for (const SFilterBarDef& def : FilterBarTable()) {
        auto* bar = new CMienToolBar(def.kind, this);
        if (!bar->Create(def.resource, def.barId, def.name)) {
            LogLine(1, std::string("Failed to create ") + def.name + " from template!");
            delete bar;
            return false;
        }
        // Two rows at the bottom, so they never widen the window.
        if (m_filterBars.size() == 3) addToolBarBreak(Qt::BottomToolBarArea);
        // The list does not hold this bar yet, so its size is the bar's index: bars 0, 1 and 2
        // share the first row, and bar 3 comes after the break and opens the second.
        addToolBar(Qt::BottomToolBarArea, bar);
        // The skin is a stored preference under the bar's own name; without one the default skin's
        // name is used.
        bar->SetSkin(GetPreferenceText(def.name, kDefaultSkinName));
        m_filterBars.push_back(bar);
    }

    QMenu* file = menuBar()->addMenu("&File");
    AddCommand(file, kCmdFileNew, "&New", QKeySequence("Ctrl+N"), &CQMMainFrame::NewCommand);
    AddCommand(file, kCmdFileOpen, "&Open...", QKeySequence("Ctrl+O"), &CQMMainFrame::OnFileOpen);
    AddCommand(file, kCmdFileSave, "&Save", QKeySequence("Ctrl+S"), &CQMMainFrame::SaveCommand);
    AddCommand(file, kCmdFileSaveAs, "Save &As...", {}, &CQMMainFrame::SaveAsCommand);
    file->addSeparator();
    file->addAction("E&xit", this, &QWidget::close);
    QMenu* deck = menuBar()->addMenu("&Deck");
    AddCommand(deck, kCmdShowUnowned, "Show &Unowned Cards", {}, &CQMMainFrame::OnShowUnowned)
        ->setCheckable(true);
    AddCommand(deck, kCmdBuildDeck, "&Build Me a Deck", {}, &CQMMainFrame::OnBuildDeck);
    AddCommand(deck, kCmdAddPileTile, "Add &Pile Tile", {}, &CQMMainFrame::OnAddPileTile);
    AddCommand(deck, kCmdTogglePrecon, "[BETA] Is P&reconstructed Deck", {},
               &CQMMainFrame::OnTogglePrecon)
        ->setCheckable(true);
    deck->addSeparator();
    AddCommand(deck, kCmdFrameApplyAllFilters, "Apply All Filters", {},
               &CQMMainFrame::OnApplyAllFilters);
    AddCommand(deck, kCmdFrameClearAllFilterBars, "Clear All Filter Bars", {},
               &CQMMainFrame::OnClearAllFilterBars);
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(m_toolBar->toggleViewAction());
    for (QToolBar* bar : {static_cast<QToolBar*>(m_loginBar), static_cast<QToolBar*>(m_collBar),
                          static_cast<QToolBar*>(m_countBar), static_cast<QToolBar*>(m_searchBar)})
        view->addAction(bar->toggleViewAction());
    QMenu* filterBars = view->addMenu("&Filter Bars");
    for (CMienToolBar* bar : m_filterBars) filterBars->addAction(bar->toggleViewAction());
    // This item is made without AddCommand, so it has no command id and UpdateCommands leaves it
    // alone. It keeps its own check mark and drives the status bar through toggled.
    QAction* statusAction = view->addAction("&Status Bar");
    AddCommand(view, kCmdToggleSortEditor, "Sort &Editor", {}, &CQMMainFrame::OnToggleSortEditor)
        ->setCheckable(true);
    AddCommand(view, kCmdOptions, "&Options...", {}, &CQMMainFrame::OnOptions)->setCheckable(true);
    statusAction->setCheckable(true);
    // Set before the connection is made, so the first check does not call setVisible on the bar.
    statusAction->setChecked(true);
    connect(statusAction, &QAction::toggled, this, [this](bool on) { m_status->setVisible(on); });
    QMenu* help = menuBar()->addMenu("&Help");
    AddCommand(help, kCmdHelpTopics, "&Help Topics", {}, &CQMMainFrame::OnHelpTopics);
    help->addSeparator();
    AddCommand(help, kCmdAbout, "&About Quillmark...", {}, &CQMMainFrame::OnAbout);
    // The keys of the help commands without menu items.
    auto key = [this](int id, const QKeySequence& keys, void (CQMMainFrame::*handler)()) {
        // Unlike AddCommand this puts no item in a menu and does not refresh the command states
        // after the handler. The id still goes into m_actions, so the command can be found like
        // the others.
        auto* a = new QAction(this);
        a->setObjectName(QString::number(id));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        // A shortcut only listens when its action belongs to a widget; without this line the keys
        // would do nothing.
        addAction(a);
        m_actions.emplace_back(id, a);
    };
    key(kCmdHelp, QKeySequence(Qt::Key_F1), &CQMMainFrame::OnHelp);
    key(kCmdContextHelp, QKeySequence(Qt::SHIFT | Qt::Key_F1), &CQMMainFrame::OnContextHelp);
    // No key of its own: it is entered so that its id has an action to run.
    key(kCmdDefaultHelp, {}, &CQMMainFrame::OnHelpTopics);
    // Menus show the states of the moment they open.
    for (QMenu* m : {file, deck, view, help})
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    UpdateCommands();
    // Files dropped on the window open as decks, also over an edit that
    // would take them as text.
    setAcceptDrops(true);
    // Only widgets inside this window that take drops already are watched; those in windows of
    // their own are passed over. Deck windows do not exist yet and get the filter in
    // AddDeckWindow. The frame itself needs none, since it has its own drag and drop handlers.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->acceptDrops() && w->window() == this) w->installEventFilter(this);
    LogLine(4, "  ok.");
    return true;
}

namespace {
// The desktop's border and title bar round the client area.
const QSize kFrameAllowance(16, 40);

// Falls back from the window's own screen to the primary one, and to a plain 800 x 600 when there
// is no screen at all, so that callers get a usable area in each case.
QRect FreeArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}
} // namespace

// Answers the client size, without border and title bar. With 800 x 600 of room the client starts
// at 784 x 560; a minimum hint of 900 x 500 raises it to 900 x 560, and the last bound brings it
// back to 800 x 560. The room is applied last, so it wins over the minimum.
QSize CQMMainFrame::OpeningSize() const {
    // The whole window, frame and all, within the design size and the free area.
    const QSize design(GetDesignScreenSize().cx, GetDesignScreenSize().cy);
    const QSize room = design.boundedTo(FreeArea(this).size());
    const QSize client = room - kFrameAllowance;
    return client.expandedTo(minimumSizeHint()).boundedTo(room);
}

// Centres the outer window but answers a mixed rectangle: the outer corner with the client size.
// In a free area of 1920 x 1040 at (0, 0), a client of 1008 x 728 has an outer size of 1024 x 768
// and lands at (448, 136). The offset is held at 0 or more, so a window larger than the area
// starts at its corner and keeps the title bar in reach.
QRect CQMMainFrame::CentredPlacement(const QRect& available, QSize client) {
    const QSize outer = client + kFrameAllowance;
    const QPoint offset(std::max(0, (available.width() - outer.width()) / 2),
                        std::max(0, (available.height() - outer.height()) / 2));
    return QRect(available.topLeft() + offset, client);
}

void CQMMainFrame::PlaceOnScreen() {
    const QRect place = CentredPlacement(FreeArea(this), OpeningSize());
    // Qt's resize takes the client size while move places the outer corner, which is just what
    // CentredPlacement answers.
    resize(place.size());
    move(place.topLeft());
    Log(4) << "Main frame: opening at " << place.width() << " x " << place.height() << " at ("
           << place.x() << ", " << place.y() << ")" << std::endl;
}

// --- Settings archive -------------------------------------------------------------

void CQMMainFrame::Serialize(XQ::CArchive& ar) {
    // Only the dock state goes through the archive, as a length followed by its bytes. The options
    // and the sort keys get no archive, just the direction, and keep their values elsewhere. The
    // bars have to exist before loading, because restoreState places existing bars by name.
    LogLine(4, std::string("Main frame: serialize for ") +
                   (ar.IsLoading() ? "loading" : "storing") + ":");
    if (ar.IsLoading()) {
        try {
            LogLine(4, "  dock state: serializing in");
            const std::uint32_t n = ar.ReadUInt();
            // Checked before the buffer is made, so a damaged length cannot ask for gigabytes or
            // read past the end of the file.
            if (n > ar.Remaining()) throw std::runtime_error("dock state longer than the file");
            QByteArray state(static_cast<int>(n), '\0');
            ar.ReadBytes(state.data(), n);
            LogLine(4, "  dock state: setting");
            if (!restoreState(state)) throw std::runtime_error("dock state not restored");
            // A floating bar comes back at its place with its old size, once
            // the frame shows; its buttons may need another.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    for (CMienToolBar* bar : m_filterBars)
                        if (bar->isFloating()) KZUI::RefitToolBar(bar);
                },
                Qt::QueuedConnection);
        } catch (...) {
            // A bad dock state costs no more than the layout: the exception stops here, so that
            // the options and sort keys below are still read.
            LogLine(4, "  caught an exception!");
        }
    } else {
        LogLine(4, "  dock state: getting");
        const QByteArray state = saveState();
        LogLine(4, "  dock state: serializing out");
        ar.WriteUInt(static_cast<std::uint32_t>(state.size()));
        ar.WriteBytes(state.constData(), static_cast<std::size_t>(state.size()));
    }
    LogLine(4, "Main frame: serializing options");
    m_options->Serialize(ar.IsLoading());
    LogLine(4, "Main frame: serializing sort manager");
    m_sortKeys.Serialize(ar.IsLoading());
    if (ar.IsLoading()) WarnUnreadSortKeys();
    LogLine(4, "Main frame: serialized.");
}

namespace {

// Lends the frame the shape SerializeFileLocked expects, an object with a runtime class and a
// Serialize. It holds a reference only and lives for a single SerializeAppSettings call.
class CAppSettings : public XQ::CObject {
public:
    explicit CAppSettings(CQMMainFrame& frame) : m_frame(frame) {}
    const XQ::CRuntimeClass* GetRuntimeClass() const override {
        // Static because its address is handed out and has to outlast the call.
        static const XQ::CRuntimeClass rc{"CSablemereApp", 0, nullptr};
        return &rc;
    }
    void Serialize(XQ::CArchive& ar) override {
        LogLine(4, std::string("CSMA: serializing for ") +
                       (ar.IsLoading() ? "loading" : "storing") + ":");
        m_frame.Serialize(ar);
        LogLine(4, "  serialized ok.");
    }

private:
    CQMMainFrame& m_frame;
};

} // namespace

std::string AppSettingsPath() {
    return GetDir(kDirDecks, 2) + "/Quillmark.dat";
}

// Stores or loads the settings file and answers whether that worked. No exception leaves this
// function; one thrown on the way counts as a failure, so start-up and closing go on regardless.
bool SerializeAppSettings(CQMMainFrame& frame, bool loading) {
    const std::string path = AppSettingsPath();
    LogLine(4, std::string("CSMA: serializing app for ") +
                   (loading ? "loading from" : "storing to") + " " + path);
    CAppSettings settings(frame);
    bool ok = false;
    CFileException error;
    try {
        ok = SerializeFileLocked(settings, path, loading ? 1 : 0, &error);
    } catch (...) {
        ok = false;
    }
    // A first start has no settings yet: that is logged, not reported. Any
    // other failure to open the file is shown.
    const bool firstStart = loading && error.m_cause == CFileException::fileNotFound;
    // A file that is not found is passed over only while loading; the same cause while storing is
    // shown. A failure that left the cause at none gets a log line and no box.
    if (!ok && error.m_cause != CFileException::none && !firstStart)
        qvplatform::MessageBox(error.ErrorText(), GetProductName(), MB_OK | MB_ICONEXCLAMATION);
    LogLine(4, std::string("  serialized app: ") + (ok ? "ok." : "failed!"));
    return ok;
}

// The decks are asked one after another, and the first refusal keeps the frame open; decks closed
// before it stay closed. The settings are written only once every window has agreed. The list is a
// copy, so closing windows inside the loop does not disturb it.
void CQMMainFrame::closeEvent(QCloseEvent* event) {
    // Each deck window may still refuse (its save question).
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (!w->close()) {
            event->ignore();
            return;
        }
    }
    SerializeAppSettings(*this, false);
    m_login->hide();
    event->accept();
}

// --- Log-on -----------------------------------------------------------------------

void CQMMainFrame::ShowLoginDialog() {
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void CQMMainFrame::ToggleLoginDialog() {
    if (m_login->isVisible())
        m_login->hide();
    else
        ShowLoginDialog();
}

// The dialog does the log-on as if the user had typed the name. AfterLogin reads the account back
// from the dialog, so the log-on has to go through it.
void CQMMainFrame::LoginFromCommandLine(const std::string& account, const std::string& password) {
    m_login->show();
    m_login->LogOnWith(account, password);
}

std::vector<std::string> CQMMainFrame::ListLogins() {
    return CollectionManager::ListCachedLogins();
}

// AfterLogin runs only when the manager has taken the new collection; on failure the decks, the
// account shown and the waiting files stay as they were. UpdateFromServer follows the same rule.
bool CQMMainFrame::LoadFromCache(const std::string& account, const std::string& password) {
    if (!m_manager.LoadFromCache(account, password)) return false;
    AfterLogin();
    return true;
}

bool CQMMainFrame::UpdateFromServer(const std::string& account, const std::string& password) {
    if (!m_manager.UpdateFromServer(account, password)) return false;
    AfterLogin();
    return true;
}

// Brings the frame in line with a collection just loaded. The active deck is checked out before
// new decks or waiting files open, so it is matched first. It runs at each log-on, so the one-time
// steps guard themselves with flags.
void CQMMainFrame::AfterLogin() {
    const std::string account = m_login->AccountText();
    m_showUnowned = false;
    // setChecked does not raise triggered, so the mark goes off without running OnShowUnowned,
    // which would turn the flag on again.
    if (QAction* a = Action(kCmdShowUnowned)) a->setChecked(false);
    m_loginBar->SetAccountText(account);
    // The active deck is matched against the new collection.
    if (m_active) m_manager.CheckOut(&m_active->Deck(), this);
    Log(4) << "Main frame: logged in as \"" << account << "\"" << std::endl;
    // Lets CurrentLogin name the account from now on even when the collection is empty.
    m_loggedInOnce = true;
    // m_newDeckOpened keeps a second log-on from opening another empty deck. The flag is set
    // before the deck is made.
    if (m_options->AutoNewDeck() && !m_newDeckOpened) {
        m_newDeckOpened = true;
        OnFileNew();
    }
    // The list is emptied before the first file opens. A later log-on will not open the same files
    // again, and a path added while a box is up goes into the fresh list instead of the one being
    // walked.
    for (const std::string& path : std::exchange(m_shellFiles, {})) OpenDeck(path);
    UpdateCommands();
}

// The test is for a filled collection, not for a log-on: with an empty one the path waits in
// m_shellFiles, and the next AfterLogin opens it.
void CQMMainFrame::OpenFromShell(const std::string& path) {
    if (!m_manager.IsEmpty()) {
        OpenDeck(path);
        return;
    }
    Log(4) << "CSMA: \"" << path << "\" opens after the log-on." << std::endl;
    m_shellFiles.push_back(path);
}

std::string CQMMainFrame::CurrentLogin() {
    // Empty only when no collection is loaded and no log-on has succeeded yet. After one success
    // the account is answered even for an empty collection. Load and Save take an empty name to
    // mean nobody is logged in.
    return m_manager.IsEmpty() && !m_loggedInOnce ? std::string() : CurrentAccount();
}

// --- Deck windows -----------------------------------------------------------------

CSablemereDoc* CQMMainFrame::AddDeckWindow(std::unique_ptr<CSablemereDoc> doc) {
    // Kept because the document itself moves into m_decks below, while the view, the signal and
    // the caller still need to name it.
    CSablemereDoc* raw = doc.get();
    auto* view = new CSablemereView(raw);
    auto* window = m_mdi->addSubWindow(view);
    // Closing deletes the window, and its destroyed signal then takes the document out of m_decks.
    // Qt defers that deletion, so the pair is still listed for a moment after close returns.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("DeckWindow");
    window->setWindowTitle(KZUI::ToQString(raw->GetTitle()));
    connect(window, &QObject::destroyed, this, [this, raw] { OnDeckWindowClosed(raw); });
    window->installEventFilter(this);
    // The pair goes in before the window shows, because the activation that showing sets off looks
    // the document up in m_decks and would ignore a window it cannot find.
    m_decks.emplace_back(window, std::move(doc));
    if (m_options->AutoMaximize())
        window->showMaximized();
    else
        window->show();
    view->OnInitialUpdate();
    m_mdi->setActiveSubWindow(window);
    // Called directly as well, so that the new deck becomes active even if Qt sends no signal.
    // When the signal came first, this call finds the deck already active and returns.
    OnSubWindowActivated(window);
    return raw;
}

CSablemereDoc* CQMMainFrame::OnFileNew() {
    LogLine(4, "CSMA: new deck.");
    static int untitled = 0;
    auto doc = std::make_unique<CSablemereDoc>(this);
    // The counter runs for the whole program and numbers are not given back: after Deck1 and
    // Deck2, the next new deck is Deck3 even if both were closed.
    doc->SetTitle("Deck" + std::to_string(++untitled));
    return AddDeckWindow(std::move(doc));
}

// Paths are compared as plain text, so two spellings of one file count as two. DroppedFiles
// normalises its paths for this reason.
QMdiSubWindow* CQMMainFrame::DeckWindowOf(const std::string& path) const {
    for (const auto& [window, doc] : m_decks)
        if (doc->GetPathName() == path) return window;
    return nullptr;
}

// Answers the deck for the path, or null when it cannot be read. A path already open brings its
// window forward; only if that deck is changed, and bit 2 of its load flags is clear, is the user
// asked whether to read the file afresh. An answer other than yes keeps the changes.
CSablemereDoc* CQMMainFrame::OpenDeck(const std::string& path) {
    if (QMdiSubWindow* window = DeckWindowOf(path)) {
        CSablemereDoc* doc = DocOf(window);
        m_mdi->setActiveSubWindow(window);
        if ((doc->LoadFlags() & 2) == 0 && doc->IsModified()) {
            // The sentry ends at the inner brace, before the answer is looked at. If nothing is
            // put into it, 0 counts as not yes and the changed deck stays.
            int answer = 0;
            {
                KZ::SSquawkLogSentry s(4, MB_YESNO);
                s << MakeSquawkKey("DeckAlreadyOpen") << ResultTo(&answer);
            }
            if (answer != IDYES) return doc;
            // Closed without a further question; read afresh.
            doc->SetModifiedFlag(false);
            // Taken out by hand because the window is deleted only later. While the pair was still
            // listed, the nested OpenDeck would find this same window by its path instead of
            // reading the file.
            OnDeckWindowClosed(doc);
            window->close();
            return OpenDeck(path);
        }
        return doc;
    }
    Log(4) << "CSMA: opening deck \"" << path << "\"" << std::endl;
    auto doc = std::make_unique<CSablemereDoc>(this);
    // On failure the document is freed here, before any window or entry in m_decks was made for
    // it.
    if (!doc->OnOpenDocument(path)) return nullptr;
    return AddDeckWindow(std::move(doc));
}

void CQMMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    // The window that takes the files comes forward first.
    activateWindow();
    raise();
    for (const std::string& path : paths) {
        Log(4) << "CSMA: dropped \"" << path << "\"" << std::endl;
        if (m_manager.IsEmpty()) {
            // Kept for the log-on only when it can open then.
            if (CSablemereDoc::CheckExtension(path)) OpenFromShell(path);
            continue;
        }
        // A deck that is already open only comes forward, without the question OpenDeck would ask
        // about rereading a changed one.
        if (QMdiSubWindow* open = DeckWindowOf(path)) {
            m_mdi->setActiveSubWindow(open);
            continue;
        }
        OpenDeck(path);
    }
    UpdateCommands();
}

namespace {
// The local files a drag from the desktop carries.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    // Web addresses in the drag are skipped, so the result may be empty, which callers take as a
    // drag that is not theirs. Normalising works on the text alone: "/d/x/../a" becomes "/d/a"
    // whether or not it exists.
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(
                std::filesystem::path(url.toLocalFile().toStdString()).lexically_normal().string());
    return paths;
}
} // namespace

void CQMMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFiles(event->mimeData()).empty()) return;
    event->acceptProposedAction();
}

void CQMMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFiles(event->mimeData()).empty()) return;
    event->acceptProposedAction();
}

void CQMMainFrame::dropEvent(QDropEvent* event) {
    // Copied out now, and captured by value below: the mime data belongs to the drag and is gone
    // when the queued call runs.
    const std::vector<std::string> paths = DroppedFiles(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // Opened once the drag is over, as the desktop's posted drop would be:
    // the boxes an open may show do not run inside the drag.
    QMetaObject::invokeMethod(
        this, [this, paths] { OnDropFiles(paths); }, Qt::QueuedConnection);
}

void CQMMainFrame::OnFileOpen() {
    std::string path;
    if (ChooseDeckFile(this, CurrentLogin(), nullptr, "Open Deck", path) != 1) return;
    OpenDeck(path);
}

void CQMMainFrame::OnFileSave(bool saveAs) {
    if (!m_active) return;
    // Save As hands over an empty path in place of the deck's own. The window title is set again
    // afterwards, since saving may have given the deck a new title.
    m_active->DoSave(saveAs ? std::string() : m_active->GetPathName());
    for (auto& [window, doc] : m_decks)
        if (doc.get() == m_active) window->setWindowTitle(KZUI::ToQString(doc->GetTitle()));
}

// Null for a window without a deck and for a null window. Both occur: Qt reports a null window
// when none is active, and eventFilter passes the result of a cast that may fail.
CSablemereDoc* CQMMainFrame::DocOf(QMdiSubWindow* window) const {
    for (const auto& [w, doc] : m_decks)
        if (w == window) return doc.get();
    return nullptr;
}

std::vector<CSablemereDoc*> CQMMainFrame::Decks() const {
    std::vector<CSablemereDoc*> out;
    for (const auto& [w, doc] : m_decks) out.push_back(doc.get());
    return out;
}

// Null when the area's active window and m_active disagree, as they can in the middle of a change
// from one deck to another. It is also null before Create has made the area.
CSablemereView* CQMMainFrame::ActiveDeckView() const {
    QMdiSubWindow* w = m_mdi ? m_mdi->activeSubWindow() : nullptr;
    return w && DocOf(w) == m_active ? dynamic_cast<CSablemereView*>(w->widget()) : nullptr;
}

// Qt also calls this with null when no deck window is active; the deck then stays the active one.
// m_active is not set here but through SetActiveDocument, so the loop below can still find the old
// deck by it.
void CQMMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    CSablemereDoc* doc = DocOf(window);
    if (!doc || doc == m_active) return;
    // The deck that was active gives its cards back first.
    for (auto& [w, d] : m_decks)
        if (d.get() == m_active)
            if (auto* v = dynamic_cast<CSablemereView*>(w->widget())) v->OnActivateView(false);
    if (auto* v = dynamic_cast<CSablemereView*>(window->widget())) v->OnActivateView(true);
    UpdateCommands();
}

// Watches the deck windows and the widgets that take drops. Drags that carry files are taken away
// from the widget and handled as drops on the frame; drags of text go on to it. The close of a
// deck window is held here until the question about its changes is settled.
bool CQMMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != this &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // Qt's drag enter and drag move events both derive from the drop event, so one cast serves
        // all three.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!DroppedFiles(drop->mimeData()).empty()) {
            if (type == QEvent::Drop)
                dropEvent(drop);
            else
                drop->acceptProposedAction();
            return true;
        }
    }
    if (event->type() == QEvent::Close) {
        CSablemereDoc* doc = DocOf(qobject_cast<QMdiSubWindow*>(watched));
        if (doc && doc->IsModified()) {
            // A changed deck is saved, kept open or dropped as the user says.
            const int answer = qvplatform::MessageBox("Save changes to " + doc->GetTitle() + "?",
                                                      "Quillmark", MB_YESNOCANCEL);
            // Cancel keeps the window open, and so does a Yes whose save fails, so no changes are
            // lost by an unfinished save. No falls through and lets the window close.
            if (answer == IDCANCEL || (answer == IDYES && !doc->DoSave(doc->GetPathName()))) {
                event->ignore();
                return true;
            }
            // Reached after a finished save or a No. With the flag cleared, a further close does
            // not ask again.
            doc->SetModifiedFlag(false);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CQMMainFrame::OnDeckWindowClosed(CSablemereDoc* doc) {
    auto it = std::find_if(m_decks.begin(), m_decks.end(),
                           [doc](const auto& e) { return e.second.get() == doc; });
    if (it == m_decks.end()) return;
    // Moved out of the list first: lookups no longer find the deck, yet the document stays alive
    // through OnCloseDocument and the comparison below, and is freed when this method ends.
    std::unique_ptr<CSablemereDoc> owned = std::move(it->second);
    m_decks.erase(it);
    owned->OnCloseDocument();
    if (m_active == owned.get()) {
        m_active = nullptr;
        // No other deck takes over: the tiles go blank, as without a deck.
        if (m_status) {
            m_status->RefreshAll();
            m_status->update();
        }
    }
    UpdateCommands();
}

void CQMMainFrame::OnShowUnowned() {
    // The frame's own flag decides, not the item's check mark; UpdateCommands then copies the flag
    // to the mark.
    m_showUnowned = !m_showUnowned;
    m_manager.ShowUnowned(m_showUnowned);
}

void CQMMainFrame::OnBuildDeck() {
    if (CSablemereDoc* doc = OnFileNew()) doc->BuildFromVisibleCards();
}

void CQMMainFrame::OnAddPileTile() {
    if (CSablemereView* view = ActiveDeckView()) view->AddPileTile();
}

void CQMMainFrame::OnTogglePrecon() {
    if (!m_active) return;
    m_active->ToggleKind();
    // The deck's cards went back to the collection or came out of it.
    m_collBar->RefreshTiles();
}

// Sets the actions from the frame's state and never reads them back, so it may run at any moment
// and as often as wanted. New commands that depend on a state need a case here; those without one
// stay as they were made.
void CQMMainFrame::UpdateCommands() {
    const bool cards = !m_manager.IsEmpty();
    const bool deck = m_active != nullptr;
    for (const auto& [id, action] : m_actions) {
        switch (id) {
        case kCmdFileNew:
        case kCmdFileOpen:
        case kCmdBuildDeck:
            action->setEnabled(cards);
            break;
        case kCmdFileSave:
        case kCmdFileSaveAs:
        case kCmdAddPileTile:
            action->setEnabled(deck);
            break;
        case kCmdTogglePrecon:
            action->setEnabled(deck);
            action->setChecked(deck && m_active->IsPreconstructed());
            break;
        case kCmdShowUnowned:
            action->setChecked(m_showUnowned);
            break;
        case kCmdOptions:
            action->setChecked(m_options->isVisible());
            break;
        case kCmdToggleSortEditor:
            action->setChecked(m_sortEditor->isVisible());
            break;
        case kCmdFrameClearAllFilterBars:
            action->setEnabled(!GetFilterButtonSet().PressedCommands().empty());
            break;
        default:
            break;
        }
    }
}

// --- What documents and views ask -------------------------------------------------

int CQMMainFrame::TakeDeck(CCardCollection& deck, void* parent) {
    // A null parent stands for the frame itself.
    const int flags = m_manager.CheckOut(&deck, parent ? parent : this);
    // Bit 4 of the answer is the one that calls for fresh collection tiles. The caller gets all
    // the flags, this one included.
    if (flags & 4) m_collBar->RefreshTiles();
    return flags;
}

void CQMMainFrame::ReleaseDeck(CCardCollection& deck) {
    if (m_manager.CheckIn(&deck)) m_collBar->RefreshTiles();
}

int CQMMainFrame::TakeCopies(int card, int n) {
    return m_manager.Take(card, n);
}

int CQMMainFrame::ReturnCopies(int card, int n) {
    return m_manager.Return(card, n);
}

void CQMMainFrame::RefreshCollectionCard(int card) {
    m_collBar->RefreshCard(card);
}

int CQMMainFrame::AddToActiveDeck(int card, int n, CDIBTile* tile) {
    return m_active ? m_active->AddCopies(card, n, tile) : 0;
}

int CQMMainFrame::RemoveFromActiveDeck(int card, int n, CDIBTile* tile) {
    return m_active ? m_active->RemoveCopies(card, n, tile) : 0;
}

bool CQMMainFrame::BuildFromCollection(CCardCollection& deck) {
    // Gathers the cards in the collection's current list, so a filter limits what the deck is
    // built from. Entries with no copies are left out.
    CCardCollection visible;
    for (const CollectionEntry* e : m_manager.Collection().OrderList())
        if (e->copies > 0) visible.Add(e->number, e->copies);
    return AutoBuildDominant(visible, deck);
}

void CQMMainFrame::ShowCardHelp(int card, int count, const std::string& where) {
    if (card == 0) return;
    Log(5) << count << " card " << card << " in " << where << ":" << std::endl;
    RunCardHelp(card, this);
}

CDIB* CQMMainFrame::DefaultTileImage() {
    // The collection bar's picture; a blank one until the images are loaded.
    if (CDIB* image = GetImageById(2)) return image;
    return m_tileImage.get();
}

void CQMMainFrame::SetActiveDocument(CSablemereDoc* doc) {
    // Only borrowed: m_decks owns the document, and OnDeckWindowClosed sets this back to null when
    // the active one goes.
    m_active = doc;
}

IQMTileDoc* CQMMainFrame::ActiveDocument() {
    return m_active;
}

IQMTileView* CQMMainFrame::ActiveView() {
    return ActiveDeckView();
}

// --- What the collection manager tells ---------------------------------------------

void CQMMainFrame::CollectionReordered() {
    m_collBar->RefreshTiles();
    const auto& shown = m_manager.Collection().OrderList();
    Log(4) << "Main frame: the collection is in a new order, "
           << (shown.empty() ? std::string("no card") : "\"" + shown.front()->Card().record.name + "\"")
           << " first" << std::endl;
}

void CQMMainFrame::CountsChanged(unsigned cards, unsigned types, int reloaded) {
    Log(4) << "Main frame: the collection shows " << cards << " cards of " << types << " types"
           << std::endl;
    // One tile stands for one type, not one copy: 60 cards of 15 types make 15 items. The count is
    // set before the refresh, so the tiles are filled against the new length.
    m_collBar->SetItemCount(static_cast<int>(types));
    m_collBar->RefreshTiles();
    m_countBar->SetCounts(cards, types, reloaded != 0);
    // The collection may just have become filled or empty, which switches New, Open and Build.
    UpdateCommands();
}

void CQMMainFrame::CollectionReloaded(unsigned cards, unsigned types, int reloaded) {
    // Asked once and kept, because letting the view go may change the active deck. The same view
    // gives its cards up before the counts change and takes them again from the new collection
    // afterwards.
    CSablemereView* view = ActiveDeckView();
    if (view) view->OnActivateView(false);
    CountsChanged(cards, types, reloaded);
    if (view) view->OnActivateView(true);
}

void CQMMainFrame::ShowEntry(int index) {
    m_collBar->ScrollToItem(index);
}

// --- Bars ----------------------------------------------------------------------

const JCollActivity* CQMMainFrame::CollectionActivity() {
    return &m_manager.Activity();
}

const CollectionEntry* CQMMainFrame::FindEntry(int card) {
    return m_manager.FindEntry(card);
}

int CQMMainFrame::Available(int card) {
    // Card 0 is a tile without a card; the manager is not asked about it.
    return card == 0 ? 0 : m_manager.Available(card);
}

std::pair<int, const CollectionEntry*> CQMMainFrame::EntryAt(int index) {
    const CollectionEntry* e = m_manager.EntryAt(index);
    // Without an entry the number is 0, the same value that stands for no card elsewhere, so
    // callers may use the number without testing the pointer.
    return {e ? e->number : 0, e};
}

int CQMMainFrame::RoomInActiveDeck(int card) {
    return m_active ? m_active->RoomFor(card) : 0;
}

void CQMMainFrame::UndoFilter() {
    m_manager.ClearFilter();
}

bool CQMMainFrame::HasCards() {
    return !m_manager.IsEmpty();
}

bool CQMMainFrame::JumpTo(const std::string& prefix) {
    // An empty prefix counts as not found and does not reach the manager, so clearing the search
    // text leaves the list where it is.
    return !prefix.empty() && m_manager.FindName(prefix);
}

std::vector<std::string> CQMMainFrame::NamesFor(const std::string& prefix) {
    return m_manager.MatchingNames(prefix);
}

// --- Filter bars -----------------------------------------------------------------

void CQMMainFrame::OnApplyAllFilters() {
    // The pressed buttons are already combined into this one filter, which is null when there is
    // none to run. The bars and commands below are refreshed in either case.
    const ISortEval* filter = *FilterBars::ActiveFilter();
    if (filter) {
        ++m_filterRuns;
        // Every card first, then only those that pass.
        m_manager.FilterBy(nullptr);
        m_manager.FilterBy(filter);
    }
    for (CMienToolBar* bar : m_filterBars) bar->UpdateButtons();
    UpdateCommands();
}

void CQMMainFrame::OnClearAllFilterBars() {
    bool any = false;
    for (CMienToolBar* bar : m_filterBars) {
        std::vector<int> pressed;
        // The pressed buttons of a bar are gathered before they are toggled, since toggling
        // changes what counts as pressed. The bars are redrawn and the filter applied once at the
        // end, not once per button.
        if (bar->CollectButtons(1, &pressed)) {
            FilterBars::ToggleAll(pressed);
            any = true;
        }
    }
    if (any)
        for (CMienToolBar* bar : m_filterBars) bar->UpdateButtons();
    OnApplyAllFilters();
}

void CQMMainFrame::OnFilterButton(int command) {
    try {
        FilterBars::Toggle(command);
    } catch (const std::out_of_range&) {
        // An id inside the filter range may have no button behind it; it is ignored, and the
        // collection is not filtered again.
        return;
    }
    OnApplyAllFilters();
}

CMienToolBar* CQMMainFrame::FindToolBar(int controlId) const {
    for (CMienToolBar* bar : m_filterBars)
        if (KZUI::ControlId(bar) == controlId) return bar;
    return nullptr;
}

bool CQMMainFrame::QueryInsert(int controlId, int) {
    // Only the filter bars may be rearranged by the user. The main tool bar is not in
    // m_filterBars, so the answer for it is no. The position does not matter.
    return FindToolBar(controlId) != nullptr;
}

bool CQMMainFrame::QueryDelete(int controlId, int) {
    return FindToolBar(controlId) != nullptr;
}

void CQMMainFrame::ToolBarChange(int controlId) {
    CMienToolBar* bar = FindToolBar(controlId);
    if (!bar) return;
    Log(4) << "Main frame: \"" << KZUI::FromQString(bar->windowTitle()) << "\" now has "
           << bar->GetCount() << " buttons" << std::endl;
    KZUI::RefitToolBar(bar);
    // A filter whose button went would go on filtering out of sight.
    if (bar->ReleaseHiddenButtons()) OnApplyAllFilters();
}

bool CQMMainFrame::HasCommandHandler(int id) const {
    for (const auto& entry : m_actions)
        if (entry.first == id) return true;
    // Filter buttons have no action in m_actions and are known by their range alone. The range has
    // to stay in step with the ones in UpdateCommandUI and event, or a button would be offered
    // that nothing runs.
    return id == kCmdFrameApplyAllFilters || id == kCmdFrameClearAllFilterBars ||
           (id >= kFirstFilterCommand && id <= kLastFilterCommand);
}

// Fills in whether a button is enabled and pressed, and answers false for an id the frame does not
// know. Filter ids are settled before the actions are searched, because they have none.
bool CQMMainFrame::UpdateCommandUI(KZUI::SCmdUI& state) {
    if (state.id == kCmdFrameApplyAllFilters) {
        state.Enable(true);
        return true;
    }
    if (state.id == kCmdFrameClearAllFilterBars) {
        state.Enable(!GetFilterButtonSet().PressedCommands().empty());
        return true;
    }
    if (state.id >= kFirstFilterCommand && state.id <= kLastFilterCommand) {
        FilterBars::UpdateButton(state);
        return true;
    }
    // The tool bar's buttons follow their menu commands.
    if (QAction* a = Action(state.id)) {
        // Refreshed first, so the button copies the state of this moment and not that of the last
        // menu opened.
        UpdateCommands();
        state.Enable(a->isEnabled());
        state.SetCheck(a->isChecked());
        return true;
    }
    return false;
}

// Runs the filter commands that arrive as command events. Any other id goes on to the base class,
// also one that has a menu action; those are run by triggering the action.
bool CQMMainFrame::event(QEvent* event) {
    if (event->type() == KZUI::CCommandEvent::EventType()) {
        const int id = static_cast<KZUI::CCommandEvent*>(event)->Id();
        if (id == kCmdFrameApplyAllFilters)
            OnApplyAllFilters();
        else if (id == kCmdFrameClearAllFilterBars)
            OnClearAllFilterBars();
        else if (id >= kFirstFilterCommand && id <= kLastFilterCommand)
            OnFilterButton(id);
        else
            return QMainWindow::event(event);
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

// --- Options and about box ---------------------------------------------------------

void CQMMainFrame::OnOptions() {
    if (m_options->isVisible()) {
        m_options->hide();
        m_options->PullControls();
    } else {
        m_options->show();
        m_options->raise();
    }
}

void CQMMainFrame::OnAbout() {
    // Wraps the Qt dialog in the interface DoModalTraced takes. Both live on the stack, so the
    // dialog is gone when this method returns.
    struct SAbout : XQ::IModalDialog {
        explicit SAbout(QWidget* parent) : dlg(parent) {}
        int DoModal() override { return dlg.exec(); }
        CFileVersionInfoDlg dlg;
    } about(this);
    DoModalTraced(about, "TWA_AH<>::OAA()");
}

void CQMMainFrame::ShowAllDecks(bool resize) {
    // The metrics are refreshed before the loop because TileSizeForKey is asked for the new sizes
    // there. Without a resize the decks are only shown again at the sizes they have.
    if (resize) CQMTileLayout::RefreshTileMetrics();
    for (const auto& [window, doc] : m_decks) {
        if (resize)
            doc->ResizeTiles(CQMTileLayout::TileSizeForKey('T'),
                             CQMTileLayout::TileSizeForKey('C'));
        doc->ShowAll();
    }
}

// --- Sort editor -----------------------------------------------------------------

void CQMMainFrame::OnToggleSortEditor() {
    if (m_sortEditor->isVisible()) {
        m_sortEditor->hide();
    } else {
        m_sortEditor->show();
        m_sortEditor->raise();
    }
}

std::vector<std::string> CQMMainFrame::GetNames() {
    std::vector<std::string> names;
    return m_sortKeys.GetNames(names);
}

bool CQMMainFrame::Add(const std::string& name) {
    return m_sortKeys.Add(name);
}

bool CQMMainFrame::Remove(const std::string& name) {
    return m_sortKeys.Remove(name);
}

void CQMMainFrame::ShowKey(QTreeWidget*, QTreeWidgetItem* key) {
    // The text in column 0 of the item is the key's name, here and in StoreKey. This one fills the
    // item from the stored tree; StoreKey reads the item back into it.
    FillKeyItem(key, m_sortKeys.GetTree(key->text(0).toStdString()));
}

void CQMMainFrame::StoreKey(QTreeWidget*, QTreeWidgetItem* key) {
    m_sortKeys.StoreTree(key->text(0).toStdString(), ReadKeyItem(key));
}

// Nobody logged in has no key file.
void CQMMainFrame::Load() {
    if (const std::string login = CurrentLogin(); !login.empty()) {
        m_sortKeys.Load(login);
        WarnUnreadSortKeys();
    }
}

// Called after both ways of loading keys, from the settings and from the sort editor. All unread
// names go into one box, each on its own indented line; with none unread it stays quiet.
void CQMMainFrame::WarnUnreadSortKeys() {
    const std::vector<std::string>& unread = m_sortKeys.Unread();
    if (unread.empty()) return;
    std::string names;
    for (const std::string& name : unread) names += "\r\n    " + name;
    qvplatform::MessageBox("These sort keys could not be read from " +
                               SortManager::FilePath(CurrentLogin()) + " and are left out:" +
                               names +
                               "\r\n\r\nWhen the sort keys are next saved, the file as it is now "
                               "is kept beside it as \"" +
                               std::filesystem::path(SortManager::DamagedCopyPath(CurrentLogin()))
                                   .filename()
                                   .string() +
                               "\".",
                           "Sort Editor", MB_OK | MB_ICONWARNING);
}

void CQMMainFrame::Save() {
    if (const std::string login = CurrentLogin(); !login.empty()) m_sortKeys.Save(login);
}

void CQMMainFrame::SortCollection(const std::string& name) {
    m_manager.SortBy(m_sortKeys.GetCompiled(name));
}

void CQMMainFrame::FilterCollection(const std::string& name) {
    m_manager.FilterBy(m_sortKeys.GetCompiled(name));
}

void CQMMainFrame::SortActiveDeck(const std::string& name) {
    if (m_active) m_active->SortBy(m_sortKeys.GetCompiled(name));
}

void CQMMainFrame::FilterActiveDeck(const std::string& name) {
    if (m_active) m_active->FilterBy(m_sortKeys.GetCompiled(name));
}

// A string resource may hold two texts, parted by a line break, and the tip is the second: "Save
// the deck\nSave" gives "Save". Without a break the whole text serves, and an unknown id gives an
// empty tip.
std::string CQMMainFrame::ToolTipText(int command) {
    const std::string* text = KZUI::FindStringResource(command);
    if (!text) return {};
    const std::size_t brk = text->find('\n');
    return brk == std::string::npos ? *text : text->substr(brk + 1);
}

// --- Help ------------------------------------------------------------------------

std::string HelpFilePath() {
    return FindAppFile(kDirHelp, "Quillmark/index.htm", "CantFindHelp");
}

const std::string& CQMMainFrame::GetHelpFilePath() {
    // Looked up once. The flag and not the path is tested, so a search that found nothing is not
    // repeated at each help command.
    if (!m_helpLooked) SetHelpFilePath(HelpFilePath());
    return m_helpPath;
}

void CQMMainFrame::SetHelpFilePath(std::string path) {
    m_helpPath = std::move(path);
    m_helpLooked = true;
}

// Answers false, and opens nothing, when there is no help file. The viewer is made at the first
// call and used again for later pages.
bool CQMMainFrame::ShowHelpPage(const std::string& page) {
    const std::string& contents = GetHelpFilePath();
    if (contents.empty()) return false;
    if (!m_helpView) {
        m_helpView = new QTextBrowser(this);
        m_helpView->setObjectName("HelpView");
        // Makes a window of its own out of a child of the frame; the frame still deletes it.
        m_helpView->setWindowFlags(Qt::Window);
        m_helpView->setWindowTitle("Quillmark Help");
        m_helpView->setOpenLinks(true);
        m_helpView->resize(560, 480);
    }
    // Keeps the text up to and including the last slash: "/h/Quillmark/index.htm" gives
    // "/h/Quillmark/", to which the page is added. Without a slash, npos + 1 wraps to 0 and the
    // folder is empty.
    const std::string folder = contents.substr(0, contents.find_last_of('/') + 1);
    Log(4) << "Main frame: help page " << page << std::endl;
    m_helpView->setSource(QUrl::fromLocalFile(KZUI::ToQString(folder + page)));
    m_helpView->show();
    m_helpView->raise();
    return true;
}

void CQMMainFrame::OnHelpTopics() {
    ShowHelpPage("index.htm");
}

void CQMMainFrame::OnHelp() {
    // The page of the window in use.
    // The tool windows take the frame's keys; the active one tells which.
    QWidget* w = QApplication::activeWindow();
    // The tool windows are tested before the focus, so an open sort editor in front wins over a
    // deck behind it. A filter button is recognised by its parent being a filter bar. With none of
    // these, the contents page is shown.
    QWidget* focus = QApplication::focusWidget();
    std::string page = "index.htm";
    if (m_sortEditor && w == m_sortEditor)
        page = "sortkeys.htm";
    else if (m_options && w == m_options)
        page = "keys.htm";
    else if (focus && dynamic_cast<CMienToolBar*>(focus->parentWidget()))
        page = "filterbars.htm";
    else if (ActiveDeckView() && focus && ActiveDeckView()->isAncestorOf(focus))
        page = "keys.htm";
    ShowHelpPage(page);
}

void CQMMainFrame::OnContextHelp() {
    QWhatsThis::enterWhatsThisMode();
}
