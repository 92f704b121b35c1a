// Any bytes as the user's settings file, read through the settings store as
// every program reads it. A value written into it reads back as written,
// what the file held before is kept, and writing the same values again
// gives the same bytes. The first byte's low bits pick the value's kind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

const char* const kKey = "SOFTWARE\\Ombrek\\Quorvel\\Fuzz";
const char* const kRead[][2] = {{"SOFTWARE\\Ombrek\\Quorvel\\Debug", "LogLevel"},
                                {"SOFTWARE\\Ombrek\\Quorvel", "Home"},
                                {"SOFTWARE\\Ombrek\\Quorvel\\Fuzz", "Fuzz"}};

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// XDG_CONFIG_HOME for the run, put back as it was afterwards.
class ConfigHome {
public:
    explicit ConfigHome(const fs::path& dir) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old, m_had = true;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~ConfigHome() {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string m_old;
    bool m_had = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qvplatform;
    // Two folders in turn, so that every run reads its own file afresh.
    static int serial = 0;
    const fs::path root =
        fs::temp_directory_path() /
        ("qvfuzz-settings-" + std::to_string(getpid()) + "-" + std::to_string(++serial % 2));
    const fs::path file = root / "quorvel" / "settings.txt";
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    {
        const fs::path temporary = file.string() + ".new";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        fs::rename(temporary, file, ignored);
    }
    bool ok = true;
    {
        ConfigHome home(root);
        RegValue value;
        for (const auto& [key, name] : kRead) RegQueryValue(key, name, value);
        RegOpenKey(kKey);
        // The value: a number or the input's first bytes as a text.
        const std::string text(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
        const RegValue mine =
            size > 0 && (data[0] & 1)
                ? RegValue::Number(
                      size > 4 ? static_cast<std::uint32_t>(data[1] | data[2] << 8 | data[3] << 16 |
                                                            std::uint32_t{data[4]} << 24)
                               : 0)
                : RegValue::Text(text);
        ok = RegCreateKey(kKey) == kRegOk && RegSetValue(kKey, "Fuzz", mine) == kRegOk;
        RegValue back;
        ok = ok && RegQueryValue(kKey, "Fuzz", back) == kRegOk && back.type == mine.type &&
             back.text == mine.text && back.dword == mine.dword;
        const std::string written = FileText(file);
        // Another value and the first again: the same bytes as before.
        ok = ok && RegSetValue(kKey, "Fuzz", RegValue::Text("other")) == kRegOk &&
             RegSetValue(kKey, "Fuzz", mine) == kRegOk && FileText(file) == written;
    }
    fs::remove_all(root, ignored);
    if (!ok) std::abort();
    return 0;
}
