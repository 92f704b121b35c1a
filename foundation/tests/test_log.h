/*
 * Gives tests scoped control over process-wide state, with small helpers to read and write whole
 * files. LogCapture and FreshSettings change the log stream and the settings variable when built
 * and put the saved values back when destroyed, so they belong in local variables.
 */
#pragma once
// Captures the log stream into a file for the length of a test.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/logstream.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

class LogCapture {
public:
    explicit LogCapture(int threshold = 7) {
        m_saved = LogStream().GetThreshold();
        m_path = FreshDir("logcap") / "log.txt";
        LogStream().OpenFile(m_path.string());
        LogStream().SetThreshold(threshold);
    }
    ~LogCapture() {
        LogStream().CloseFile();
        LogStream().SetThreshold(m_saved);
    }
    std::string Text() const {
        // Buffered text must reach the file before a second handle reads it, or the newest records
        // would be missing.
        LogStream().flush();
        std::ifstream in(m_path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

private:
    std::filesystem::path m_path;
    int m_saved;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    // Opening an output file does not create folders, so missing parents are made first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Points the settings file at a fresh folder for the length of a test.
class FreshSettings {
public:
    FreshSettings() {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // The value is copied because setenv may invalidate the pointer from getenv. An unset
        // variable is saved as empty, which the XDG convention treats the same.
        m_saved = old ? old : "";
        setenv("XDG_CONFIG_HOME", FreshDir("config").c_str(), 1);
    }
    ~FreshSettings() { setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1); }

private:
    std::string m_saved;
};

} // namespace qvtest
