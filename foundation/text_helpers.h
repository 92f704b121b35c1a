#pragma once
// Small text helpers: the program's own path and the parts of paths,
// English phrasing, splitting, joining, wrapping and tokenising text, the
// line splitter under the chat socket and a histogram width statistic.
// Path functions take "\", "/" and ":" as separators.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// --- text access -----------------------------------------------------------

// The last character, or '\0' for an empty text.
char LastChar(const std::string& s);
// The position in `t` just after `prefix` when `t` begins with it, else null.
const char* StartsWith(const char* t, const char* prefix);
// Compares the first `n` characters of `s` with the `m` characters of `t`
// without regard to case: 0 only when n == m and all of them match.
int CompareNoCase(const std::string& s, int n, const char* t, int m);
// True when `a` and `b` are the same text without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// --- module path and path parts ---------------------------------------------

// Records the running program's folder and file name; false when the
// system cannot tell (nothing changes then).
bool InitModulePath();
// Makes InitModulePath take `fullPath` as the program's path (tests, and
// programs embedded in another). Empty restores the system's answer.
void OverrideModulePath(const std::string& fullPath);
// Forgets the recorded path and any override, as before the first
// InitModulePath (tests that set a path put the process back so).
void ForgetModulePath();
// The program's folder, with its trailing separator.
const std::string& GetModuleDir();
// The program's file name.
const std::string& GetModuleFileName();
// The program's name without its extension.
std::string GetModuleBaseName();
std::string PathInModuleDir(const std::string& relative);

std::string DirectoryOf(const std::string& path);
std::string DirectoryOfNoSeparator(const std::string& path);
std::string FileNameOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
std::string ExtensionOf(const std::string& path);
std::string QuoteIfSpaced(const std::string& text);
bool IsPathSeparator(char c);

// --- English phrasing ------------------------------------------------------

// "1 minute", "2 bosses", "3 cities"; the stream's width applies to n.
void PutPlural(std::ostream& o, long n, const std::string& noun);
bool IsVowel(char c);
const char* IndefiniteArticle(const std::string& word);
// "5 minutes", "2:05 minutes", "45 seconds".
void PutDuration(std::ostream& o, long seconds, int width = 0);
std::string FormatDuration(long seconds, int width = 0);
// "1:30" and "90s" give 90, "2m" gives 120; anything else gives 0.
long ParseDuration(const std::string& text);

// --- splitting, joining, wrapping ------------------------------------------

// (offset, length) of a piece of a text.
using TextPiece = std::pair<int, int>;

// The pieces between the separators (empty ones included); `endedInside`
// tells whether the text ended inside a piece. At line feeds, each piece
// loses one trailing carriage return.
std::vector<std::string> SplitAt(const char* text, char separator, bool* endedInside = nullptr);
std::string JoinWith(const std::vector<std::string>& parts, char separator);
std::vector<TextPiece> CutFixedWidth(const char* text, int width);
// Lines of at most `maxLength` characters, broken at `breakChar` where one
// lies within reach (the break character belongs to no piece).
std::vector<TextPiece> WrapAt(const char* text, int maxLength, char breakChar);
std::string TextBetween(const std::string& text, char a, char b);
// "Deck" -> "Deck 1", "Deck 9" -> "Deck 10".
void IncrementTrailingNumber(std::string& text);

// --- tokens over a set of delimiter characters -----------------------------

int TokenStart(const std::string& text, const std::string& delimiters, int pos);
int TokenEnd(const std::string& text, const std::string& delimiters, int pos);
std::string TokenSpan(const std::string& text, const std::string& delimiters, int first, int last);
std::string TokenSpanTrimmed(const std::string& text, const std::string& delimiters, int first,
                             int last);
std::string TokensFrom(const std::string& text, const std::string& delimiters, int first);

namespace XQ {

// Cuts received bytes into whole lines; a line that arrives in several
// pieces is delivered once, whole. Delimiters are not kept (a CR before an
// LF stays in its line); empty pieces between two delimiters count; the
// piece after the last delimiter waits as the remainder.
class BSplitter {
public:
    virtual ~BSplitter();
    void Split(std::string_view text, char delimiter);
    // The same over a NUL-ended text.
    void Feed(const char* data, char lineEnd);
    const std::string& Pending() const { return m_pending; }
    void ClearPending() { m_pending.clear(); }

protected:
    virtual void TakeLines(std::vector<std::string>& lines) = 0;

private:
    std::string m_pending;
};

} // namespace XQ

// Largest bin count and sample count of a histogram, for column widths.
struct SHistoStats {
    std::uint32_t maximum = 0;
    std::int32_t count = 0;
    void Clear() { maximum = 0, count = 0; }
    void NoteBin(std::uint32_t binCount) {
        if (binCount > maximum) maximum = binCount;
    }
    int MaxWidth() const;
};

// --- taskbar ---------------------------------------------------------------

// Brings a window's taskbar entry forward.
class ITaskbarList {
public:
    virtual ~ITaskbarList();
    virtual void ActivateTab(void* window) = 0; // a QWidget*
};
bool InitTaskbarList();
ITaskbarList* GetTaskbarList();
void ReleaseTaskbarList();
