#pragma once
// A line that a client sent to the chat server, taken apart the way IRC
// servers read client lines: an ignored ":prefix", the command word, middle
// parameters split at blanks, and a trailing parameter after " :" kept
// exactly as sent.
#include <string>
#include <string_view>
#include <vector>

namespace qvserver {

struct ChatLine {
    std::string command; // in upper case
    std::vector<std::string> params;
    bool hasTrailing = false;
    std::string trailing;

    // The middle parameters, then the trailing one.
    std::size_t Count() const { return params.size() + (hasTrailing ? 1 : 0); }
    const std::string& Arg(std::size_t i) const;
};

enum class LineFault {
    kNone,
    kBinary,    // a control character (other than TAB) or DEL
    kNoCommand, // nothing but blanks or a prefix
    kBadCommand // a command word that is not letters, or digits
};

// Reads one line (without its LF; a trailing CR is already gone).
LineFault ParseChatLine(std::string_view raw, ChatLine& out);
const char* LineFaultText(LineFault fault);

// True for a line whose first word starts with PASS, in any case: such a line is never
// logged, not even when it is refused.
bool IsPassLine(std::string_view raw);

// A short, printable excerpt of a refused line for the log: control bytes
// shown as \xHH, cut after `max` characters.
std::string LogExcerpt(std::string_view raw, std::size_t max = 80);

// A log line kept to one line for every reader: control bytes and the
// UTF-8 forms of the Unicode line breaks (U+0085, U+2028, U+2029) become
// \xHH, all else stays as it is.
std::string OneLogLine(std::string_view text);

// Upper case of the 7-bit letters; logins and channel names compare so.
std::string FoldCase(std::string_view text);

} // namespace qvserver
