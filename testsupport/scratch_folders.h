#pragma once
// Points the user's folders (home, configuration, data, cache, runtime) into
// a new temporary folder, so that a run writes no real settings or logs.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace qvtest {

// Answers the new folder, or an empty path when none could be made.
inline std::filesystem::path PointUserFoldersAtScratch(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    const std::filesystem::path root = tmpl;
    const char* names[][2] = {{"HOME", "home"},
                              {"XDG_CONFIG_HOME", "config"},
                              {"XDG_DATA_HOME", "data"},
                              {"XDG_CACHE_HOME", "cache"},
                              {"XDG_RUNTIME_DIR", "run"}};
    for (auto& n : names) {
        std::filesystem::path p = root / n[1];
        std::filesystem::create_directories(p);
        std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv(n[0], p.c_str(), 1);
    }
    return root;
}

} // namespace qvtest
