/*
 * Supplies text helpers that return a changed copy, a few that edit the caller's string in place,
 * and some process-wide objects. The shared objects are function-local statics, created on first
 * use and handed out by reference, so every caller works on the same font name and the same
 * scratch streams. The single-character trims and the quoting are built on the more general
 * functions beside them.
 */
#include "foundation/string_utils.h"

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

std::ostringstream& ScratchStream() {
    static std::ostringstream out;
    return out;
}

std::istringstream& ScratchInputStream() {
    static std::istringstream in;
    return in;
}

namespace {
std::string& FontName() {
    static std::string name = "Arial";
    return name;
}
} // namespace

const std::string& InterfaceFontName() {
    return FontName();
}
// A null name stores an empty text; it does not bring back "Arial".
void SetInterfaceFontName(const char* name) {
    FontName() = name ? name : "";
}
void SetInterfaceFontName(const std::string& name) {
    FontName() = name;
}

// "7" and "123" give "  7" and "123"; the longer text gets no padding.
std::pair<std::string, std::string> PadToSameWidth(const std::string& a, const std::string& b) {
    const std::size_t w = a.size() > b.size() ? a.size() : b.size();
    return {std::string(w - a.size(), ' ') + a, std::string(w - b.size(), ' ') + b};
}

std::string StripSuffix(const std::string& text, std::string_view suffix) {
    if (text.size() > suffix.size() && std::string_view(text).ends_with(suffix))
        return text.substr(0, text.size() - suffix.size());
    return {};
}

// The transform is applied to both sides before comparing, so with a lower-casing one "Deck" and
// "deal" share 2 characters.
std::size_t CommonPrefixLength(std::string_view a, std::string_view b,
                               const std::function<char(char)>& transform) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size()) {
        const char x = transform ? transform(a[n]) : a[n];
        const char y = transform ? transform(b[n]) : b[n];
        if (x != y) break;
        ++n;
    }
    return n;
}

// A text made up wholly of characters from the set has no first other character and comes back
// empty.
std::string TrimLeftChars(const std::string& text, std::string_view set) {
    const std::size_t p = text.find_first_not_of(set);
    return p == std::string::npos ? std::string() : text.substr(p);
}

std::string TrimLeftChar(const std::string& text, char c) {
    return TrimLeftChars(text, std::string_view(&c, 1));
}

std::string TrimRightChars(const std::string& text, std::string_view set) {
    const std::size_t p = text.find_last_not_of(set);
    return p == std::string::npos ? std::string() : text.substr(0, p + 1);
}

std::string TrimRightChar(const std::string& text, char c) {
    return TrimRightChars(text, std::string_view(&c, 1));
}

std::string RemoveChar(const std::string& text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char x : text)
        if (x != c) out += x;
    return out;
}

std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out = text;
    // A replacement holding `from` would be found again forever: go on after it.
    const bool goOn = to.find(from) != std::string_view::npos;
    // Searching "again from the start" only needs to look back over the
    // replacement's left edge; nothing before it has changed. The cap stops
    // rule pairs that would keep making new matches.
    std::size_t start = 0;
    // Removing "ab" from "aabb" finds it at 1 and leaves "ab"; start becomes 1 + 1 - 2 = 0, so the
    // newly joined "ab" is found too and the result is empty. If the rounds run out, the text is
    // returned as far as it got.
    for (std::size_t rounds = 4 * text.size() + 64; rounds > 0; --rounds) {
        const std::size_t p = out.find(from, start);
        if (p == std::string::npos) break;
        out.replace(p, from.size(), to);
        start = goOn ? p + to.size() : (p + 1 > from.size() ? p + 1 - from.size() : 0);
    }
    return out;
}

bool EraseFromIfChar(std::string& text, char c, std::size_t position) {
    if (position >= text.size() || text[position] != c) return false;
    text.erase(position);
    return true;
}

// The empty check must come first, since size() - 1 would wrap around for an empty text.
bool DropLastCharIf(std::string& text, char c) {
    if (text.empty()) return false;
    return EraseFromIfChar(text, c, text.size() - 1);
}

// A one-character text equal to c counts as wrapped, because its front and back are the same
// character.
bool IsWrappedIn(std::string_view text, char c) {
    return !text.empty() && text.front() == c && text.back() == c;
}

std::string QuoteIfNeeded(const std::string& text, char quote, std::string_view specials) {
    if (IsWrappedIn(text, quote)) return text;
    if (text.find_first_of(specials) == std::string::npos) return text;
    return quote + text + quote;
}
