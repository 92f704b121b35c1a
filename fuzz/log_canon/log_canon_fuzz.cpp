// Any text as a game log given to the log viewer's canonify command: the
// repaired copy must land in the log's own folder under a name that is one
// plain file name, and nothing else may be made there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "kernel/records/log_canon.h"

namespace {

namespace fs = std::filesystem;

bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string folder = (fs::temp_directory_path() / "qvfuzz-canon-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 0;
    const fs::path log = fs::path(folder) / "game.txt";
    {
        std::ofstream out(log, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string copy = CanonifyLogFile(log.string());
    bool ok = true;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++files;
        ok = ok && entry.is_regular_file();
    }
    if (!copy.empty()) {
        const fs::path made(copy);
        ok = ok && made.parent_path() == fs::path(folder) &&
             PlainName(made.filename().string()) && fs::is_regular_file(made);
        // The log and its copy (one file when the copy took the log's name).
        ok = ok && files <= 2;
    } else {
        // Nothing made but a copy left behind under its "-out" name.
        ok = ok && files <= 2;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ok) std::abort();
    return 0;
}
