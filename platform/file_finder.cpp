/*
 * Maps path names written with backslashes and arbitrary case onto the entries really on disk.
 * ResolvePath tries the path as written, then rebuilds it part by part, searching a folder listing
 * only where a part doesn't exist as spelled. ListMatching resolves its folder the same way and
 * filters the listing by wildcard. Nothing is cached, so each call sees the disk as it is then.
 */
#include "platform/file_finder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace qvplatform {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool Exists(const std::string& p) {
    struct stat st {};
    // lstat doesn't follow a final symbolic link, so a dangling link still counts as existing.
    return ::lstat(p.c_str(), &st) == 0;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    // readdir promises no order; sorting makes the choice between names differing only in case
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string SlashPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ResolvePath(const std::string& input) {
    std::string path = SlashPath(input);
    if (path.empty()) return {};
    if (Exists(path)) return path;
    // An absolute path grows from the root; a relative one starts empty, which Entries reads as
    // the current folder.
    std::string cur = path[0] == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        // Leading, doubled and trailing slashes give empty parts, which are skipped.
        if (part.empty()) continue;
        auto join = [&](const std::string& name) {
            if (cur.empty()) return name;
            return cur.back() == '/' ? cur + name : cur + "/" + name;
        };
        std::string next = join(part);
        if (part != "." && part != ".." && !Exists(next)) {
            bool found = false;
            for (const auto& name : Entries(cur))
                if (SameNoCase(name, part)) {
                    next = join(name);
                    found = true;
                    break;
                }
            if (!found) return {};
        }
        cur = next;
    }
    return Exists(cur) ? cur : std::string();
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remember the star and let it match nothing at first. On a later mismatch it takes
            // one more character and matching resumes after it: "*.bmp" on "a.b.bmp" fails at the
            // second dot, then retries until the star covers "a.b".
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ListMatching(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> out;
    std::string dir = folder.empty() ? std::string(".") : ResolvePath(folder);
    if (dir.empty()) return out;
    for (const auto& name : Entries(dir))
        if (WildcardMatch(pattern, name)) out.push_back(name);
    return out;
}

} // namespace qvplatform
