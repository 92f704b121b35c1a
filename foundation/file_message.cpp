/*
 * Parses a command line into a message, loads the named text file and passes both to a replaceable
 * dialog function. RunFileMessageCommand reads size, buttons and name in that order, and the first
 * error writes one line to the sink and ends the command with 0. The dialog is called only once
 * the file has given at least one paragraph.
 */
#include "foundation/file_message.h"

#include <fstream>
#include <istream>
#include <sstream>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "platform/message_box.h"

namespace {

int DefaultDialog(const SFileMessage& message) {
    // Trainer pages come one after another whatever is answered; the result is that of the last
    // page, or IDOK when there are none.
    if (message.buttons == 16) {
        int result = IDOK;
        for (const std::string& page : message.paragraphs)
            result = qvplatform::MessageBox(page, "", MB_OK);
        return result;
    }
    std::string text;
    for (const std::string& p : message.paragraphs) text += (text.empty() ? "" : "\n\n") + p;
    return qvplatform::MessageBox(text, "", message.buttons == 4 ? MB_YESNO : MB_OK);
}

// Held in a function so that the default is in place at the first use, even from another file's
// static initialisation.
FileMessageDialog& Dialog() {
    static FileMessageDialog dialog = &DefaultDialog;
    return dialog;
}

// The first letter of the next word, 0 when there is none.
char NextWordLetter(std::istream& in) {
    // Only the first letter counts and its case matters: "Small" reads as S, "small" is refused.
    std::string word;
    return in >> word ? word[0] : 0;
}

// Text of blanks only becomes empty: the first erase clears it, and in the second npos + 1 wraps
// to 0.
std::string Trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    s.erase(0, s.find_first_not_of(blanks));
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

int Fail(XQ::IParseBillboard& sink, const std::string& text) {
    XQ::JBillboard::ShowErrorBillboard(sink, text);
    return 0;
}

} // namespace

// Passing the answered pointer back in restores the earlier dialog.
FileMessageDialog SetFileMessageDialog(FileMessageDialog dialog) {
    FileMessageDialog old = Dialog();
    Dialog() = dialog ? dialog : &DefaultDialog;
    return old;
}

int RunFileMessageCommand(XQ::IParseBillboard& sink, std::istream& args) {
    SFileMessage message;
    switch (NextWordLetter(args)) {
    case 'S':
        message.size = 0;
        break;
    case 'M':
        message.size = 1;
        break;
    case 'L':
        message.size = 2;
        break;
    default:
        return Fail(sink, "Expected $size in [SML].");
    }
    switch (NextWordLetter(args)) {
    case 'O':
        message.buttons = 0;
        break;
    case 'Y':
        message.buttons = 4;
        break;
    case 'T':
        message.buttons = 16;
        break;
    default:
        return Fail(sink, "Expected $buttons in [OYT]*.");
    }
    std::string name;
    // The whole rest of the line is the name, so it may hold blanks.
    std::getline(args, name);
    name = Trimmed(name);
    if (name.empty()) return Fail(sink, "Expected $filename.");

    bool absolute = name[0] == '/';
    // Kind -1 makes FindFile take the name as a full path instead of looking below a folder of the
    // table.
    std::string path = absolute ? FindFile(-1, name) : FindFile(kDirHome, name);
    if (path.empty()) return Fail(sink, name + ": File not found.");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(sink, path + ": Couldn't open file.");
    // Read one byte past the limit to tell a file that is too large.
    std::string text(kFileMessageLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // 65536 bytes still pass, 65537 do not. Carriage returns count, since they are taken out only
    // afterwards.
    if (text.size() > kFileMessageLimit) return Fail(sink, path + ": File too large.");
    std::erase(text, '\r');
    std::istringstream lines(text);
    if (ReadParagraphs(lines, message.paragraphs) == 0)
        return Fail(sink, path + ": File had 0 paragraphs.");
    message.path = path;
    Log(5) << "CJMD::FLM " << path << ", " << message.paragraphs.size() << " paragraphs"
           << std::endl;
    return Dialog()(message);
}
