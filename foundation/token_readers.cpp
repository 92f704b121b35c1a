/*
 * Reads delimited pieces from a text stream. Usable is the gate of the delimiter readers: it skips
 * white space and stops them at the end or on a failed stream. ReadToken chains SkipDelimiter and
 * ReadToDelimiter. Running into the end leaves only eofbit set, so `!in` stays false there and a
 * caller has to look at `found` or eof.
 */
#include "foundation/token_readers.h"

namespace {
bool Usable(std::istream& in) {
    if (!in.good()) return false;
    in >> std::ws;
    // std::ws sets eof at the end; the stream is then at its end.
    return in.good() && in.peek() != std::istream::traits_type::eof();
}
} // namespace

std::istream& SkipDelimiter(std::istream& in, std::string_view set) {
    if (!Usable(in)) return in;
    if (set.find(static_cast<char>(in.peek())) != std::string_view::npos) in.get();
    return in;
}

std::istream& SkipDelimiter(std::istream& in, char c) {
    return SkipDelimiter(in, std::string_view(&c, 1));
}

std::istream& ReadToDelimiter(std::istream& in, char& found, std::string& text,
                              std::string_view set) {
    found = 0;
    text.clear();
    if (!Usable(in)) return in;
    // Collected apart from `text`, so that a piece with no delimiter after it leaves `text` empty.
    std::string read;
    for (int ch; (ch = in.get()) != std::istream::traits_type::eof();) {
        const char c = static_cast<char>(ch);
        if (set.find(c) != std::string_view::npos) {
            text = std::move(read);
            found = c;
            return in;
        }
        read += c;
    }
    // No delimiter before the end: nothing is read.
    in.clear(std::ios::eofbit);
    return in;
}

std::istream& ReadToDelimiter(std::istream& in, char& found, std::string& text, char c) {
    return ReadToDelimiter(in, found, text, std::string_view(&c, 1));
}

std::istream& ReadToken(std::istream& in, char& found, std::string& text, std::string_view set) {
    // Suits quoted text: from "ab" "cd" with the quote as delimiter, one call skips the opening
    // quote and reads ab, the next gives cd.
    SkipDelimiter(in, set);
    return ReadToDelimiter(in, found, text, set);
}

std::istream& ReadToken(std::istream& in, char& found, std::string& text, char c) {
    return ReadToken(in, found, text, std::string_view(&c, 1));
}

std::istream& ReadEnclosed(std::istream& in, std::string& text, char lead, char delimiter) {
    // peek returns a byte as a non-negative int, so `lead` is widened the same way. Without a
    // `lead` the text stays untouched.
    if (!in.good() || in.peek() != static_cast<unsigned char>(lead)) return in;
    in.get();
    text.clear();
    for (int ch; (ch = in.get()) != std::istream::traits_type::eof();) {
        if (static_cast<char>(ch) == delimiter) return in;
        text += static_cast<char>(ch);
    }
    in.clear(std::ios::eofbit);
    return in;
}
