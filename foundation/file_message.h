#pragma once
// The "#jmd" command's worker: shows the paragraphs of a text file that the
// local player names in a message box or as trainer pages.
#include <iosfwd>
#include <string>
#include <vector>

namespace XQ {
class IParseBillboard;
}

struct SFileMessage {
    int size = 0;    // 0 small, 1 medium, 2 large
    int buttons = 0; // 0 OK, 4 Yes and No, 16 trainer pages
    std::string path;
    std::vector<std::string> paragraphs;
};

// Shows the message and answers the dialog's result. The default shows the
// text, as plain text, in message boxes (one per page for trainer pages).
using FileMessageDialog = int (*)(const SFileMessage& message);
// Installs the dialog (null: the default); answers the one it replaces.
FileMessageDialog SetFileMessageDialog(FileMessageDialog dialog);

// Files larger than this are refused.
inline constexpr std::size_t kFileMessageLimit = 64 * 1024;

// Reads a size letter (S, M, L), button letters (O, Y, T) and a file name
// (relative to the home folder unless absolute) from `args`, loads the
// file's paragraphs and shows them; errors go to `sink` as "Error" lines.
// Answers the dialog's result, 0 on an error.
int RunFileMessageCommand(XQ::IParseBillboard& sink, std::istream& args);
