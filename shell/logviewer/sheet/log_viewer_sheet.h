#pragma once
// The log viewer: a modeless window with a menu and four pages (Setup,
// Replay, Server, Protocol). It opens a game log, shows what its records
// say, replays the game in the game window turn by turn and writes
// canonical copies of logs. Closing it only hides it.
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class IFWKernel;
class ISheetLogViewer;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QTabWidget;
class QMenuBar;
class QWidget;

// A player as the Setup page shows it.
struct SSheetPlayer {
    std::string displayName;
    std::string houseName;
    int house = 0;
    int number = 0;
    bool isRed = false;
    double statReal = 0;
    int stats[6] = {};
};

// The log-on record as the Protocol page shows it. The password never
// reaches the sheet.
struct SSheetLogOn {
    // The USER line's values.
    unsigned fileVersion = 0;
    std::string system, screen;
    unsigned volumeSerial = 0;
    std::string challenge, sessionKey, nick, ping, pong;
};

// What the sheet needs of the game-log reader.
class ISheetReader {
public:
    virtual ~ISheetReader() = default;
    virtual void Reset() = 0;
    // Reads on to the next stop; false at the end of the log.
    virtual bool Step() = 0;
    // Hands the document the replay's players and play data and launches
    // the game window in replay mode.
    virtual bool InitGame() = 0;
    // Hands both players' gathered game messages to the game.
    virtual void DeliverTurn() = 0;
    virtual SSheetPlayer Player(int index) = 0;
    // Index 0 red, 1 blue.
    virtual SSheetPlayer RedAndBlue(int colour) = 0;
    virtual std::string DeckText() = 0;
    virtual SSheetLogOn LogOnRecord() = 0;
    // The path of the lesson's map when the log is a lesson's, else empty.
    virtual std::string LessonMap() = 0;
};

// The values the reader writes for the pages.
struct SSheetValues {
    std::string folder, fileName;
    std::string started, gameChannel, world, ranking, terms, clock;
    int seed = 0;
    std::string serverAddress, serverVersion, serverPort;
    int serverReady = 0;
    std::string motd;
    int turn = 1;
    int target = 0;
    std::string result;
    std::string protocol; // pending text for the protocol box
};

// What the sheet needs of the game window besides its replay facet.
struct SReplayGameLink {
    // The running game's turn; -1 when no game runs.
    std::function<int()> currentTurn;
    // Sends the victory agent's message of type 40, 41 or 43.
    std::function<void(int type)> sendResult;
    // Runs the step in the game's scope, as the game's own events run: the
    // delivered orders are handled before the delivery returns.
    std::function<void(const std::function<void()>& step)> inGame;
    // Starts the game from a lesson's map, as the lesson started.
    std::function<bool(const std::string& map)> startLesson;
    // The game's window, which the viewer stays over while the game runs.
    QWidget* window = nullptr;
};

class CSheetLogViewer : public QDialog {
public:
    using ReaderFactory = std::function<std::unique_ptr<ISheetReader>(CSheetLogViewer&)>;
    explicit CSheetLogViewer(QWidget* parent, ReaderFactory reader);
    ~CSheetLogViewer() override;

    // --- The game window's side of a replay.
    void AttachGame(IFWKernel* kernel, ISheetLogViewer* game, SReplayGameLink link = {});
    void DetachGame();
    bool HasGame() const { return m_game != nullptr; }
    // The attached game's current turn; -1 when no game runs.
    int GameTurn() const;
    // A new turn of the attached game has begun: the reader reads on to that
    // turn's anchor, so the records it reads next (the turn's orders) meet
    // the board state they were recorded on. False at the end of the log.
    bool ContinueReplay();

    // --- Menu commands.
    void OnOpenLogFile();
    void OnCanonifyLogFiles();

    // --- The Replay page's operations.
    bool InitGame();
    std::pair<bool, int> ExecuteTurn(bool more);
    void Return(const std::string& result);
    bool Step();

    // --- Slot values for the reader; Refresh shows them.
    SSheetValues& Values() { return m_values; }
    void Refresh();
    std::string LogPath() const { return m_values.folder + m_values.fileName; }
    ISheetReader& Reader() { return *m_reader; }

    // The slots that forward to the game's replay facet (nothing without one).
    ISheetLogViewer* Game() const { return m_game; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override { hide(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    void ResetPages();
    void ShowSetup();
    void ShowReplay();
    void ShowServer();
    void ShowProtocol();
    void TakeReplayControls();
    void UpdateButtons();
    void OnInitGameClicked();
    void OnExecuteClicked();
    void OnFastForwardClicked();
    void AppendProtocol();
    // A shown viewer becomes a tool window of `window` (kept over it by the
    // window manager) and comes to the front, now or once `window` shows.
    void KeepOver(QWidget* window);
    void StayOver();

    ISheetLogViewer* m_game = nullptr;
    QPointer<QWidget> m_over;
    SReplayGameLink m_link;
    SSheetValues m_values;
    std::unique_ptr<ISheetReader> m_reader;
    QMenuBar* m_menu = nullptr;
    QTabWidget* m_tabs = nullptr;
    // Replay page.
    QPushButton* m_initGame = nullptr;
    QPushButton* m_execute = nullptr;
    QPushButton* m_fastForward = nullptr;
    QPushButton* m_return = nullptr;
    QLineEdit* m_turn = nullptr;
    QLineEdit* m_target = nullptr;
    QLineEdit* m_result = nullptr;
    QPlainTextEdit* m_protocolBox = nullptr;
    QCheckBox* m_ready = nullptr;
    QCheckBox* m_localRed = nullptr;
    QCheckBox* m_remoteRed = nullptr;
    QPlainTextEdit* m_motd = nullptr;
};

// The game-log reader behind the client's sheet.
std::unique_ptr<ISheetReader> MakeLogReader(CSheetLogViewer& sheet);

// The sheet the main frame made; null before and after.
CSheetLogViewer* GetLogViewerSheet();
void SetLogViewerSheet(CSheetLogViewer* sheet);
