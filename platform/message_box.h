#pragma once
// Message boxes and the modal file chooser, with the MB_ flags and ID
// answers of the system boxes they stand in for.
//
// Headless runs never block: when no widget application runs, or the Qt
// platform is "offscreen" or "minimal", or QV_HEADLESS=1, a box takes its
// answer from the script (PushBoxAnswer, or the comma-separated numbers of
// QV_BOX_ANSWERS read on first use) and, when the script is empty, the
// box's most cautious answer: Cancel, else No, else Abort, else OK. The file
// chooser takes the next PushFileChoice (or the ';'-separated paths of
// QV_FILE_CHOICES); an empty script cancels.
#include <functional>
#include <string>
#include <vector>

// Box kinds and icons.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace qvplatform {

// -1 decides from the environment (the default), 0 forces real boxes,
// 1 forces scripted answers.
void SetHeadlessMode(int mode);
bool IsHeadless();

void PushBoxAnswer(int answer);
void PushFileChoice(std::string path);
void ClearScript();

// Every box shown (or answered by script) in this process, for tests.
struct ShownBox {
    std::string text;
    std::string title;
    unsigned flags = 0;
    int answer = 0;
    // The help page the box was shown for (0: none).
    unsigned helpId = 0;
};
const std::vector<ShownBox>& ShownBoxes();
void ClearShownBoxes();

// Called with each scripted box while it is up, before its answer is given:
// a test may pump events there, as a real box's own loop would (nested
// handlers then run inside the box). Null removes it.
using ScriptedBoxHook = std::function<void(const ShownBox&)>;
void SetScriptedBoxHook(ScriptedBoxHook hook);

// Shows a modal box and returns the button pressed: the application's box
// when one is installed, else the system's. `owner` is the widget to centre
// on (a QWidget*, or none); `helpId` the help page the box belongs to.
// Texts are Windows-1252.
int MessageBox(const std::string& text, const std::string& title, unsigned flags,
               void* owner = nullptr, unsigned helpId = 0);

// The application's own box for real runs: every box of the program comes
// to it, and it answers the button pressed, showing the box itself or
// leaving it to SystemMessageBox. Scripted runs never call it.
using AppBoxFunction = int (*)(const std::string& text, const std::string& title, unsigned flags,
                               unsigned helpId, void* owner);
// Installs the function (none: system boxes only); answers the previous one.
AppBoxFunction SetAppBoxFunction(AppBoxFunction box);
// The system's box itself, for an application box to leave a box to; the
// MessageBox call that asked the application records it.
int SystemMessageBox(const std::string& text, const std::string& title, unsigned flags,
                     void* owner = nullptr, unsigned helpId = 0);

// Lets the user pick an existing file. Returns IDOK with the full path in
// `chosen`, or IDCANCEL.
int ChooseExistingFile(const std::string& title, const std::string& startFolder,
                       std::string& chosen, void* owner = nullptr);
// Lets the user pick existing files in a dialog that shows the files a
// filter of the Win32 form names ("Log Files (*.txt)|*.txt|All Files
// (*.*)|*.*|"); a default name with a wildcard narrows the list further.
// With `multiple` several files may be chosen (a scripted answer holds them
// one to a line). Returns IDOK with the full paths in `chosen`, or IDCANCEL.
int ChooseExistingFiles(const std::string& title, const std::string& startFolder,
                        const std::string& filter, const std::string& defaultName, bool multiple,
                        std::vector<std::string>& chosen, void* owner = nullptr);
// The filter and default name of the last file dialog that ran, for tests.
struct FileDialogSeen {
    std::string title, filter, defaultName;
    bool multiple = false;
};
const FileDialogSeen& LastFileDialog();
// The dialog's name filters of a Win32 filter: "Log Files (*.txt)" and so on.
std::vector<std::string> FileDialogNameFilters(const std::string& filter,
                                               const std::string& defaultName);

// Lets the user name a file to write, starting from `suggested`; the same
// script as ChooseExistingFile in headless runs.
int ChooseSaveFile(const std::string& title, const std::string& suggested, std::string& chosen,
                   void* owner = nullptr);

// Readies a file dialog (a QFileDialog*) before it is pointed at a folder:
// a deck file's type reads as the project names it, and a dialog of Qt's
// own widgets shows its file list's size, type and date whole, the name
// taking the rest of the width, and opens wide enough for them.
void PrepareFileDialog(void* fileDialog);

} // namespace qvplatform
