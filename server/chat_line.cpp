/*
 * Splits a chat protocol line into a command, parameters and trailing text, and prepares text for
 * the log. ParseChatLine goes from left to right with one position that its two helpers move on,
 * and Arg then reads parameters and trailing text as one row. IsPassLine looks at the raw line
 * instead, so it also recognises lines the parser refuses.
 */
#include "server/chat_line.h"

#include <cstdio>

namespace qvserver {

// For "CMD a :b c", Arg(0) is "a", Arg(1) is "b c" and anything beyond is empty. The reference
// points into the line, so it must not be used after the line is gone or parsed anew.
const std::string& ChatLine::Arg(std::size_t i) const {
    static const std::string empty;
    if (i < params.size()) return params[i];
    if (i == params.size() && hasTrailing) return trailing;
    return empty;
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

LineFault ParseChatLine(std::string_view raw, ChatLine& out) {
    // Cleared first, so a refused line leaves nothing of an earlier one behind.
    out = ChatLine{};
    for (char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass. Without the unsigned cast they could be negative and count as
        // below 0x20.
        if ((c < 0x20 && c != '\t') || c == 0x7f) return LineFault::kBinary;
    }
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < raw.size() && raw[p] == ' ') ++p;
    };
    auto word = [&] {
        std::size_t start = p;
        while (p < raw.size() && raw[p] != ' ') ++p;
        return raw.substr(start, p - start);
    };
    skipBlanks();
    if (p < raw.size() && raw[p] == ':') { // a client's own prefix means nothing here
        word();
        skipBlanks();
    }
    std::string_view command = word();
    // Also reached by a line that is empty, all blanks or only a prefix.
    if (command.empty()) return LineFault::kNoCommand;
    bool letters = true, digits = true;
    for (char c : command) {
        letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        digits = digits && c >= '0' && c <= '9';
    }
    // All letters or all digits will do, but a mixture such as "AB1" will not.
    if (!letters && !digits) return LineFault::kBadCommand;
    out.command = FoldCase(command);
    for (;;) {
        skipBlanks();
        if (p >= raw.size()) break;
        // A colon counts only at the start of a word, so "a:b" is a plain parameter. The rest is
        // taken with its blanks, and a lone ":" gives a trailing text that is present but empty.
        if (raw[p] == ':') {
            out.hasTrailing = true;
            out.trailing = std::string(raw.substr(p + 1));
            break;
        }
        out.params.emplace_back(word());
    }
    return LineFault::kNone;
}

const char* LineFaultText(LineFault fault) {
    switch (fault) {
    case LineFault::kNone:
        return "no fault";
    case LineFault::kBinary:
        return "control characters in the line";
    case LineFault::kNoCommand:
        return "no command";
    case LineFault::kBadCommand:
        return "not a command word";
    }
    return "?";
}

// Skips tabs as well as blanks, unlike the parser: "\tPASS x" is a bad command there but is still
// recognised here.
bool IsPassLine(std::string_view raw) {
    std::size_t p = 0;
    while (p < raw.size() && (raw[p] == ' ' || raw[p] == '\t')) ++p;
    if (p < raw.size() && raw[p] == ':') { // behind a prefix, too
        while (p < raw.size() && raw[p] != ' ') ++p;
        while (p < raw.size() && (raw[p] == ' ' || raw[p] == '\t')) ++p;
    }
    // Any word that starts so, since a malformed PASS line carries the
    // password as well.
    return raw.size() - p >= 4 && FoldCase(raw.substr(p, 4)) == "PASS";
}

// `max` counts bytes of the input; each may become four characters, so the result can be longer.
std::string LogExcerpt(std::string_view raw, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < raw.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (raw.size() > max) out += "...";
    return out;
}

// Keeps other UTF-8 text readable and escapes only what could end or disturb a line.
std::string OneLogLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](std::string_view bytes) {
        for (char ch : bytes) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(ch));
            out += buf;
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(text.substr(i, 1));
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x85) {
            // U+0085, a line end in Unicode. Both bytes are escaped, since half a sequence would
            // be malformed, and the second is then skipped.
            escape(text.substr(i, 2));
            i += 1;
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // U+2028 and U+2029, the line and paragraph separators, differ only in this last byte.
            escape(text.substr(i, 3));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace qvserver
