/*
 * Implements the text helpers as free functions over byte strings. DirectoryOf, FileNameOf and
 * BaseNameOf find their cut with LastSeparator; InitModulePath runs the program's path through the
 * first two and keeps the parts in file-level strings that the getters and PathInModuleDir read,
 * so it has to run before them. TokenSpan walks the text with TokenStart and TokenEnd, and
 * TokenSpanTrimmed and TokensFrom build on it. BSplitter carries an unfinished line from one call
 * to the next. The taskbar object exists only between InitTaskbarList and ReleaseTaskbarList.
 */
#include "foundation/text_helpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/event_pump.h"
#include "platform/process.h"

namespace {
std::string g_moduleDir;
std::string g_moduleFile;
std::string g_moduleOverride;

std::size_t LastSeparator(const std::string& s, std::size_t before = std::string::npos) {
    return s.find_last_of("\\/:", before);
}
} // namespace

char LastChar(const std::string& s) {
    return s.empty() ? '\0' : s.back();
}

const char* StartsWith(const char* t, const char* prefix) {
    if (!t || !prefix) return nullptr;
    std::size_t n = std::strlen(prefix);
    return std::strncmp(t, prefix, n) == 0 ? t + n : nullptr;
}

// Only `n` is clamped to its text, so `t` must have at least min(n, m) readable characters. When
// the common part matches, the shorter text sorts first: "ab" against "ABC" gives 2 - 3 = -1.
int CompareNoCase(const std::string& s, int n, const char* t, int m) {
    n = std::clamp(n, 0, static_cast<int>(s.size()));
    if (!t) m = 0;
    int k = std::min(n, m);
    for (int i = 0; i < k; ++i) {
        int a = std::tolower(static_cast<unsigned char>(s[i]));
        int b = std::tolower(static_cast<unsigned char>(t[i]));
        if (a != b) return a - b;
    }
    return n - m;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

bool InitModulePath() {
    std::string path = g_moduleOverride.empty() ? qvplatform::ExecutablePath() : g_moduleOverride;
    if (path.empty()) return false;
    g_moduleDir = DirectoryOf(path);
    g_moduleFile = FileNameOf(path);
    return true;
}

// Takes effect at the next InitModulePath; the recorded parts stay as they are until then.
void OverrideModulePath(const std::string& fullPath) {
    g_moduleOverride = fullPath;
}
void ForgetModulePath() {
    g_moduleOverride.clear();
    g_moduleDir.clear();
    g_moduleFile.clear();
}
const std::string& GetModuleDir() {
    return g_moduleDir;
}
const std::string& GetModuleFileName() {
    return g_moduleFile;
}
std::string GetModuleBaseName() {
    return BaseNameOf(g_moduleFile);
}

std::string PathInModuleDir(const std::string& r) {
    if (r.empty()) return g_moduleDir;
    // A folder cut from a path ends in its separator, so a leading one in `r` is dropped to avoid
    // doubling it.
    if (IsPathSeparator(r[0])) return g_moduleDir + r.substr(1);
    return g_moduleDir + r;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t a = LastSeparator(path);
    return a == std::string::npos ? std::string(".") : path.substr(0, a + 1);
}

std::string DirectoryOfNoSeparator(const std::string& path) {
    std::string d = DirectoryOf(path);
    if (!d.empty() && IsPathSeparator(d.back())) d.pop_back();
    return d;
}

std::string FileNameOf(const std::string& s) {
    if (s.empty()) return {};
    std::size_t a = LastSeparator(s);
    if (a == std::string::npos) return s;
    if (a + 1 < s.size()) return s.substr(a + 1);
    // Guards the a - 1 below, which would wrap round to npos for a text that is a single
    // separator.
    if (a == 0) return {};
    // The text ends in a separator, so the name is what stands between the last two: "a/b/" gives
    // "b".
    std::size_t b = LastSeparator(s, a - 1);
    if (b == std::string::npos) return s.substr(0, a);
    return s.substr(b + 1, a - b - 1);
}

std::string BaseNameOf(const std::string& path) {
    std::size_t a = LastSeparator(path);
    std::size_t start = a == std::string::npos ? 0 : a + 1;
    std::size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: "a.b/c" gives "c". Only the last dot cuts, so
    // "x.tar.gz" gives "x.tar".
    if (dot == std::string::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}

std::string ExtensionOf(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    if (path.find_first_of("\\/:", dot) != std::string::npos) return {};
    return path.substr(dot);
}

std::string QuoteIfSpaced(const std::string& text) {
    bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (quoted || text.find(' ') == std::string::npos) return text;
    return "\"" + text + "\"";
}

// The last letter is held back and written with the ending: "city" becomes "cit" + "ies", "boss"
// becomes "bos" + "ses".
void PutPlural(std::ostream& o, long n, const std::string& w) {
    o << n << ' ';
    if (w.empty()) return;
    char last = w.back();
    o << w.substr(0, w.size() - 1);
    if (n == 1)
        o << last;
    else if (last == 's')
        o << "ses";
    else if (last == 'y')
        o << "ies";
    else
        o << last << 's';
}

bool IsVowel(char c) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating NUL, so '\0' has to be ruled out first.
    return u != '\0' && std::strchr("AEIOU", u) != nullptr;
}

const char* IndefiniteArticle(const std::string& word) {
    return !word.empty() && IsVowel(word[0]) ? "an" : "a";
}

void PutDuration(std::ostream& o, long s, int width) {
    if (width != 0) {
        o.fill(' ');
        o.width(width);
    }
    // 125 gives m = 2 and r = 5, hence "2:05 minutes"; 120 gives "2 minutes", 45 gives "45
    // seconds" and 0 gives "0 minutes".
    long m = s / 60, r = s % 60;
    if (r == 0) {
        PutPlural(o, m, "minute");
    } else if (m != 0) {
        char fill = o.fill();
        o << m << ':' << std::setw(2) << std::setfill('0') << r << std::setfill(fill) << " minutes";
    } else {
        PutPlural(o, r, "second");
    }
}

std::string FormatDuration(long seconds, int width) {
    std::ostringstream o;
    PutDuration(o, seconds, width);
    return o.str();
}

long ParseDuration(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    long n = 0;
    char c = 0;
    // The unit is the next character that is not a blank, so the texts
    // that FormatDuration writes ("5 minutes") read back.
    if (!(in >> n) || !(in >> c)) return 0;
    // Beyond about thirty years a text reads as no duration, so that no
    // number written in it overflows the seconds.
    constexpr long kMaxSeconds = 1000L * 1000 * 1000;
    auto within = [](long v, long limit) { return v >= -limit && v <= limit; };
    if (c == ':') {
        long rest = 0;
        in >> rest;
        // With both parts limited the sum stays within 2,000,000,000, which a 32-bit long still
        // holds. A second part that is missing or has no digits counts as 0, so "5:" gives 300.
        if (!within(n, kMaxSeconds / 60) || !within(rest, kMaxSeconds)) return 0;
        return n * 60 + rest;
    }
    if (c == 'm') return within(n, kMaxSeconds / 60) ? n * 60 : 0;
    if (c == 's') return within(n, kMaxSeconds) ? n : 0;
    return 0;
}

// "a,,b" gives "a", "", "b" and ends inside a piece; "a,b," gives two pieces and does not. An
// empty or null text gives no pieces.
std::vector<std::string> SplitAt(const char* text, char c, bool* endedInside) {
    std::vector<std::string> out;
    std::string t = text ? text : "";
    std::size_t pos = 0;
    while (pos < t.size()) {
        std::size_t hit = t.find(c, pos);
        if (hit == std::string::npos) break;
        out.push_back(t.substr(pos, hit - pos));
        pos = hit + 1;
    }
    bool inside = pos < t.size();
    if (inside) out.push_back(t.substr(pos));
    if (endedInside) *endedInside = inside;
    if (c == '\n')
        for (auto& p : out)
            if (!p.empty() && p.back() == '\r') p.pop_back();
    return out;
}

std::string JoinWith(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

namespace {
void CutInto(std::vector<TextPiece>& out, int offset, int length, int width) {
    if (width <= 0) {
        if (length > 0) out.emplace_back(offset, length);
        return;
    }
    while (length > width) {
        out.emplace_back(offset, width);
        offset += width;
        length -= width;
    }
    if (length > 0) out.emplace_back(offset, length);
}
} // namespace

std::vector<TextPiece> CutFixedWidth(const char* text, int width) {
    std::vector<TextPiece> out;
    CutInto(out, 0, text ? static_cast<int>(std::strlen(text)) : 0, width);
    return out;
}

// `last` is the latest break within reach of `start`, `next` the first one beyond it. Take "aa bb
// cc" with L = 5 and a blank: the breaks at 2 and 5 are both in reach, so (0, 5) goes out; the
// next line starts at 6 with no break left and gives (6, 2).
std::vector<TextPiece> WrapAt(const char* text, int L, char c) {
    std::vector<TextPiece> out;
    std::string t = text ? text : "";
    const long n = static_cast<long>(t.size());
    const long none = -1;
    auto findAfter = [&](long p) -> long {
        std::size_t hit = t.find(c, static_cast<std::size_t>(p + 1));
        return hit == std::string::npos ? none : static_cast<long>(hit);
    };
    // A width below 1 would never move `start` forward.
    if (L <= 0) L = 1;
    long start = 0, last = 0, next = 0;
    for (;;) {
        while (next != none && next - start <= L) {
            last = next;
            next = findAfter(next);
        }
        if (start < last) {
            if (next == none && n - start <= L) {
                out.emplace_back(start, n - start);
                return out;
            }
            out.emplace_back(start, last - start);
        } else {
            if (next == none) {
                CutInto(out, static_cast<int>(start), static_cast<int>(n - start), L);
                return out;
            }
            out.emplace_back(start, L);
            // A hard cut loses no character: start = last + 1 below resumes right after the L
            // characters, while after a real break the same step skips the break character.
            last = start + L - 1;
        }
        start = last + 1;
        if (start >= n) return out;
    }
}

std::string TextBetween(const std::string& text, char a, char b) {
    std::size_t i = text.find(a);
    if (i == std::string::npos) return {};
    std::size_t j = text.find(b, i + 1);
    if (j == std::string::npos) return text.substr(i + 1);
    return text.substr(i + 1, j - i - 1);
}

void IncrementTrailingNumber(std::string& text) {
    std::size_t space = text.rfind(' ');
    // Without a blank there is no number to raise, even if the text is all digits: the "x" makes
    // "7" become "7 1".
    std::string tail = space == std::string::npos ? std::string("x") : text.substr(space + 1);
    bool digits =
        std::all_of(tail.begin(), tail.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits) {
        text += " 1";
        return;
    }
    // A text ending in a blank passes the digit check with an empty tail, so "Deck " becomes "Deck
    // 1".
    if (tail.empty()) tail = "0";
    // Decimal increment on the digits, so no length overflows.
    int i = static_cast<int>(tail.size()) - 1;
    while (i >= 0 && tail[i] == '9') tail[i--] = '0';
    // All nines have turned to zeros, so a digit is added: "99" becomes "00", then "100".
    if (i < 0)
        tail.insert(tail.begin(), '1');
    else
        ++tail[i];
    text = text.substr(0, space + 1) + tail;
}

int TokenStart(const std::string& text, const std::string& d, int pos) {
    if (pos < 0) pos = 0;
    std::size_t p = text.find_first_not_of(d, static_cast<std::size_t>(pos));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int TokenEnd(const std::string& text, const std::string& d, int pos) {
    if (pos < 0) pos = 0;
    std::size_t p = text.find_first_of(d, static_cast<std::size_t>(pos));
    return p == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(p);
}

// Takes tokens `first` to `last`, counted from 0, with the delimiters between them: "a, b;c" over
// ",; " with 1 and 2 gives "b;c".
std::string TokenSpan(const std::string& text, const std::string& d, int first, int last) {
    if (first < 0 || last < first) return {};
    int pos = 0, begin = -1, end = static_cast<int>(text.size());
    for (int i = 0; i <= last; ++i) {
        int s = TokenStart(text, d, pos);
        if (s < 0) {
            // Running out at or before `first` means nothing was found; later on the span simply
            // reaches the end of the text, trailing delimiters included.
            if (i <= first) return {};
            end = static_cast<int>(text.size());
            break;
        }
        int e = TokenEnd(text, d, s);
        if (i == first) begin = s;
        end = e;
        pos = e;
    }
    if (begin < 0) return {};
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string TokenSpanTrimmed(const std::string& text, const std::string& d, int first, int last) {
    std::string s = TokenSpan(text, d, first, last);
    std::size_t a = s.find_first_not_of(d);
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(d);
    return s.substr(a, b - a + 1);
}

std::string TokensFrom(const std::string& text, const std::string& d, int first) {
    // INT_MAX - 1, because the loop in TokenSpan counts one past `last` and would overflow at
    // INT_MAX.
    return TokenSpan(text, d, first, INT_MAX - 1);
}

namespace XQ {

BSplitter::~BSplitter() = default;

// With nothing pending, "ab\ncd" delivers "ab" and keeps "cd"; a following "ef\n" then delivers
// "cdef". TakeLines is called every time, with an empty list when no line was completed.
void BSplitter::Split(std::string_view text, char delimiter) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find(delimiter, at)) != std::string_view::npos; at = end + 1)
        lines.emplace_back(text.substr(at, end - at));
    lines.emplace_back(text.substr(at)); // after the last delimiter
    const bool incomplete = text.empty() || text.back() != delimiter;
    if (!m_pending.empty()) {
        // Must come before the remainder is taken: without a delimiter the front piece is also the
        // back one, and the new remainder has to include the old.
        lines.front() = m_pending + lines.front();
        m_pending.clear();
    }
    if (incomplete) m_pending = std::move(lines.back());
    lines.pop_back();
    // m_pending is settled before the call, so a TakeLines that feeds more text finds a consistent
    // state.
    TakeLines(lines);
}

void BSplitter::Feed(const char* data, char lineEnd) {
    Split(data ? std::string_view(data) : std::string_view(), lineEnd);
}

} // namespace XQ

int SHistoStats::MaxWidth() const {
    return static_cast<int>(std::to_string(maximum).size());
}

ITaskbarList::~ITaskbarList() = default;

namespace {
class CTaskbarList : public ITaskbarList {
public:
    void ActivateTab(void* window) override { qvplatform::ActivateWindow(window); }
};
std::unique_ptr<ITaskbarList> g_taskbar;
} // namespace

bool InitTaskbarList() {
    if (!g_taskbar) g_taskbar = std::make_unique<CTaskbarList>();
    return true;
}

// Null before InitTaskbarList and after ReleaseTaskbarList, which also ends the life of a pointer
// handed out earlier.
ITaskbarList* GetTaskbarList() {
    return g_taskbar.get();
}

void ReleaseTaskbarList() {
    g_taskbar.reset();
}
