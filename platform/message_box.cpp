/*
 * Shows message boxes and file dialogs, or answers them from a queue when the run is headless.
 * MessageBox and the file choosers first ask IsHeadless; a scripted run then takes the next queued
 * answer or path, and a real run opens a Qt dialog or, for boxes, the installed application
 * function. The queues, the mode and the record of boxes sit in one process-wide Script under one
 * mutex. That mutex is not recursive, so it is held only for short steps and never while a hook or
 * a dialog runs.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTreeView>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/cp1252.h"
#include "platform/deck_file_type.h"
#include "platform/diagnostics.h"
#include "platform/version_block.h"

namespace qvplatform {
namespace {

// `answers` and `files` are taken from the front and filled at the back. `loaded` tells that the
// environment has had its one chance to fill them.
struct Script {
    std::mutex mutex;
    bool loaded = false;
    int mode = -1;
    std::deque<int> answers;
    std::deque<std::string> files;
    std::vector<ShownBox> shown;
};

Script& TheScript() {
    static Script s;
    return s;
}

// Reads the environment's script once; the mutex is held.
void LoadEnv(Script& s) {
    if (s.loaded) return;
    s.loaded = true;
    if (const char* a = std::getenv("QV_BOX_ANSWERS")) {
        std::string text = a;
        std::size_t pos = 0;
        // Empty items are skipped: "6,,7" queues 6 and 7. An item that is not a number queues 0,
        // as atoi gives it.
        while (pos <= text.size()) {
            std::size_t end = text.find(',', pos);
            if (end == std::string::npos) end = text.size();
            std::string item = text.substr(pos, end - pos);
            if (!item.empty()) s.answers.push_back(std::atoi(item.c_str()));
            pos = end + 1;
        }
    }
    if (const char* f = std::getenv("QV_FILE_CHOICES")) {
        std::string text = f;
        std::size_t pos = 0;
        // Unlike the box answers, empty items are kept here, because an empty path stands for a
        // cancelled dialog: "/a;;/b" picks /a, cancels once, then picks /b.
        while (pos <= text.size()) {
            std::size_t end = text.find(';', pos);
            if (end == std::string::npos) end = text.size();
            s.files.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
    }
}

QString Q(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

int CautiousAnswer(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

void Record(const std::string& text, const std::string& title, unsigned flags, int answer,
            unsigned helpId) {
    // Takes the mutex itself, so a caller must have let go of it first.
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.shown.push_back({text, title, flags, answer, helpId});
}

int RealBox(const std::string& text, const std::string& title, unsigned flags, void* owner) {
    QMessageBox box(static_cast<QWidget*>(owner));
    // Keeps Qt from reading markup into the text, so that "<b>" shows as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(Q(text));
    // An empty title would read as the program's file name.
    box.setWindowTitle(Q(title.empty() ? ProgramTitle() : title));
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Ties a Qt button to the ID that callers expect. The order in the list matters, since the
    // default button is picked by its position.
    struct B {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<B> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT},
                   {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.button;
    box.setStandardButtons(all);
    // The flag holds the position in its third hex digit: MB_DEFBUTTON2 is 0x100, which gives 1,
    // the second button. A position past the end, such as the third of Yes and No, leaves the
    // choice to Qt.
    std::size_t def = (flags & MB_DEFMASK) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (auto& b : buttons)
        if (clicked && clicked == box.button(b.button)) return b.id;
    // Closed by the window's close box or Escape.
    for (auto& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    // A lone OK counts as pressed when the box is closed. A box with several buttons but no
    // Cancel, such as Yes and No, gives 0, which is none of the IDs.
    return buttons.size() == 1 ? buttons[0].id : 0;
}

AppBoxFunction g_appBox = nullptr;

} // namespace

AppBoxFunction SetAppBoxFunction(AppBoxFunction box) {
    AppBoxFunction old = g_appBox;
    g_appBox = box;
    return old;
}

void SetHeadlessMode(int mode) {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    // A negative mode hands the decision back to the environment; from 0 up, 1 alone means
    // scripted.
    s.mode = mode;
}

bool IsHeadless() {
    Script& s = TheScript();
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        // A mode that was set outranks everything below, even QV_HEADLESS=1.
        if (s.mode >= 0) return s.mode == 1;
    }
    if (const char* h = std::getenv("QV_HEADLESS"); h && std::string(h) == "1") return true;
    // Widgets need a QApplication; a plain QGuiApplication or none at all cannot show a box.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

void PushBoxAnswer(int answer) {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    // The environment is read before the push so that its answers stay in front: with
    // QV_BOX_ANSWERS=6, pushing 7 gives 6 first and then 7.
    LoadEnv(s);
    s.answers.push_back(answer);
}

void PushFileChoice(std::string path) {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    LoadEnv(s);
    s.files.push_back(std::move(path));
}

void ClearScript() {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    // Marks the environment as read, so that its answers do not come back on the next use. After
    // this, boxes get the cautious answer until something is pushed.
    s.loaded = true;
    s.answers.clear();
    s.files.clear();
}

const std::vector<ShownBox>& ShownBoxes() {
    // Hands out the live list without a copy. The next box may move its elements, so a reference
    // to one of them must not be kept across a box.
    return TheScript().shown;
}

void ClearShownBoxes() {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.shown.clear();
}

ScriptedBoxHook& BoxHook() {
    static ScriptedBoxHook hook;
    return hook;
}

void SetScriptedBoxHook(ScriptedBoxHook hook) {
    BoxHook() = std::move(hook);
}

int SystemMessageBox(const std::string& text, const std::string& title, unsigned flags,
                     void* owner, unsigned) {
    // The desktop's box has no help button to give the page to.
    return RealBox(text, title, flags, owner);
}

int MessageBox(const std::string& text, const std::string& title, unsigned flags, void* owner,
               unsigned helpId) {
    int answer;
    if (IsHeadless()) {
        // Runs on a copy and without the mutex, so the hook may replace itself, push the answer
        // for this very box or open another one. A box opened inside it takes its answer first and
        // is recorded first. The hook sees answer 0, as none is chosen yet.
        if (ScriptedBoxHook hook = BoxHook()) hook(ShownBox{text, title, flags, 0, helpId});
        Script& s = TheScript();
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            LoadEnv(s);
            if (!s.answers.empty()) {
                answer = s.answers.front();
                s.answers.pop_front();
            } else {
                answer = CautiousAnswer(flags);
            }
        }
        std::fprintf(stderr, "[box] %s: %s -> %d\n", Cp1252ToUtf8(title).c_str(),
                     Cp1252ToUtf8(text).c_str(), answer);
    } else if (g_appBox) {
        answer = g_appBox(text, title, flags, helpId, owner);
    } else {
        answer = RealBox(text, title, flags, owner);
    }
    // All three ways end here, so a box is recorded once and only after its answer is known.
    Record(text, title, flags, answer, helpId);
    return answer;
}

// A headless file dialog takes the script's next path; none cancels.
static int ScriptedFileAnswer(const char* kind, const std::string& title, std::string& chosen) {
    Script& s = TheScript();
    std::lock_guard<std::mutex> guard(s.mutex);
    LoadEnv(s);
    std::string path;
    // A queued empty path is used up like any other and then cancels below; `chosen` keeps its old
    // value in that case.
    if (!s.files.empty()) {
        path = s.files.front();
        s.files.pop_front();
    }
    std::fprintf(stderr, "[%s] %s -> %s\n", kind, Cp1252ToUtf8(title).c_str(),
                 path.empty() ? "cancel" : path.c_str());
    if (path.empty()) return IDCANCEL;
    chosen = path;
    return IDOK;
}

namespace {

// Names a deck file's type as the desktop entry does even where the user's
// mime cache was never rebuilt, when Qt would guess it from the first bytes.
class SProjectTypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        // A folder whose name happens to end in the deck suffix keeps its ordinary type. The
        // suffix is compared without regard to case.
        if (!info.isDir() &&
            info.suffix().compare(QLatin1String(kDeckSuffix), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kDeckTypeComment);
        return QFileIconProvider::type(info);
    }
};

} // namespace

void PrepareFileDialog(void* fileDialog) {
    auto* dialog = static_cast<QFileDialog*>(fileDialog);
    if (!dialog) return;
    // Kept for the whole run: a dialog's folder reader may still ask it.
    static auto* names = new SProjectTypeNames;
    dialog->setIconProvider(names);
    // The list is looked up by the name it has inside Qt's widget dialog. Where there is none, the
    // dialog keeps its own layout and size.
    auto* list = dialog->findChild<QTreeView*>("treeView");
    if (!list) return;
    QHeaderView* header = list->header();
    // Qt would otherwise give the spare width to the last column. The next two calls must stay in
    // this order: the first sets every column to fit its contents, the second then makes an
    // exception of column 0, the name.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Only ever enlarges: a dialog that is 900 by 400 becomes 900 by 460.
    dialog->resize(dialog->size().expandedTo(QSize(760, 460)));
}

namespace {

// One file to open or to write, in a dialog that shows its columns whole.
int ChooseOneFile(const std::string& title, const std::string& start, bool save,
                  std::string& chosen, void* owner) {
    QFileDialog dialog(static_cast<QWidget*>(owner), Q(title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    PrepareFileDialog(&dialog);
    // A save starts from a file's folder with its name filled in.
    const QFileInfo where(QString::fromStdString(start));
    // "/logs/a.txt" opens /logs with a.txt filled in. When `start` is an existing folder there is
    // no name to fill in, and the dialog just opens there.
    if (save && !start.empty() && !where.isDir()) {
        dialog.setDirectory(where.absolutePath());
        dialog.selectFile(where.fileName());
    } else if (!start.empty()) {
        dialog.setDirectory(QString::fromStdString(start));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    chosen = dialog.selectedFiles().front().toStdString();
    return IDOK;
}

} // namespace

int ChooseExistingFile(const std::string& title, const std::string& startFolder,
                       std::string& chosen, void* owner) {
    if (IsHeadless()) return ScriptedFileAnswer("file dialog", title, chosen);
    return ChooseOneFile(title, startFolder, false, chosen, owner);
}

namespace {
// Written by ChooseExistingFiles alone; the choosers for a single file leave it as it was.
FileDialogSeen g_lastFileDialog;
} // namespace

const FileDialogSeen& LastFileDialog() {
    return g_lastFileDialog;
}

std::vector<std::string> FileDialogNameFilters(const std::string& filter,
                                               const std::string& defaultName) {
    std::vector<std::string> out;
    // A wildcard default such as "*.log" becomes a filter of its own. It goes first because Qt
    // starts with the first filter in the list.
    if (defaultName.find_first_of("*?") != std::string::npos) out.push_back(defaultName);
    // Pairs of a shown name and its patterns, each ended by "|".
    std::vector<std::string> parts;
    std::size_t at = 0;
    // A closing "|" adds no empty part, since the loop stops at the end of the text: "Logs|*.txt|"
    // gives two parts.
    while (at < filter.size()) {
        std::size_t bar = filter.find('|', at);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(at, bar - at));
        at = bar + 1;
    }
    // Steps by pairs, so a last name without patterns is dropped. "Logs|*.txt;*.log" becomes "Logs
    // (*.txt *.log)", with spaces because Qt separates patterns that way.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) continue;
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // Qt takes the patterns from the parentheses of the name.
        const std::string& name = parts[i];
        // A name that already has a parenthesis is passed on unchanged, so the patterns written in
        // it are the ones that apply, not those of its pair.
        out.push_back(name.find('(') != std::string::npos ? name : name + " (" + patterns + ")");
    }
    return out;
}

int ChooseExistingFiles(const std::string& title, const std::string& startFolder,
                        const std::string& filter, const std::string& defaultName, bool multiple,
                        std::vector<std::string>& chosen, void* owner) {
    // Stored before the headless check, so scripted and real dialogs both leave their trace,
    // cancelled ones included.
    g_lastFileDialog = FileDialogSeen{title, filter, defaultName, multiple};
    if (IsHeadless()) {
        std::string answer;
        const int result = ScriptedFileAnswer("file dialog", title, answer);
        if (result != IDOK) return result;
        chosen.clear();
        std::size_t at = 0;
        // The answer "/a" and "/b" on two lines gives both files with `multiple` and only /a
        // without it. Empty lines are passed over, and if nothing is left the dialog counts as
        // cancelled, with `chosen` already emptied.
        while (at <= answer.size()) {
            std::size_t end = answer.find('\n', at);
            if (end == std::string::npos) end = answer.size();
            if (end > at) chosen.push_back(answer.substr(at, end - at));
            if (!multiple) break;
            at = end + 1;
        }
        return chosen.empty() ? IDCANCEL : IDOK;
    }
    QFileDialog dialog(static_cast<QWidget*>(owner), Q(title));
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    PrepareFileDialog(&dialog);
    if (!startFolder.empty()) dialog.setDirectory(QString::fromStdString(startFolder));
    QStringList names;
    for (const std::string& f : FileDialogNameFilters(filter, defaultName)) names << Q(f);
    if (!names.isEmpty()) dialog.setNameFilters(names);
    // Only a plain name can be preselected; one with a wildcard has already served as a filter
    // above.
    if (!defaultName.empty() && defaultName.find_first_of("*?") == std::string::npos)
        dialog.selectFile(Q(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    chosen.clear();
    for (const QString& f : dialog.selectedFiles()) chosen.push_back(f.toStdString());
    return IDOK;
}

int ChooseSaveFile(const std::string& title, const std::string& suggested, std::string& chosen,
                   void* owner) {
    if (IsHeadless()) return ScriptedFileAnswer("save dialog", title, chosen);
    return ChooseOneFile(title, suggested, true, chosen, owner);
}

} // namespace qvplatform
