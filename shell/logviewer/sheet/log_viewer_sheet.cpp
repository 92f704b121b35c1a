/*
 * Shows a game log's contents in a dialog of four pages and steers a replay of that log through an
 * attached game. Opening a log resets the reader and the shared values, reads to the first stop
 * and enables Init Game; after that, each executed turn hands the gathered messages to the game
 * and reads on to the next stop. The Show methods copy m_values and the reader's records into
 * fields found by object name. Typed entries travel back only through TakeReplayControls, which
 * has to run before ShowReplay overwrites them.
 */
#include "shell/logviewer/sheet/log_viewer_sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>
#include <vector>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/sheet_log_viewer.h"
#include "kernel/records/log_canon.h"
#include "platform/message_box.h"

namespace {

// Not owned here: SetLogViewerSheet stores the pointer, and the sheet's destructor clears it.
CSheetLogViewer* g_sheet = nullptr;

// The Setup page's player columns: the person's name, house and number,
// then the statistics block's rating and its six numbers.
constexpr int kPlayerColumns = 10;
constexpr const char* kPlayerColumnNames[kPlayerColumns] = {
    "Name", "House", "Number", "Rating", "Status", "Tally a", "Tally b", "Tally c", "Tally d",
    "Rank"};
constexpr int kPlayerColumnChars[kPlayerColumns] = {10, 9, 5, 6, 5, 5, 5, 5, 5, 4};
// Row 0 is the local player, row 1 the remote one, in the order of the column names. ShowSetup
// relies on that order: name, house, number and rating first, then six statistics from index 4 on.
// The ids do not run in sequence, so none can be worked out from its neighbour.
constexpr int kPlayerIds[2][kPlayerColumns] = {{224, 222, 223, 229, 228, 225, 230, 226, 227, 231},
                                               {243, 241, 242, 248, 247, 244, 249, 245, 246, 250}};
// A time stamp "2026/12/17 21:52:59", and the longest terms ("Symmetric
// Unranked", "Unlimited clock.").
constexpr int kStartedChars = 20;
constexpr int kTermChars = 12;
constexpr int kClockChars = 28;
// Lines of the protocol box shown at once.
constexpr int kProtocolLines = 12;

// The one place that forms a field's object name, 224 giving "c224". AddEdit sets it and SetEdit
// searches by it, so both must go through here.
QString Name(int id) {
    return QStringLiteral("c%1").arg(id);
}

// Goes through c_str(), so the text ends at its first zero byte.
QString Text(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// A character outside Latin-1 does not survive this conversion.
std::string Std(const QString& s) {
    return s.toLatin1().toStdString();
}

// A field wide enough for `chars` digits of its font at least, so that what
// it shows can be read however the page's columns fall.
QLineEdit* AddEdit(QGridLayout* grid, int row, int col, int id, const char* label,
                   bool readOnly = true, int chars = 6, int span = 1) {
    // The label takes column `col` and the field the one after it, so a labelled pair fills two
    // columns. With an empty label nothing is put at `col`, which lets the player rows place ten
    // fields side by side: field k lands in column k + 1, under its heading.
    if (label && *label) grid->addWidget(new QLabel(QString::fromLatin1(label)), row, col);
    auto* edit = new QLineEdit;
    edit->setObjectName(Name(id));
    edit->setReadOnly(readOnly);
    const QFontMetrics metrics(edit->font());
    edit->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('0')) * chars + 12);
    grid->addWidget(edit, row, col + 1, 1, span);
    return edit;
}

void SetEdit(QWidget* page, int id, const QString& text) {
    // An id with no line edit on this page is passed over silently, so a mistyped id shows up only
    // as a field that stays empty.
    if (auto* edit = page->findChild<QLineEdit*>(Name(id))) edit->setText(text);
}

void SetEdit(QWidget* page, int id, const std::string& text) {
    SetEdit(page, id, Text(text));
}

void SetEdit(QWidget* page, int id, long long value) {
    SetEdit(page, id, QString::number(value));
}

// Lets everything already queued run before the caller goes on. OnInitGameClicked needs this
// between starting the game and reading the next stop.
void PumpPending() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

} // namespace

CSheetLogViewer* GetLogViewerSheet() {
    return g_sheet;
}

void SetLogViewerSheet(CSheetLogViewer* sheet) {
    g_sheet = sheet;
}

CSheetLogViewer::CSheetLogViewer(QWidget* parent, ReaderFactory reader) : QDialog(parent) {
    setObjectName("LogViewer");
    setWindowTitle("Log Viewer");
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    BuildPages();
    // The pages are built first, so the factory receives a sheet whose widgets exist. An empty
    // factory leaves m_reader null, which is why its uses are guarded.
    if (reader) m_reader = reader(*this);
    // Every page exists from the start; the Setup page is current.
    for (int i = m_tabs->count() - 1; i >= 0; --i) m_tabs->setCurrentIndex(i);
    // Comes after the reader is made, because the refresh inside asks it for the players and the
    // log-on record.
    ResetPages();
}

CSheetLogViewer::~CSheetLogViewer() {
    // Clears the pointer only if it is still this sheet's, so another sheet registered in the
    // meantime stays reachable.
    if (g_sheet == this) g_sheet = nullptr;
}

// The order in which the tabs are added matters: the Show methods fetch Setup as page 0, Server as
// 2 and Protocol as 3, so a page inserted between them shifts those numbers.
void CSheetLogViewer::BuildPages() {
    auto* layout = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName("menu200");
    QMenu* file = m_menu->addMenu("&File");
    QAction* open = file->addAction("&Open...");
    open->setObjectName("cmd32771");
    connect(open, &QAction::triggered, this, [this] { OnOpenLogFile(); });
    QAction* canon = file->addAction("&Canonify...");
    canon->setObjectName("cmd32773");
    connect(canon, &QAction::triggered, this, [this] { OnCanonifyLogFiles(); });
    QAction* saveAs = file->addAction("&Save As...");
    saveAs->setObjectName("cmd32772");
    saveAs->setEnabled(false);
    QMenu* help = m_menu->addMenu("&Help");
    QAction* about = help->addAction("&About Log Viewer");
    about->setObjectName("cmd32770");
    about->setEnabled(false);
    layout->setMenuBar(m_menu);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    // Setup.
    auto* setup = new QWidget;
    setup->setObjectName("page204");
    {
        auto* grid = new QGridLayout(setup);
        AddEdit(grid, 0, 0, 237, "Folder:", true, 30, 9);
        AddEdit(grid, 1, 0, 219, "File:", true, 30, 9);
        // The terms, each field wide enough for the longest text it shows.
        auto* terms = new QGridLayout;
        AddEdit(terms, 0, 0, 217, "Started:", true, kStartedChars);
        AddEdit(terms, 0, 2, 212, "Ranking:", true, kTermChars);
        AddEdit(terms, 0, 4, 232, "World:", true, kTermChars);
        AddEdit(terms, 1, 0, 234, "Terms:", true, kStartedChars);
        AddEdit(terms, 1, 2, 216, "Clock:", true, kClockChars, 3);
        grid->addLayout(terms, 2, 0, 1, 10);
        // The two players' rows under their columns' names: name, house,
        // number, then the seven statistics.
        auto* players = new QGridLayout;
        for (int k = 0; k < kPlayerColumns; ++k) {
            auto* heading = new QLabel(QString::fromLatin1(kPlayerColumnNames[k]));
            heading->setObjectName(QStringLiteral("heading%1").arg(k));
            players->addWidget(heading, 0, k + 1);
        }
        for (int p = 0; p < 2; ++p) {
            players->addWidget(new QLabel(p == 0 ? "Local:" : "Remote:"), p + 1, 0);
            for (int k = 0; k < kPlayerColumns; ++k)
                AddEdit(players, p + 1, k, kPlayerIds[p][k], "", true, kPlayerColumnChars[k]);
        }
        grid->addLayout(players, 3, 0, 3, 10);
        m_localRed = new QCheckBox("Local Is Red");
        m_localRed->setObjectName(Name(209));
        m_localRed->setEnabled(false);
        grid->addWidget(m_localRed, 6, 0);
        m_remoteRed = new QCheckBox("Remote Is Red");
        m_remoteRed->setObjectName(Name(210));
        m_remoteRed->setEnabled(false);
        grid->addWidget(m_remoteRed, 6, 1);
        AddEdit(grid, 6, 2, 214, "GameChannel:");
        AddEdit(grid, 6, 4, 251, "Seed:", true, 11);
    }
    m_tabs->addTab(setup, "Setup");

    // Replay.
    auto* replay = new QWidget;
    replay->setObjectName("page202");
    {
        auto* grid = new QGridLayout(replay);
        auto button = [&](int id, const char* text, int col) {
            auto* b = new QPushButton(QString::fromLatin1(text));
            b->setObjectName(Name(id));
            b->setEnabled(false);
            grid->addWidget(b, 0, col);
            return b;
        };
        m_initGame = button(207, "Init Game", 0);
        m_execute = button(205, "Execute", 1);
        m_fastForward = button(206, "FF Next 1", 2);
        m_return = button(208, "Return", 3);
        m_turn = AddEdit(grid, 1, 0, 258, "Turn:");
        m_target = AddEdit(grid, 1, 2, 259, "Target:", false);
        m_target->setEnabled(false);
        AddEdit(grid, 2, 0, 218, "");
        // Left editable because the Return button acts on the text standing here, whether the log
        // supplied it or the user typed it.
        m_result = AddEdit(grid, 2, 2, 240, "Result:", false);
        m_protocolBox = new QPlainTextEdit;
        m_protocolBox->setObjectName(Name(215));
        m_protocolBox->setReadOnly(true);
        // Room for a turn's lines at once, however small the page opens.
        m_protocolBox->setMinimumHeight(m_protocolBox->fontMetrics().lineSpacing() * kProtocolLines +
                                        2 * m_protocolBox->frameWidth() + 8);
        grid->addWidget(m_protocolBox, 3, 0, 1, 4);
        connect(m_initGame, &QPushButton::clicked, this, [this] { OnInitGameClicked(); });
        connect(m_execute, &QPushButton::clicked, this, [this] { OnExecuteClicked(); });
        connect(m_fastForward, &QPushButton::clicked, this, [this] { OnFastForwardClicked(); });
        // The field is read back first, so that Return gets a result typed by hand and not the one
        // last stored.
        connect(m_return, &QPushButton::clicked, this, [this] {
            TakeReplayControls();
            Return(m_values.result);
        });
    }
    m_tabs->addTab(replay, "Replay");

    // Server.
    auto* server = new QWidget;
    server->setObjectName("page203");
    {
        auto* grid = new QGridLayout(server);
        AddEdit(grid, 0, 0, 253, "Server:");
        AddEdit(grid, 0, 2, 254, "Port:");
        AddEdit(grid, 1, 0, 255, "Version:");
        m_ready = new QCheckBox("Ready");
        m_ready->setObjectName(Name(211));
        // The third state is needed for a readiness of 2, which ShowServer displays as partially
        // checked.
        m_ready->setTristate(true);
        m_ready->setEnabled(false);
        grid->addWidget(m_ready, 1, 2);
        m_motd = new QPlainTextEdit;
        m_motd->setObjectName(Name(252));
        m_motd->setReadOnly(true);
        grid->addWidget(m_motd, 2, 0, 1, 4);
    }
    m_tabs->addTab(server, "Server");

    // Protocol.
    auto* protocol = new QWidget;
    protocol->setObjectName("page201");
    {
        auto* grid = new QGridLayout(protocol);
        AddEdit(grid, 0, 0, 220, "USER:");
        AddEdit(grid, 0, 2, 261, "");
        AddEdit(grid, 0, 4, 257, "");
        AddEdit(grid, 0, 6, 260, "");
        AddEdit(grid, 1, 0, 213, "Challenge:");
        AddEdit(grid, 2, 0, 256, "Session Key:");
        AddEdit(grid, 3, 0, 233, "NICK:");
        AddEdit(grid, 4, 0, 238, "PING:");
        AddEdit(grid, 5, 0, 239, "PONG:");
        // The password is never shown: the box stays empty.
        AddEdit(grid, 6, 0, 236, "PASS:");
    }
    m_tabs->addTab(protocol, "Protocol");
    // The layout counts the menu bar: the window opens at the size its
    // pages need.
    adjustSize();
}

// Closing only hides the window: the reader's place in the log, the values and an attached game
// all stay as they are, and the replay can go on.
void CSheetLogViewer::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

// --- Showing values

void CSheetLogViewer::ShowSetup() {
    QWidget* page = m_tabs->widget(0);
    SetEdit(page, 237, m_values.folder);
    SetEdit(page, 219, m_values.fileName);
    SetEdit(page, 217, m_values.started);
    SetEdit(page, 212, m_values.ranking);
    SetEdit(page, 232, m_values.world);
    SetEdit(page, 234, m_values.terms);
    SetEdit(page, 216, m_values.clock);
    SetEdit(page, 214, m_values.gameChannel);
    SetEdit(page, 251, m_values.seed);
    for (int p = 0; p < 2; ++p) {
        // Without a reader, a default player fills the row, which wipes whatever stood there.
        const SSheetPlayer player = m_reader ? m_reader->Player(p) : SSheetPlayer{};
        const int* ids = kPlayerIds[p];
        SetEdit(page, ids[0], player.displayName);
        SetEdit(page, ids[1], player.houseName);
        SetEdit(page, ids[2], player.number);
        SetEdit(page, ids[3], QString::number(player.statReal));
        // The statistics start at index 4 of the id row: for the local player k = 0 writes field
        // 228 and k = 5 writes field 231.
        for (int k = 0; k < 6; ++k) SetEdit(page, ids[4 + k], player.stats[k]);
        (p == 0 ? m_localRed : m_remoteRed)->setChecked(player.isRed);
    }
}

// Overwrites the turn, target and result fields with the stored values. Entries typed since the
// last TakeReplayControls are lost here.
void CSheetLogViewer::ShowReplay() {
    m_turn->setText(QString::number(m_values.turn));
    m_target->setText(QString::number(m_values.target));
    m_result->setText(Text(m_values.result));
    AppendProtocol();
}

// Moves the waiting text into the box and then empties it, so repeated calls show each piece once.
// textCursor() returns a copy, so the advanced cursor has to be set back for the next text to
// follow this one.
void CSheetLogViewer::AppendProtocol() {
    if (m_values.protocol.empty()) return;
    QTextCursor cursor = m_protocolBox->textCursor();
    cursor.insertText(Text(m_values.protocol));
    m_protocolBox->setTextCursor(cursor);
    m_values.protocol.clear();
}

void CSheetLogViewer::ShowServer() {
    QWidget* page = m_tabs->widget(2);
    SetEdit(page, 253, m_values.serverAddress);
    SetEdit(page, 254, m_values.serverPort);
    SetEdit(page, 255, m_values.serverVersion);
    m_ready->setCheckState(m_values.serverReady == 1   ? Qt::Checked
                           : m_values.serverReady == 2 ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    m_motd->setPlainText(Text(m_values.motd));
}

void CSheetLogViewer::ShowProtocol() {
    QWidget* page = m_tabs->widget(3);
    const SSheetLogOn record = m_reader ? m_reader->LogOnRecord() : SSheetLogOn{};
    SetEdit(page, 220, static_cast<long long>(record.fileVersion));
    SetEdit(page, 261, record.system);
    SetEdit(page, 257, record.screen);
    SetEdit(page, 260, static_cast<long long>(record.volumeSerial));
    SetEdit(page, 213, record.challenge);
    SetEdit(page, 256, record.sessionKey);
    SetEdit(page, 233, record.nick);
    SetEdit(page, 238, record.ping);
    SetEdit(page, 239, record.pong);
    SetEdit(page, 236, std::string());
}

void CSheetLogViewer::Refresh() {
    // Every page is brought up to date, so a page shown later is current.
    ShowSetup();
    ShowReplay();
    ShowServer();
    ShowProtocol();
    // Paints at once instead of on return to the event loop, because OnOpenLogFile goes straight
    // on to read the log after its first refresh.
    repaint();
}

// The counterpart of ShowReplay. Text that is no number reads as 0. The turn is taken from its
// field too, so a turn stored but not yet shown is replaced by the one last displayed.
void CSheetLogViewer::TakeReplayControls() {
    m_values.turn = m_turn->text().toInt();
    m_values.target = m_target->text().toInt();
    m_values.result = Std(m_result->text());
    AppendProtocol();
}

// Does not touch the reader. When a new log is opened the reader must be reset before this call,
// or the refresh at the end would bring back the old log's players.
void CSheetLogViewer::ResetPages() {
    m_values = SSheetValues{};
    m_protocolBox->clear();
    for (QPushButton* b : {m_initGame, m_execute, m_fastForward, m_return}) b->setEnabled(false);
    m_target->setEnabled(false);
    Refresh();
}

// --- The game

void CSheetLogViewer::AttachGame(IFWKernel* kernel, ISheetLogViewer* game, SReplayGameLink link) {
    // Stored before anything below starts the game, so that GameTurn and ContinueReplay already
    // have it if the start calls back into the sheet.
    m_game = game;
    m_link = std::move(link);
    // The replay is steered from here: the viewer stays over the game
    // window, which opens where the main window was, as a tool window of it.
    if (m_link.window) KeepOver(m_link.window);
    // Without a kernel or a reader the game stays attached, but nothing is started.
    if (!kernel || !m_reader) return;
    // A lesson's board and players are its map's.
    if (const std::string map = m_reader->LessonMap(); !map.empty()) {
        // A lesson that starts ends the method here, so no players, deck or seed are handed to the
        // kernel. A missing callback counts as a failed load: it is logged and the game is told to
        // exit. m_game is tested again because the callback may have detached it.
        if (m_link.startLesson && m_link.startLesson(map)) return;
        LogLine(2, "CSLV: the lesson's map did not load: " + map);
        if (m_game) m_game->OnExit();
        return;
    }
    // The kernel numbers players by colour, so they are fetched through RedAndBlue and not by
    // their local or remote index.
    for (int colour = 0; colour < 2; ++colour) {
        const SSheetPlayer player = m_reader->RedAndBlue(colour);
        kernel->SetPlayer(colour, player.displayName, player.house);
    }
    // Index 0 is the local player whatever the colour, and the log's deck text goes to that
    // player's house.
    kernel->AssignDeckText(m_reader->Player(0).house, m_reader->DeckText(), false);
    // Comes last, once players and deck are set. A negative seed wraps around in the cast, -1
    // becoming 4294967295, so its bits are kept.
    kernel->StartGame(static_cast<std::uint32_t>(m_values.seed));
}

// Dropping the link also drops its callbacks into the game. The viewer then returns to staying
// over its parent window.
void CSheetLogViewer::DetachGame() {
    m_game = nullptr;
    m_link = {};
    KeepOver(parentWidget());
}

// Moves the event filter from the old top-level window to the new one, so only the current one is
// watched. A null window just ends the watching.
void CSheetLogViewer::KeepOver(QWidget* window) {
    QWidget* top = window ? window->window() : nullptr;
    if (m_over && m_over != top) m_over->removeEventFilter(this);
    m_over = top;
    if (top) top->installEventFilter(this);
    StayOver();
}

// Does nothing while either window is hidden; the event filter calls again once the watched window
// is shown.
void CSheetLogViewer::StayOver() {
    if (!isVisible() || !m_over || !m_over->isVisible()) return;
    QWindow* own = windowHandle();
    QWindow* over = m_over->windowHandle();
    // The window is mapped again only when its owner really changes. Later calls find the owner
    // already set and merely raise the window, without hiding it.
    if (own && over && own->transientParent() != over) {
        own->setTransientParent(over);
        // A window manager reads whose tool window this is when the window
        // is mapped: mapped again, it learns the new owner.
        const QRect frame = geometry();
        hide();
        // The position is put back before showing, since a window mapped anew may otherwise be
        // placed elsewhere.
        setGeometry(frame);
        show();
    }
    raise();
}

// Only observes: the event is still passed to the base class. The sheet is the timer's context, so
// a pending call is dropped if the sheet is destroyed first.
bool CSheetLogViewer::eventFilter(QObject* watched, QEvent* event) {
    // Once the window shown over is mapped, after its show event.
    if (watched == m_over && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { StayOver(); });
    return QDialog::eventFilter(watched, event);
}

// Returns -1 both without a game and without a turn callback, so callers have one value to test.
int CSheetLogViewer::GameTurn() const {
    return m_game && m_link.currentTurn ? m_link.currentTurn() : -1;
}

bool CSheetLogViewer::ContinueReplay() {
    // With no game attached the log is not read any further.
    if (!m_game) return false;
    // The protocol's turn headers follow the game's turn.
    if (m_link.currentTurn) {
        const int turn = m_link.currentTurn();
        // A turn of -1 means no game is running, and the last known turn is then kept.
        if (turn != -1) m_values.turn = turn;
    }
    const bool more = Step();
    ShowReplay();
    return more;
}

// A missing reader gives the same answer as a log with nothing more to replay, so UpdateButtons
// leaves only Return enabled.
bool CSheetLogViewer::Step() {
    return m_reader && m_reader->Step();
}

bool CSheetLogViewer::InitGame() {
    return m_reader && m_reader->InitGame();
}

// The first value tells whether a game still runs after the delivery, the second is its turn.
// Going from turn 7 to 8 gives {true, 8}; a game that ends during turn 7 gives {false, 7}, from
// the turn read beforehand; with no game at all the answer is {false, -1}.
std::pair<bool, int> CSheetLogViewer::ExecuteTurn(bool more) {
    if (!m_game) return {false, -1};
    // Set before the delivery, so the game already knows that further turns follow when the
    // messages reach it.
    m_game->SetBusy(more);
    auto turnNow = [this] { return GameTurn(); };
    const int t0 = turnNow();
    // When the link offers inGame, the delivery runs inside that callback; otherwise it runs
    // directly.
    if (m_reader && m_link.inGame)
        m_link.inGame([this] { m_reader->DeliverTurn(); });
    else if (m_reader)
        m_reader->DeliverTurn();
    // Delivering the messages can end the game and detach it, so m_game is tested again before the
    // turn is read.
    const int t1 = m_game ? turnNow() : -1;
    if (t1 != -1) return {true, t1};
    return {false, t0};
}

void CSheetLogViewer::Return(const std::string& result) {
    if (!m_game) return;
    // Zero stands for no recognised result. The match is exact: "Lose" sends 41, while "lose" or
    // an empty text sends nothing and makes the game exit, as does a link without sendResult.
    int type = 0;
    if (result == "Win")
        type = 40;
    else if (result == "Lose")
        type = 41;
    else if (result == "Draw")
        type = 43;
    if (type && m_link.sendResult)
        m_link.sendResult(type);
    else
        m_game->OnExit();
}

// --- Replay page buttons

void CSheetLogViewer::UpdateButtons() {
    // This moves the log on and is no mere display update. Call it once per executed turn: a
    // second call would read past messages that have not been delivered yet.
    const bool more = Step();
    m_execute->setEnabled(more);
    m_fastForward->setEnabled(more);
    m_return->setEnabled(!more);
}

void CSheetLogViewer::OnInitGameClicked() {
    // Disabled first, so that events handled in PumpPending cannot start the game a second time.
    m_initGame->setEnabled(false);
    InitGame();
    PumpPending();
    UpdateButtons();
    m_target->setEnabled(true);
}

void CSheetLogViewer::OnExecuteClicked() {
    // Both buttons stay off while the turn runs, so a click handled meanwhile cannot begin another
    // one. UpdateButtons turns them on again if the log has more.
    m_execute->setEnabled(false);
    m_fastForward->setEnabled(false);
    TakeReplayControls();
    // The argument says whether another turn will follow, going by the target as typed a moment
    // ago.
    const auto [running, turn] = ExecuteTurn(m_values.turn < m_values.target);
    // Read again, since the target or result may have been edited while the turn ran. The turn
    // taken here is the old one, so the next line must replace it.
    TakeReplayControls();
    m_values.turn = turn;
    ShowReplay();
    UpdateButtons();
    // With turn 3 and target 5, one click plays on until the game reports turn 5. Each repeat goes
    // through the event loop, so the window stays responsive and the calls do not nest. At the end
    // of the log the button is disabled, and a click on a disabled button does nothing, which ends
    // the chain.
    if (running && m_values.turn < m_values.target)
        QTimer::singleShot(0, m_execute, [this] { m_execute->click(); });
}

void CSheetLogViewer::OnFastForwardClicked() {
    TakeReplayControls();
    // From turn 6 the target becomes 7, so just one turn is played. It has to be shown before
    // OnExecuteClicked runs, because that method reads the target back from its field.
    m_values.target = m_values.turn + 1;
    ShowReplay();
    repaint();
    OnExecuteClicked();
}

// --- Menu commands

void CSheetLogViewer::OnOpenLogFile() {
    Quorvel::SLogDirSentry folder;
    std::vector<std::string> files;
    const int answer = DoModalTracedAt(
        this,
        [&] {
            return qvplatform::ChooseExistingFiles(
                "Open", GetDir(kDirLogs), "Log Files (*.txt)|*.txt|All Files (*.*)|*.*|", "",
                false, files, this);
        },
        "CSLV::OLFO()", 5);
    // A cancelled dialog or an empty choice leaves the open log and its replay untouched.
    if (answer != IDOK || files.empty() || files.front().empty()) return;
    const std::string chosen = files.front();
    // The game of the previous log is let go before the reader is reset, so the new log's turns
    // cannot reach it.
    m_game = nullptr;
    m_link = {};
    if (m_reader) m_reader->Reset();
    ResetPages();
    const std::filesystem::path path(chosen);
    m_values.fileName = path.filename().string();
    // Cutting off the file name keeps the closing separator: "/logs/a.txt" has 11 characters, less
    // 5 for the name, which leaves "/logs/".
    m_values.folder = chosen.substr(0, chosen.size() - m_values.fileName.size());
    Refresh();
    // Reads the log's opening part up to the first stop. The refresh before it shows the file's
    // name while this runs, the one after it shows what was read.
    Step();
    Refresh();
    m_initGame->setEnabled(true);
}

// Works on the chosen files alone and leaves the open log, its reader and the pages as they are.
// An empty answer from CanonifyLogFile counts as failure and is only logged.
void CSheetLogViewer::OnCanonifyLogFiles() {
    Quorvel::SLogDirSentry folder;
    std::vector<std::string> files;
    const int answer = DoModalTracedAt(
        this,
        [&] {
            return qvplatform::ChooseExistingFiles("Canonify", GetDir(kDirLogs),
                                                   "Log Files (*.txt)|*.txt||",
                                                   "quorvel_log*.txt", true, files, nullptr);
        },
        "CSLV::OLFC()", 5);
    if (answer != IDOK) return;
    // A file that fails leaves its "-out" copy, if any; the next goes on.
    for (const std::string& path : files)
        if (!path.empty() && CanonifyLogFile(path).empty())
            LogLine(3, "CSLV: no canonical copy of " + path);
}
