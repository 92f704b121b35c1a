#pragma once
// A script of user actions for the real program (QV_INPUT_SCRIPT names the
// file): it waits for named windows, controls and log lines, sends the real
// widgets mouse and key events, and logs each step ("Script: ..."). A step
// that times out ends the program with a failure.
//
// One command a line; '#' starts a comment. NAME is a widget's object name
// or a button's caption, optionally as PARENT/NAME.
//   wait NAME [ms]        until NAME is visible (default 10000 ms)
//   gone NAME [ms]        until NAME is no longer visible
//   log [ms] TEXT...      until a log line holding TEXT has been written
//                         (default 10000 ms); lines count from the script's
//                         loading, or from the line the previous log step
//                         took, and the script's own lines never match. A
//                         TEXT that begins with a number needs the ms.
//   click NAME [X Y]      a left click at the widget's centre, or at (X, Y)
//                         in it on the child that lies there
//   rclick NAME [X Y]     the same with the right button
//   choose NAME TEXT...   picks TEXT from the list box NAME, or, when it has
//                         no such entry and takes typing, types it into the
//                         box's edit line and presses Return
//   item NAME TEXT        a left click on the list's (or tree's) item TEXT,
//                         once it shows it (at most 30000 ms)
//   ritem NAME TEXT       the same with the right button
//   type NAME TEXT...     focuses NAME and types the rest of the line
//   key NAME KEY          Return, Enter, Escape, Tab, F11, F12, Ctrl+Return
//   link NAME ELEMENT     follows the page's "app:" link ELEMENT
//   close NAME            asks the window to close (its close button)
//   place NAME [ms]       logs where NAME's window and its frame stand, once
//                         a window manager has framed it (at most ms)
//   maximize NAME         asks NAME's window to be maximised
//   answer N              the next scripted message box answers N (6 yes, 7 no)
//   deck FILE             the next deck chooser opens FILE; "deck -" closes
//                         it without a deck
//   missing ANSWER        the next missing-cards dialog, once its ground and
//                         its text are drawn, is answered: play (Remove and
//                         Play), edit (Remove and Edit) or choose (Choose
//                         Another Deck); fails when the pictures or the
//                         button are not shown
//   enabled NAME [ms]     until NAME is visible and enabled (default 10000 ms)
//   file PATH [ms]        until the file exists (default 10000 ms), such as
//                         one another program writes
//   sleep MS              lets the program run for a while (MS scaled as
//                         the program's timers are, platform/time_scale.h)
//   grab FILE [NAME]      saves the whole screen, or the screen's area of
//                         the window NAME, as a PNG picture; once a grab was
//                         saved, a failing step saves the screen as it was
//                         then as failed.png beside it
//   quit                  closes the main window
// A program adds commands of its own (AddCommand), such as the client's
// game-window steps. A waiting step looks again every 50 ms, scaled like
// the sleeps; the time limits are never scaled.
//
// The script is this program's only: programs it starts get the file
// QV_CHILD_INPUT_SCRIPT names as their script, or none.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pointer.h"

class QDialog;
class QWidget;

class CInputScript : public QObject {
public:
    CInputScript();
    ~CInputScript() override;
    CInputScript(const CInputScript&) = delete;
    CInputScript& operator=(const CInputScript&) = delete;
    // Reads the file QV_INPUT_SCRIPT names; true without one. False (and
    // a message on standard error) for a file that cannot be read.
    bool LoadFromEnvironment();
    void Load(const std::vector<std::string>& lines);
    void Start();
    bool Failed() const { return m_failed; }
    // A failure ends the program (status 3) unless this is turned off; an
    // in-process test keeps its event loops.
    void SetExitOnFailure(bool exit) { m_exitOnFailure = exit; }
    bool Finished() const { return m_next >= m_lines.size(); }

    // The visible widget of a name, or null.
    static QWidget* Find(const std::string& name);

    // A command of the program's own, given the rest of its line: 1 done,
    // 0 not yet (tried again until its time limit, 30000 ms or the line's
    // last word when that is a number), -1 failed with `why`. Events that
    // may open a modal dialog go into `action`, sent once the step is left.
    // An empty command removes the verb.
    using Command = std::function<int(const std::string& args, std::function<void()>& action,
                                      std::string& why)>;
    static void AddCommand(const std::string& verb, Command command);

private:
    void Step();
    // True when the command is done; false to try again.
    bool Run(const std::string& line);
    void Fail(const std::string& why);
    // Answers a missing-cards dialog with its button once its pictures
    // show; the reason when it cannot.
    std::string AnswerMissingCards(QDialog& dialog, int buttonId);
    // A line of the script itself, which no log step may take.
    void Note(int level, const std::string& text);
    static void Watch(void* context, const std::string& line);
    // Takes the written lines up to the first that holds `text`; true when
    // one did.
    bool TakeLogLine(const std::string& text);

    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    QTimer m_timer;
    bool m_failed = false;
    bool m_running = false;
    bool m_waiting = false;
    // The last picture a grab step saved; a failure's goes beside it.
    std::string m_lastGrab;
    std::chrono::steady_clock::time_point m_since;
    // Log lines written since the last one a log step took (any thread).
    std::mutex m_linesLock;
    std::deque<std::string> m_written;
    std::atomic<bool> m_noting{false};
    bool m_watching = false;
    bool m_exitOnFailure = true;
    // The events of the step just done, sent once it is left.
    std::function<void()> m_action;
    // The pointer source the running script replaced.
    qvplatform::PointerSource m_desktopPointer;
    bool m_pointerTaken = false;
};
