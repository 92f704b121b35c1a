/*
 * Keeps a table of program folders, indexed by kind, and finds files through it. The setup
 * functions add their rows first; InitFolders then settles the home folder, derives the product
 * root from the program's place and fills in the path and variant of the child rows. Lookups try a
 * row's variant folder ahead of its shared one. The sentries at the end exchange the current
 * folder with a string or a registry value, and exchange it back when they are destroyed.
 */
#include "foundation/folders.h"

#include <cctype>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/string_utils.h"
#include "foundation/text_helpers.h"
#include "platform/file_finder.h"
#include "platform/message_box.h"

namespace {

// A row's index is its folder kind, and its first value is the index of its parent. Rows with
// parent -1 are roots, whose name holds a whole path once SetDirRoot has run.
std::vector<SDirEntry> InitialRows() {
    return {
        {-1, "", kDirShared, 0, "", ""},         {-1, "", kDirShared, 0, "", ""},
        {1, "Help", kDirShared, 1, "", ""},      {1, "Logs", kDirPerVariant, 1, "", ""},
        {1, "Cache", kDirPerVariant, 1, "", ""}, {1, "bin", kDirPerVariant, 1, "", ""},
    };
}

// Adding kinds or roots can resize the vector, which makes references and pointers to its rows
// invalid.
std::vector<SDirEntry>& Table() {
    static std::vector<SDirEntry> rows = InitialRows();
    return rows;
}

std::string& ProductRoot() {
    static std::string root;
    return root;
}

bool InTable(int kind) {
    return kind >= 0 && kind < static_cast<int>(Table().size());
}

// An empty first part gives the second alone, and a first part that ends in a slash gets no second
// one, so the root "/" joins cleanly.
std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return qvplatform::SlashPath(b);
    if (a.back() == '/') return a + qvplatform::SlashPath(b);
    return a + "/" + qvplatform::SlashPath(b);
}

// Stops at one character, so that "/" stays the root instead of becoming empty.
std::string StripTrailing(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

bool HasFolder(const std::string& path, const char* name) {
    std::string found = qvplatform::ResolvePath(Join(path, name));
    return !found.empty() && IsRealDirectory(found);
}

// One test of a candidate file: found as a plain file, with its real name.
std::string TestFile(const std::string& full) {
    std::string found = qvplatform::ResolvePath(full);
    return !found.empty() && IsPlainFile(found) ? found : std::string();
}

// Tries the name as given, then with the last letter of its extension exchanged: "card.bmp" also
// finds "card.bm_", and "card.bm_" also finds "card.bmp". A name without an extension, or with
// another last letter, gets no second try.
std::string TestWithRetry(const std::string& full) {
    std::string found = TestFile(full);
    if (!found.empty()) return found;
    std::string ext = ExtensionOf(full);
    if (ext.empty()) return {};
    std::string retry = full;
    char& last = retry.back();
    if (last == 'P' || last == 'p')
        last = '_';
    else if (last == '_')
        last = 'p';
    else
        return {};
    return TestFile(retry);
}

// Writes the choice into the caller's string, which must outlive the dialog.
class CLocateDialog : public XQ::IModalDialog {
public:
    CLocateDialog(std::string title, std::string& chosen)
        : m_title(std::move(title)), m_chosen(chosen) {}
    int DoModal() override {
        return qvplatform::ChooseExistingFile(m_title, GetCurrentFolder(), m_chosen,
                                              DefaultOwner());
    }

private:
    std::string m_title;
    std::string& m_chosen;
};

} // namespace

// Mode bit 2 prefers the variant where the row has one. Until InitFolders has filled in the path,
// a child row answers its bare name; a root's name is its path. An unknown kind gives an empty
// string.
std::string GetDir(int kind, int mode) {
    if (!InTable(kind)) return {};
    const SDirEntry& row = Table()[static_cast<std::size_t>(kind)];
    if ((mode & 2) && !row.variant.empty()) return row.variant;
    return row.path.empty() ? row.name : row.path;
}

// The pointer holds only until the table grows or is reset.
const SDirEntry* GetDirEntry(int kind) {
    return InTable(kind) ? &Table()[static_cast<std::size_t>(kind)] : nullptr;
}

int DirKindCount() {
    return static_cast<int>(Table().size());
}

const std::string& GetProductRoot() {
    return ProductRoot();
}

// Rows are placed by kind, so blocks may be added in any order; a gap is filled with empty rows.
// Path and variant are not set here, so this must run before InitFolders.
void AddDirKinds(int firstKind, const SDirKindDef* rows, int count) {
    if (firstKind < 0) return;
    auto& t = Table();
    if (static_cast<int>(t.size()) < firstKind + count)
        t.resize(static_cast<std::size_t>(firstKind + count));
    for (int i = 0; i < count; ++i) {
        SDirEntry& e = t[static_cast<std::size_t>(firstKind + i)];
        e.parent = rows[i].parent;
        e.name = rows[i].name;
        e.flags = rows[i].flags;
        e.create = rows[i].create;
    }
}

void SetDirRoot(int kind, const std::string& path) {
    if (kind < 0) return;
    auto& t = Table();
    if (static_cast<int>(t.size()) <= kind) t.resize(static_cast<std::size_t>(kind + 1));
    t[static_cast<std::size_t>(kind)].name = path;
}

void ResetFolderTable() {
    Table() = InitialRows();
    ProductRoot().clear();
}

// Names the variant from the part of the program's folder that lies beyond the home folder. For
// "/opt/quorvel/cabin/bin" and home "/opt/quorvel" the rest is "/cabin/bin"; without "bin" and its
// separators "/cabin" remains, and the answer is "cabin". For "/opt/quorvel/bin" nothing remains
// and the root is empty.
std::string ComputeProductRoot(const std::string& exeDir, const std::string& home) {
    const std::string& e = exeDir;
    std::size_t n = 0;
    while (n < e.size() && n < home.size() &&
           std::tolower(static_cast<unsigned char>(e[n])) ==
               std::tolower(static_cast<unsigned char>(home[n])))
        ++n;
    // Starting at a separator skips the rest of a part that the two paths share only in its first
    // letters.
    std::size_t start = e.find_first_of("\\/:", n);
    std::string t = start == std::string::npos ? std::string() : e.substr(start);
    while (!t.empty() && IsPathSeparator(t.back())) t.pop_back();
    // "bin" counts only as a whole part ("cabin" is a variant's name).
    const std::string bin = "bin";
    if (t.size() >= bin.size() && t.compare(t.size() - bin.size(), bin.size(), bin) == 0 &&
        (t.size() == bin.size() || IsPathSeparator(t[t.size() - bin.size() - 1])))
        t.erase(t.size() - bin.size());
    while (!t.empty() && IsPathSeparator(t.back())) t.pop_back();
    if (t.empty()) return {};
    std::size_t a = t.find_last_of("\\/:");
    return a == std::string::npos ? t : t.substr(a + 1);
}

// A program in "/usr/bin" has its data in "/usr/share/quorvel", but only if the mark file is
// there; an empty answer means that it is not installed this way.
std::string InstalledDataDir(const std::string& exeDir) {
    std::string bin = StripTrailing(exeDir);
    std::size_t cut = bin.find_last_of('/');
    if (cut == std::string::npos || bin.compare(cut + 1, std::string::npos, "bin") != 0) return {};
    std::string data = Join(bin.substr(0, cut), "share/quorvel");
    return IsPlainFile(Join(data, kInstalledMark)) ? data : std::string();
}

std::string UserCacheFolder() {
    return UserXdgFolder("XDG_CACHE_HOME", ".cache");
}

namespace XQ {
RDirValid::RDirValid(std::string valueName, std::string defaultText, std::string prompt)
    : m_valueName(std::move(valueName)), m_default(std::move(defaultText)),
      m_prompt(std::move(prompt)) {}
RDirValid::~RDirValid() = default;
} // namespace XQ

namespace KZ {
SHomeBinCache::SHomeBinCache()
    : RDirValid("Home", "", "Locate any file in your Quorvel installation folder!") {}

bool SHomeBinCache::IsValid(const std::string& path) const {
    return !path.empty() && IsDirectory(path) && HasFolder(path, "bin") && HasFolder(path, "Cache");
}
} // namespace KZ

namespace Quorvel {
// Stricter than the base test, which is content with "bin" and "Cache".
bool SHomeDecks::IsValid(const std::string& path) const {
    return SHomeBinCache::IsValid(path) && HasFolder(path, "Decks");
}
} // namespace Quorvel

// Trailing separators are cut from the stored folder and the shorter text is written back, so that
// the registry and m_path agree. A lone separator stays.
CRD::CRD(XQ::RDirValid& validator) : m_registry(nullptr, nullptr, 1), m_validator(validator) {
    m_path = m_registry.QueryString(validator.m_valueName, validator.m_default);
    std::string cut = m_path;
    while (cut.size() > 1 && (cut.back() == '\\' || cut.back() == '/')) cut.pop_back();
    if (cut != m_path) {
        m_path = cut;
        m_registry.WriteString(validator.m_valueName, m_path);
    }
}

bool CRD::Validate() {
    // Puts the current folder back on return, wherever the dialog leaves it.
    XQ::CDirSentry keep;
    if (m_path.empty()) {
        // A first run: an installation that holds the expected folders next
        // to the program's own folder is taken without asking.
        std::string parent = DirectoryOfNoSeparator(StripTrailing(GetModuleDir()));
        // This folder is not written to the registry, so a later run with no stored folder works
        // it out again.
        if (!GetModuleDir().empty() && m_validator.IsValid(parent)) {
            m_path = parent;
            Log(5) << "CRD: using the installation folder " << m_path << std::endl;
        }
    }
    // Asks again until the folder passes; only a dialog that ends without IDOK makes the answer
    // false.
    while (!m_validator.IsValid(m_path)) {
        std::string chosen;
        CLocateDialog dialog(m_validator.m_prompt, chosen);
        if (DoModalTraced(dialog, "CRD::Validate()") != IDOK) {
            Log(1) << "CRD::Validate(): no " << m_validator.m_valueName << " folder located"
                   << std::endl;
            return false;
        }
        m_path = DialogFolder(chosen);
        m_registry.WriteString(m_validator.m_valueName, m_path);
    }
    return true;
}

// The order matters: the home folder must be known before the product root can be computed, and
// the root before the rows' variants. False means that the user gave up locating the home folder;
// the rows are then left unfilled.
bool InitFolders(XQ::RDirValid* validator) {
    SRegistry reg(nullptr, nullptr, 1);
    SetInterfaceFontName(reg.QueryString("FontName", "Arial"));
    // A root that was set beforehand is kept.
    if (GetDir(kDirWindows, 2).empty()) SetDirRoot(kDirWindows, WindowsFolder());
    // An installed program's home is its own read-only data, whatever the
    // settings remember of a home folder elsewhere.
    const std::string installed = InstalledDataDir(GetModuleDir());
    if (!installed.empty()) {
        SetDirRoot(kDirHome, installed);
        SetCurrentFolder(installed);
    } else if (validator) {
        CRD crd(*validator);
        if (!crd.Validate()) return false;
        if (!crd.Path().empty()) SetCurrentFolder(crd.Path());
    }
    // The current folder is by now the one the validator accepted, if there was a validator with a
    // path.
    if (GetDir(kDirHome, 2).empty()) SetDirRoot(kDirHome, GetCurrentFolder());
    ProductRoot() = ComputeProductRoot(GetModuleDir(), GetDir(kDirHome, 2));
    auto& t = Table();
    const std::string& root = ProductRoot();
    // Children read their parent's path and variant in the same pass, so a parent needs a lower
    // index than its children.
    for (auto& row : t) {
        // Cleared first, so that a second run leaves no variant of an earlier product root.
        row.variant.clear();
        if (row.parent < 0 || row.parent >= static_cast<int>(t.size())) continue;
        const SDirEntry& parent = t[static_cast<std::size_t>(row.parent)];
        std::string parentPath = parent.path.empty() ? parent.name : parent.path;
        row.path = Join(parentPath, row.name);
        if (root.empty()) continue;
        // Below a parent with a variant each child gets one too; otherwise only rows flagged
        // kDirPerVariant do. With parent path "/opt/quorvel" and root "cabin", "Logs" gets
        // "/opt/quorvel/cabin/Logs", while "Help" gets none.
        if (!parent.variant.empty())
            row.variant = Join(parent.variant, row.name);
        else if (row.flags & kDirPerVariant)
            row.variant = Join(Join(parentPath, root), row.name);
    }
    if (!installed.empty()) {
        // What the programs write goes to the user's folders; nothing is
        // made below the installation.
        for (int kind = 0; kind < static_cast<int>(t.size()); ++kind) {
            SDirEntry& row = t[static_cast<std::size_t>(kind)];
            // The path itself is replaced, so logs and decks are not looked for below the
            // installation.
            if (kind == kDirLogs || kind == kDirDecks) {
                row.path = Join(WindowsFolder(), row.name);
                MkDirPath(row.path);
            } else if (kind == kDirCache) {
                // The shipped files (dictionary, card texts, pages) stay
                // found below the installation; the user's copy is looked
                // in first and written.
                row.variant = UserCacheFolder();
                MkDirPath(row.variant);
            }
        }
        // Leaves before the loop that creates folders below home.
        return true;
    }
    // Runs after the pass above, when all paths are settled.
    for (const auto& row : t) {
        if (!row.create) continue;
        if (!row.path.empty()) MkDirPath(row.path);
        if (!row.variant.empty()) MkDirPath(row.variant);
    }
    return true;
}

// The rows go in before InitFolders, which fills in only what the table holds by then. Parent 5 is
// "bin".
bool LibraryFolderSetup(XQ::RDirValid* validator) {
    static const SDirKindDef rows[] = {
        {5, "bitmaps", kDirShared, 0}, {5, "images", kDirShared, 0}, {5, "sounds", kDirShared, 0}};
    AddDirKinds(kDirBitmaps, rows, 3);
    if (validator) return InitFolders(validator);
    KZ::SHomeBinCache home;
    return InitFolders(&home);
}

bool ClientFolderSetup(XQ::RDirValid* validator) {
    static const SDirKindDef rows[] = {{6, "sidebars\\castles", kDirShared, 0},
                                       {6, "groups\\sprites", kDirShared, 0},
                                       {5, "maps", kDirShared, 0},
                                       {1, "Decks", kDirPerVariant, 1}};
    AddDirKinds(kDirCastles, rows, 4);
    if (validator) return LibraryFolderSetup(validator);
    // Made here so that the stricter test, which also wants "Decks", takes the place of the
    // library's default. It lives until the setup returns.
    Quorvel::SHomeDecks home;
    return LibraryFolderSetup(&home);
}

// A file in the variant folder hides one of the same name in the shared folder, and both the name
// and its retry are tried there first. Kind -1 takes the name as a path of its own; an empty
// answer means not found.
std::string FindFile(int kind, const std::string& name) {
    if (name.empty()) return {};
    if (kind == -1) return TestWithRetry(qvplatform::SlashPath(name));
    if (!InTable(kind)) return {};
    const SDirEntry& row = Table()[static_cast<std::size_t>(kind)];
    if (!row.variant.empty()) {
        std::string found = TestWithRetry(Join(row.variant, name));
        if (!found.empty()) return found;
    }
    return TestWithRetry(Join(GetDir(kind, 0), name));
}

std::string FindFile(int kind, const char* name) {
    // Null is caught here because a std::string must not be built from it.
    return name ? FindFile(kind, std::string(name)) : std::string();
}

// Mode 1 stays silent, 2 writes a log line and 3 shows a message. Another mode gives an empty
// answer without searching.
std::string FindFileReporting(int kind, const std::string& name, const std::string& messageId,
                              int mode) {
    if (mode < 1 || mode > 3) return {};
    std::string found = FindFile(kind, name);
    if (!found.empty() || mode == 1) return found;
    if (mode == 2) {
        KZ::SLogSentry(2) << MakeWarningKey(messageId) << ' ' << name << '!';
    } else {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey(messageId) << ' ' << name << '!';
    }
    return {};
}

std::string FindAppFile(int kind, const std::string& name, const std::string& messageId) {
    return FindFileReporting(kind, name, messageId, 3);
}

// Flag 1 asks for the shared folder and flag 2 for the variant; flag 2 alone falls back to the
// shared folder when the row has no variant. With both, the shared folder is searched first. For
// kind -1 the pattern is a whole path and the flags are not looked at.
std::vector<std::string> ListFolderFiles(int kind, const std::string& pattern,
                                         const FindAcceptTest& accept,
                                         const FindNameGetter& getName, int flags) {
    std::vector<std::string> list;
    if (kind == -1) {
        FindFiles(pattern, accept, getName, list);
        return list;
    }
    if (!InTable(kind)) return list;
    const SDirEntry& row = Table()[static_cast<std::size_t>(kind)];
    if ((flags & 1) || ((flags & 2) && row.variant.empty()))
        FindFiles(Join(GetDir(kind, 0), pattern), accept, getName, list);
    if ((flags & 2) && !row.variant.empty())
        FindFiles(Join(row.variant, pattern), accept, getName, list);
    return list;
}

namespace XQ {

BSwaps::~BSwaps() = default;

// Exchanges the live value with the held text, so a second call undoes the first: live "/a" and
// text "/b" become live "/b" and text "/a". If Set fails, the text equals the live value and the
// next call does nothing.
void BSwaps::Swap() {
    std::string live = Get();
    if (live == *m_text) return;
    std::string held = *m_text;
    *m_text = live;
    Set(held);
}

std::string CSwapsDir::Get() {
    return GetCurrentFolder();
}

// An empty folder counts as done and changes nothing. A missing one is created first.
bool CSwapsDir::Set(const std::string& folder) {
    if (folder.empty()) return true;
    if (!IsDirectory(folder) && !MkDirectory(folder)) return false;
    return SetCurrentFolder(folder);
}

CSwapsReg::CSwapsReg(std::string* text, std::string valueName, std::string subKey,
                     const std::string& defaultText)
    : BSwaps(text), m_valueName(std::move(valueName)), m_subKey(std::move(subKey)) {
    SRegistry(m_subKey, m_valueName, defaultText);
}

std::string CSwapsReg::Get() {
    return SRegistry(nullptr, m_subKey.empty() ? nullptr : m_subKey.c_str())
        .QueryString(m_valueName, "");
}

bool CSwapsReg::Set(const std::string& value) {
    return SRegistry(nullptr, m_subKey.empty() ? nullptr : m_subKey.c_str())
        .WriteString(m_valueName, value);
}

// The text starts out as the current folder, so this first swap changes nothing; it is the one in
// the destructor that brings the folder back.
CDirSentry::CDirSentry() : m_own(GetCurrentFolder()), m_swaps(&m_own) {
    m_swaps.Swap();
}

// Enters the caller's folder and leaves the old one in the string meanwhile. At the end the string
// receives the folder that was current then, so it must outlive the sentry.
CDirSentry::CDirSentry(std::string& folder) : m_swaps(&folder) {
    m_swaps.Swap();
}

CDirSentry::~CDirSentry() {
    m_swaps.Swap();
}

CRegDirSentry::CRegDirSentry(const std::string& valueName, const std::string& subKey,
                             const std::string& defaultFolder)
    : m_dir(&m_text), m_reg(&m_text, valueName, subKey, defaultFolder) {
    Step();
}

CRegDirSentry::~CRegDirSentry() {
    Step();
}

// Exchanges the current folder with the registry value. Starting in "/a" with "/b" stored, the
// first call enters "/b" and stores "/a"; if the work ends in "/c", the second returns to "/a" and
// stores "/c" for the next time. The registry is written only when the folder could be entered.
void CRegDirSentry::Step() {
    std::string s = m_dir.Get();
    std::string r = m_reg.Get();
    if (s != r && m_dir.Set(r)) m_reg.Set(s);
    m_text = r;
}

} // namespace XQ

namespace Quorvel {

namespace {
// The key is fixed at the first call, so the product root must have been computed by then. For
// root "cabin" it is "LastDeck\cabin".
const std::string& DeckSubKey() {
    static const std::string key =
        GetProductRoot().empty() ? std::string("LastDeck") : "LastDeck\\" + GetProductRoot();
    return key;
}
} // namespace

// The name serves both as the registry value and as the default subfolder of the decks folder.
SDeckDirSentry::SDeckDirSentry(const std::string& name)
    : CRegDirSentry(name, DeckSubKey(), Join(GetDir(kDirDecks, 2), name)) {}

SLogDirSentry::SLogDirSentry() : CRegDirSentry("LastLog", "Debug", GetDir(kDirLogs, 2)) {}

} // namespace Quorvel
