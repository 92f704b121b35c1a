/*
 * Builds a two-level catalogue of files on disk and turns it into menu entries. Refresh drops
 * entries whose files are gone, scans the top folders, and passes each key's entries to the
 * post-processor, which may set shorter display names. Add derives key and name from the path and
 * creates records through the virtual NewFileData, so the menu variant can number them without its
 * own scan. The functions at the end supply the key and name rules for the filter-bar skins and
 * hold their single catalogue.
 */
#include "editor/file_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "foundation/folders.h"
#include "foundation/logstream.h"

namespace fs = std::filesystem;

namespace KZ {

namespace {

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "*.ext" and "*" patterns, matched without case like the file finder.
bool MatchesPattern(const std::string& file, const std::string& pattern) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (pattern.rfind("*", 0) == 0) {
        // Only a leading star is special; the rest is compared as a literal ending. The size check
        // comes first because the unsigned subtraction would wrap for a name shorter than the
        // ending.
        std::string tail = Lower(pattern.substr(1));
        std::string name = Lower(file);
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    }
    return Lower(file) == Lower(pattern);
}

// The file title: after the last "\", "/" or ":", before the last ".".
std::string TitleOf(const std::string& path) {
    // The folders are cut off before the dot is searched, so a dot in a folder name cannot end the
    // title: "a.b/house_2.nia" gives "house_2".
    std::size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsRegularFile(const std::string& path) {
    // The error_code form answers false for a missing or unreachable path instead of throwing, so
    // Refresh treats both as gone.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Folders nested deeper than this are not scanned, so a link loop ends.
constexpr int kMaxDepth = 16;

} // namespace

// --- CElideVersion ---------------------------------------------------------------

int CElideVersion::Add(const std::string& name, SFileData& entry) {
    // For "Default Sepia (v2) Big" the base is "Default Sepia", the version "(v2)" and the rest
    // "Big", filed under "Default Sepia Big". A name without a complete mark is not filed.
    std::size_t mark = name.find("(v");
    if (mark == std::string::npos) return 0;
    std::size_t close = name.find(')', mark);
    if (close == std::string::npos) return 0;
    std::string base = Trim(name.substr(0, mark));
    std::string version = name.substr(mark, close - mark + 1);
    std::string rest = Trim(name.substr(close + 1));
    // The pointer refers to an entry owned by the catalogue's tree, so it is good only while that
    // entry exists. Begin empties the map before the next key.
    m_names[base + " " + rest].push_back({version, &entry});
    return 0;
}

int CElideVersion::Finish() {
    int named = 0;
    for (auto& [elided, list] : m_names) {
        // Two versions that shorten to the same name would look alike in the menu, so both keep
        // their full names.
        if (list.size() != 1) continue;
        list.front().second->displayName = elided;
        ++named;
    }
    return named;
}

// --- CFileTreeManager --------------------------------------------------------------

CFileTreeManager::CFileTreeManager(int folder, std::string subfolder, std::string pattern,
                                   KeyFunction key, NameFunction name, IFileTreePost* post)
    : m_folder(folder), m_subfolder(std::move(subfolder)), m_pattern(std::move(pattern)),
      m_key(std::move(key)), m_name(std::move(name)), m_post(post) {}

CFileTreeManager::~CFileTreeManager() = default;

std::unique_ptr<SFileData> CFileTreeManager::NewFileData(const std::string& path) {
    auto data = std::make_unique<SFileData>();
    data->path = path;
    return data;
}

void CFileTreeManager::Clear() {
    m_tree.clear();
}

bool CFileTreeManager::Add(const std::string& path) {
    std::string title = TitleOf(path);
    std::string key = m_key ? m_key(title) : title;
    std::string name = m_name ? m_name(path) : path;
    // Indexing creates the key and the name if they are absent, which leaves an empty slot to be
    // filled below.
    std::unique_ptr<SFileData>& slot = m_tree[key][name];
    if (!slot) {
        slot = NewFileData(path);
        return true;
    }
    // Two files can yield the same key and name. The later path takes the slot with a fresh
    // record, which for menus means a new number, but the answer is still false because the slot
    // was in use.
    if (slot->path != path) slot = NewFileData(path);
    return false;
}

SFileData* CFileTreeManager::Find(const std::string& key, const std::string& name) const {
    auto k = m_tree.find(key);
    if (k == m_tree.end()) return nullptr;
    auto n = k->second.find(name);
    return n == k->second.end() ? nullptr : n->second.get();
}

std::vector<std::string> CFileTreeManager::TopFolders() const {
    std::vector<std::string> roots = m_roots;
    if (roots.empty()) {
        // Mode 2 comes before mode 0 and the order is kept for the scan, so a file below the mode
        // 0 folder wins a shared slot. If both modes name the same folder, it is listed once.
        for (int mode : {2, 0}) {
            std::string dir = GetDir(m_folder, mode);
            if (!dir.empty() && std::find(roots.begin(), roots.end(), dir) == roots.end())
                roots.push_back(dir);
        }
    }
    // The subfolder in each root, its name matched without case.
    std::vector<std::string> out;
    for (const std::string& root : roots) {
        std::error_code ec;
        // A root that cannot be opened sets ec and ends the loop without an exception, so the
        // other roots are still searched.
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_directory(ec)) continue;
            if (Lower(it->path().filename().string()) != Lower(m_subfolder)) continue;
            std::string dir = it->path().string();
            if (std::find(out.begin(), out.end(), dir) == out.end()) out.push_back(dir);
        }
    }
    return out;
}

// Catalogues the matching files of every subfolder of `dir`, depth first;
// files lying in `dir` itself are left to the caller.
int CFileTreeManager::Scan(const std::string& dir, int depth) {
    if (depth > kMaxDepth) return 0;
    std::vector<fs::path> subdirs;
    std::error_code ec;
    // The subfolders are collected before any is entered, so they can be sorted. Directory
    // iteration has no fixed order, and the order of adding decides menu numbers and which
    // duplicate wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) subdirs.push_back(it->path());
    std::sort(subdirs.begin(), subdirs.end());
    int added = 0;
    for (const fs::path& sub : subdirs) {
        std::vector<std::string> files;
        for (fs::directory_iterator it(sub, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) &&
                MatchesPattern(it->path().filename().string(), m_pattern))
                files.push_back(it->path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) added += Add(f) ? 1 : 0;
        added += Scan(sub.string(), depth + 1);
    }
    return added;
}

std::pair<int, int> CFileTreeManager::Refresh() {
    int removed = 0;
    // Entries that survive keep their record, and with it their menu number. A key that loses its
    // last file stays in the tree with an empty map.
    for (auto& [key, names] : m_tree) {
        for (auto it = names.begin(); it != names.end();) {
            if (it->second && IsRegularFile(it->second->path)) {
                ++it;
            } else {
                it = names.erase(it);
                ++removed;
            }
        }
    }
    int added = 0;
    for (const std::string& top : TopFolders()) added += Scan(top, 0);
    if (m_post) {
        // The post-processor runs once per key, so equal shortened names under different keys do
        // not count as a clash.
        for (auto& [key, names] : m_tree) {
            m_post->Begin();
            for (auto& [name, entry] : names)
                if (entry) m_post->Add(name, *entry);
            m_post->Finish();
        }
    }
    return {removed, added};
}

// --- CMenuTreeManager --------------------------------------------------------------

CMenuTreeManager::CMenuTreeManager(int folder, std::string subfolder, std::string pattern,
                                   KeyFunction key, NameFunction name, IFileTreePost* post,
                                   int firstCommand)
    : CFileTreeManager(folder, std::move(subfolder), std::move(pattern), std::move(key),
                       std::move(name), post),
      m_firstCommand(firstCommand) {}

CMenuTreeManager::~CMenuTreeManager() = default;

std::unique_ptr<SFileData> CMenuTreeManager::NewFileData(const std::string& path) {
    auto data = std::make_unique<SMenuData>();
    data->path = path;
    // One counter serves every key, so a number is unique in the whole catalogue. Numbers of
    // removed entries are not given out again until Clear.
    data->sequence = ++m_counter;
    return data;
}

// The counter may restart only because the tree is emptied first; otherwise new entries could
// repeat the command id of a live one.
void CMenuTreeManager::Clear() {
    CFileTreeManager::Clear();
    m_counter = 0;
}

int CMenuTreeManager::AppendMenuItems(const std::string& key, std::vector<SMenuItem>& menu) const {
    auto k = GetTree().find(key);
    if (k == GetTree().end()) return 0;
    for (const auto& [name, entry] : k->second) {
        const auto* data = dynamic_cast<const SMenuData*>(entry.get());
        if (!data) continue;
        menu.push_back({data->sequence + m_firstCommand,
                        data->displayName.empty() ? name : data->displayName});
    }
    return static_cast<int>(k->second.size());
}

// Searches only the given key, so a command that belongs to another key gives "". The result is
// the catalogue name, not the shortened text the menu may show.
std::string CMenuTreeManager::NameForCommand(const std::string& key, int command) const {
    if (command < m_firstCommand) return {};
    auto k = GetTree().find(key);
    if (k == GetTree().end()) return {};
    for (const auto& [name, entry] : k->second) {
        const auto* data = dynamic_cast<const SMenuData*>(entry.get());
        if (data && data->sequence + m_firstCommand == command) return name;
    }
    return {};
}

// --- The skins catalogue -------------------------------------------------------------

std::string SkinKeyOfTitle(const std::string& title) {
    std::size_t last = title.rfind('_');
    if (last == std::string::npos) return title;
    // Handled apart because last - 1 would wrap to the largest value and search the whole title
    // again. "_x" gives "x".
    if (last == 0) return title.substr(1);
    // In "default_house_2" the last "_" is at 13 and the one before at 7, so five characters from
    // 8 are taken: "house".
    std::size_t before = title.rfind('_', last - 1);
    std::size_t from = before == std::string::npos ? 0 : before + 1;
    return title.substr(from, last - from);
}

// "filterbars/Default/Newbie/house_2.nia" gives "Default Newbie". Empty parts are skipped, so
// doubled separators do no harm, and with a single folder the result starts with a blank.
std::string SkinNameOfPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // parts: ..., grand folder, folder; `part` holds the file name.
    std::string folder = parts.empty() ? std::string() : parts.back();
    std::string grand = parts.size() < 2 ? std::string() : parts[parts.size() - 2];
    return grand + " " + folder;
}

CMenuTreeManager& SkinsCatalogue() {
    // Declared before the catalogue, which keeps a plain pointer to it. Statics are destroyed in
    // reverse order, so the post-processor outlives its user.
    static CElideVersion post;
    // Numbering starts at 1, so the first file catalogued gets command 20001.
    static CMenuTreeManager catalogue(kDirImages, "filterbars", "*.nia", SkinKeyOfTitle,
                                      SkinNameOfPath, &post, 20000);
    return catalogue;
}

} // namespace KZ
