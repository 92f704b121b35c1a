#include "shell/input_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <QDialogButtonBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "carddata/ui/dialog_runner.h"
#include "carddata/ui/post_file_dialog.h"
#include "carddata/ui/remove_cards_dlg.h"

#include "foundation/log_watch.h"
#include "foundation/logstream.h"
#include "graphics/dispatch_html_view.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"
#include "shell/drawn_pictures.h"

namespace {

bool Matches(const QWidget* w, const QString& name) {
    if (w->objectName() == name) return true;
    auto* button = qobject_cast<const QAbstractButton*>(w);
    return button && button->text() == name;
}

QWidget* FindIn(const QList<QWidget*>& among, const QString& name) {
    for (QWidget* w : among)
        if (w->isVisible() && Matches(w, name)) return w;
    return nullptr;
}

QList<QWidget*> Everything() {
    QList<QWidget*> all;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        all.push_back(top);
        all.append(top->findChildren<QWidget*>());
    }
    return all;
}

// A step as the log shows it: typed text is never written (it may be a
// password).
std::string Described(const std::string& line) {
    std::istringstream in(line);
    std::string verb, name, rest;
    in >> verb >> name;
    if (verb != "type") return line;
    std::getline(in >> std::ws, rest);
    return verb + " " + name + " (" + std::to_string(rest.size()) + " characters)";
}

int Number(const std::string& text, int def) {
    try {
        return text.empty() ? def : std::stoi(text);
    } catch (...) {
        return def;
    }
}

std::map<std::string, CInputScript::Command>& Commands() {
    static std::map<std::string, CInputScript::Command> commands;
    return commands;
}

// The time limit a line ends with, or the default.
int LastNumber(const std::string& text, int def) {
    const auto space = text.find_last_of(' ');
    const std::string last = space == std::string::npos ? text : text.substr(space + 1);
    if (last.empty() || last.find_first_not_of("0123456789") != std::string::npos) return def;
    return Number(last, def);
}

} // namespace

void CInputScript::AddCommand(const std::string& verb, Command command) {
    if (command)
        Commands()[verb] = std::move(command);
    else
        Commands().erase(verb);
}

// Lines kept for a log step at most; older ones go first.
constexpr std::size_t kKeptLogLines = 20000;

// How often a waiting step looks again, at the programs' pace (a test
// that scales their timers steps through its script as much sooner).
constexpr int kStepMs = 50;

// The PNG writer's quality for a grab: its fastest compression short of none.
constexpr int kGrabQuality = 80;

CInputScript::CInputScript() {
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

CInputScript::~CInputScript() {
    if (m_watching) SetLogLineWatcher(nullptr, nullptr);
    if (m_pointerTaken) qvplatform::SetPointerSource(std::move(m_desktopPointer));
}

void CInputScript::Watch(void* context, const std::string& line) {
    auto* self = static_cast<CInputScript*>(context);
    if (self->m_noting) return;
    std::lock_guard<std::mutex> lock(self->m_linesLock);
    self->m_written.push_back(line);
    if (self->m_written.size() > kKeptLogLines) self->m_written.pop_front();
}

bool CInputScript::TakeLogLine(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_linesLock);
    while (!m_written.empty()) {
        const bool found = m_written.front().find(text) != std::string::npos;
        m_written.pop_front();
        if (found) return true;
    }
    return false;
}

void CInputScript::Note(int level, const std::string& text) {
    m_noting = true;
    Log(level) << "Script: " << text << std::endl;
    m_noting = false;
}

bool CInputScript::LoadFromEnvironment() {
    const char* path = std::getenv("QV_INPUT_SCRIPT");
    if (!path || !*path) return true;
    std::ifstream in(path);
    if (!in) {
        std::cerr << "Can't read the input script " << path << std::endl;
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    Load(lines);
    // A program this one starts (the deck editor) must not run this script.
    if (const char* child = std::getenv("QV_CHILD_INPUT_SCRIPT")) {
        setenv("QV_INPUT_SCRIPT", child, 1);
        unsetenv("QV_CHILD_INPUT_SCRIPT");
    } else {
        unsetenv("QV_INPUT_SCRIPT");
    }
    return true;
}

void CInputScript::Load(const std::vector<std::string>& lines) {
    m_lines.clear();
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        m_lines.push_back(line.substr(first));
    }
    m_next = 0;
    // The log is watched only for a script that waits for its lines, from
    // the loading on, so that the lines of the start-up count too.
    for (const std::string& line : m_lines)
        if (!m_watching && line.rfind("log ", 0) == 0) {
            SetLogLineWatcher(&CInputScript::Watch, this);
            m_watching = true;
        }
}

void CInputScript::Start() {
    if (m_lines.empty()) return;
    Note(5, std::to_string(m_lines.size()) + " steps");
    // The script's clicks go to the widgets, not through the desktop, so
    // the pointer's state is the one its events leave.
    if (!m_pointerTaken) {
        m_desktopPointer = qvplatform::SetPointerSource([] { return qvplatform::SPointerButtons{}; });
        m_pointerTaken = true;
    }
    m_timer.start(qvplatform::ScaledMs(kStepMs));
}

QWidget* CInputScript::Find(const std::string& name) {
    const QString text = QString::fromStdString(name);
    const auto slash = text.indexOf('/');
    if (slash < 0) return FindIn(Everything(), text);
    QWidget* parent = FindIn(Everything(), text.left(slash));
    if (!parent) return nullptr;
    return FindIn(parent->findChildren<QWidget*>(), text.mid(slash + 1));
}

std::string CInputScript::AnswerMissingCards(QDialog& dialog, int buttonId) {
    auto* missing = dynamic_cast<qvdeckui::CDeckRemoveCardsDlg*>(&dialog);
    if (!missing) return "the next deck dialog is no missing-cards dialog";
    // As a player sees it: the dialog's ground behind its list and
    // buttons, and the whole text of its mode.
    const QImage shown = GrabWindow(missing);
    const QImage& ground = missing->Background();
    const QImage& text = missing->TextImage();
    if (ground.isNull() || !FindDrawnPicture(shown, ground, shown.rect(), 0.3))
        return "the missing-cards dialog's ground is not drawn";
    if (text.isNull() || !FindDrawnPicture(shown, text, shown.rect(), 0.95))
        return "the missing-cards dialog's text is not drawn";
    QPushButton* button = missing->Button(buttonId);
    if (!button || !button->isVisible()) return "the missing-cards dialog shows no such button";
    Note(5, "missing cards: " + std::to_string(missing->List()->count()) + " lines, answered " +
                button->text().toStdString());
    button->click();
    return {};
}

void CInputScript::Fail(const std::string& why) {
    m_failed = true;
    m_timer.stop();
    Note(1, "failed: " + why);
    if (!m_lastGrab.empty())
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const auto path = std::filesystem::path(m_lastGrab).parent_path() / "failed.png";
            screen->grabWindow(0).save(QString::fromStdString(path.string()), "PNG", kGrabQuality);
        }
    std::cerr << "Input script failed: " << why << std::endl;
    if (m_exitOnFailure) QApplication::exit(3);
}

void CInputScript::Step() {
    // A step that opens a modal loop runs the next ones from inside it.
    if (m_running || Finished()) return;
    m_running = true;
    const std::string line = m_lines[m_next];
    if (!m_waiting) {
        m_waiting = true;
        m_since = std::chrono::steady_clock::now();
    }
    if (Run(line)) {
        Note(5, "done: " + Described(line));
        m_waiting = false;
        ++m_next;
        if (Finished()) m_timer.stop();
    }
    m_running = false;
    // The step's events go after the timer's tick (a timer does not tick
    // again while its own tick runs): one that opens a modal dialog then
    // runs the next steps from inside the dialog's loop.
    if (m_action) {
        QTimer::singleShot(0, this, std::move(m_action));
        m_action = nullptr;
    }
}

bool CInputScript::Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb, name, arg;
    in >> verb >> name;
    std::getline(in >> std::ws, arg);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - m_since)
                            .count();
    auto timedOut = [&](int limit, const std::string& why = {}) {
        if (waited < limit) return false;
        Fail(Described(line) + " (after " + std::to_string(waited) + " ms)" +
             (why.empty() ? "" : ": " + why));
        return true;
    };
    // The program's while: as long as its timers take for it.
    if (verb == "sleep") return waited >= qvplatform::ScaledMs(Number(name, 0));
    if (verb == "answer") {
        qvplatform::PushBoxAnswer(Number(name, 1));
        return true;
    }
    if (verb == "grab") {
        // The screen as the display shows it, not a widget's own drawing:
        // all of it, or the area of the named window.
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect area(0, 0, -1, -1);
        if (!arg.empty()) {
            QWidget* w = Find(arg);
            if (!w) {
                Fail("no window to grab: " + arg);
                return false;
            }
            area = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        }
        // A light compression: the picture is as exact, and written in a
        // quarter of the time the default takes.
        if (!screen || !screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(QString::fromStdString(name), "PNG", kGrabQuality)) {
            Fail("cannot grab the screen into: " + name);
            return false;
        }
        m_lastGrab = name;
        return true;
    }
    if (verb == "quit") {
        qvplatform::PostCloseMainWindow();
        return true;
    }
    if (verb == "log") {
        // An optional time limit, then the text to look for.
        int limit = 10000;
        std::string text = name + (arg.empty() ? "" : " " + arg);
        if (!arg.empty() && !name.empty() &&
            name.find_first_not_of("0123456789") == std::string::npos) {
            limit = Number(name, limit);
            text = arg;
        }
        if (text.empty()) {
            Fail("no text in: " + line);
            return false;
        }
        if (TakeLogLine(text)) return true;
        timedOut(limit);
        return false;
    }
    if (verb == "file") {
        if (std::filesystem::exists(name)) return true;
        timedOut(Number(arg, 10000));
        return false;
    }
    if (verb == "deck") {
        // The chooser runs headless: the script plays the user's part.
        const std::string file = name + (arg.empty() ? "" : " " + arg);
        if (file == "-") {
            qvdeckui::PushDialogScript([](QDialog& dialog) { dialog.reject(); });
            return true;
        }
        qvdeckui::PushDialogScript([file](QDialog& dialog) {
            auto* chooser = dynamic_cast<qvdeckui::CPostFileDialog*>(&dialog);
            auto* box = dialog.findChild<QDialogButtonBox*>();
            QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
            if (chooser && open && chooser->SetFileName(file)) open->click();
        });
        return true;
    }
    if (verb == "missing") {
        const std::map<std::string, int> answers{
            {"play", qvdeckui::CDeckRemoveCardsDlg::kPlayId},
            {"edit", qvdeckui::CDeckRemoveCardsDlg::kEditId},
            {"choose", qvdeckui::CDeckRemoveCardsDlg::kChooseId}};
        const auto answer = answers.find(name);
        if (answer == answers.end()) {
            Fail(line + ": missing wants play, edit or choose");
            return false;
        }
        qvdeckui::PushDialogScript([this, line, id = answer->second](QDialog& dialog) {
            const std::string why = AnswerMissingCards(dialog, id);
            if (!why.empty()) Fail(line + ": " + why);
        });
        return true;
    }
    if (const auto own = Commands().find(verb); own != Commands().end()) {
        std::string why;
        const std::string args = name + (arg.empty() ? "" : " " + arg);
        const int result = own->second(args, m_action, why);
        if (result > 0) return true;
        if (result < 0)
            Fail(line + ": " + why);
        else
            timedOut(LastNumber(args, 30000), why);
        return false;
    }
    if (verb == "gone") {
        if (!Find(name)) return true;
        timedOut(Number(arg, 10000));
        return false;
    }
    QWidget* w = Find(name);
    if (!w) {
        timedOut(verb == "wait" || verb == "enabled" ? Number(arg, 10000)
                 : verb == "item" || verb == "ritem"  ? 30000
                                                      : 10000);
        return false;
    }
    if (verb == "item" || verb == "ritem") {
        // An item of a list, or of a tree at any depth.
        const QString text = QString::fromStdString(arg);
        QWidget* port = nullptr;
        QPoint at;
        bool found = false;
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            const auto items = list->findItems(text, Qt::MatchExactly);
            if (!items.isEmpty()) {
                list->scrollToItem(items.front());
                at = list->visualItemRect(items.front()).center();
                port = list->viewport();
                found = true;
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
            if (!items.isEmpty()) {
                tree->scrollToItem(items.front());
                at = tree->visualItemRect(items.front()).center();
                port = tree->viewport();
                found = true;
            }
        } else {
            Fail("no list: " + line);
            return false;
        }
        if (!found) {
            timedOut(30000);
            return false;
        }
        const Qt::MouseButton button = verb == "ritem" ? Qt::RightButton : Qt::LeftButton;
        QPointer<QWidget> target = port;
        m_action = [target, at, button] {
            if (target) QTest::mouseClick(target, button, Qt::NoModifier, at);
        };
        return true;
    }
    if (verb == "wait") return true;
    if (verb == "enabled") {
        if (w->isEnabled()) return true;
        timedOut(Number(arg, 10000));
        return false;
    }
    QPointer<QWidget> target = w;
    if (verb == "click" || verb == "rclick") {
        // A click at the widget's centre, or at a point of it on whatever
        // child lies there, as the mouse would find it.
        std::istringstream point(arg);
        QPoint at = w->rect().center();
        QPointer<QWidget> hit = target;
        if (int x = 0, y = 0; point >> x >> y) {
            at = QPoint(x, y);
            if (QWidget* child = w->childAt(at)) {
                hit = child;
                at = child->mapFrom(w, at);
            }
        }
        const Qt::MouseButton button = verb == "rclick" ? Qt::RightButton : Qt::LeftButton;
        m_action = [hit, at, button] {
            if (hit) QTest::mouseClick(hit, button, Qt::NoModifier, at);
        };
        return true;
    }
    if (verb == "choose") {
        // A time picked from a list box's drop list, or typed into its edit
        // line and entered when the list has no such entry.
        auto* list = qobject_cast<QComboBox*>(w);
        if (!list) {
            Fail("no list box: " + line);
            return false;
        }
        const QString text = QString::fromStdString(arg);
        const int index = list->findText(text);
        if (index < 0 && !list->isEditable()) {
            Fail("no entry " + arg + " in: " + line);
            return false;
        }
        QPointer<QComboBox> box = list;
        m_action = [box, index, text] {
            if (!box) return;
            if (index >= 0) {
                box->setCurrentIndex(index);
                emit box->activated(index);
                return;
            }
            box->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        };
        return true;
    }
    if (verb == "type") {
        w->setFocus();
        QTest::keyClicks(w, QString::fromStdString(arg));
        return true;
    }
    if (verb == "key") {
        w->setFocus();
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        std::string key = arg;
        if (key.rfind("Ctrl+", 0) == 0) {
            mods = Qt::ControlModifier;
            key = key.substr(5);
        }
        const std::pair<const char*, Qt::Key> keys[] = {
            {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape},
            {"Tab", Qt::Key_Tab},       {"F11", Qt::Key_F11},     {"F12", Qt::Key_F12}};
        for (const auto& [text, code] : keys)
            if (key == text) {
                const Qt::Key pressed = code;
                m_action = [target, pressed, mods] {
                    if (target) QTest::keyClick(target, pressed, mods);
                };
                return true;
            }
        Fail("unknown key in: " + line);
        return false;
    }
    if (verb == "place") {
        // Where the window stands on the screen, its frame and its client
        // area, as the window manager placed them: once it has framed the
        // window, or after the time limit (no window manager) as it is.
        const QRect frame = w->window()->frameGeometry();
        const QRect client = w->window()->geometry();
        if (frame == client && waited < Number(arg, 0)) return false;
        auto text = [](const QRect& r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                   std::to_string(r.width()) + "x" + std::to_string(r.height());
        };
        Note(5, "place " + name + ": frame " + text(frame) + ", client " + text(client));
        return true;
    }
    if (verb == "maximize") {
        // What the window manager's maximise asks of the window.
        m_action = [target] {
            if (target) target->window()->setWindowState(Qt::WindowMaximized);
        };
        return true;
    }
    if (verb == "close") {
        m_action = [target] {
            if (target) target->close();
        };
        return true;
    }
    if (verb == "link") {
        auto* view = dynamic_cast<CDispatchHtmlView*>(w);
        if (!view) {
            Fail("no page: " + line);
            return false;
        }
        // A link may run a modal dialog (the computer game's terms): after
        // the step, so that the next steps run inside its loop.
        QPointer<CDispatchHtmlView> page = view;
        m_action = [page, arg] {
            if (page) page->Navigate("app:" + arg);
        };
        return true;
    }
    Fail("unknown command: " + line);
    return false;
}
