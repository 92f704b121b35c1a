/*
 * Sends the shared log stream to a fresh file while a KernelLog lives, and answers questions about
 * the log by reading that file back.
 */
#pragma once
// The log of a kernel test, and the lock-step harness.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/logstream.h"
#include "testsupport/lockstep_game.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// Captures the log file for the length of a test.
class KernelLog {
public:
    // The old threshold is saved before the body changes it, for the destructor to restore.
    explicit KernelLog(int threshold = 6) : m_saved(LogStream().GetThreshold()) {
        m_path = FreshDir("kernel-log") / "log.txt";
        LogStream().OpenFile(m_path.string());
        LogStream().SetThreshold(threshold);
    }
    ~KernelLog() {
        LogStream().CloseFile();
        LogStream().SetThreshold(m_saved);
    }
    std::string Text() const {
        // Lines still buffered would be missing from the file read next.
        LogStream().flush();
        std::ifstream in(m_path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    // Hits do not overlap, as each search resumes behind the last one. The piece must not be
    // empty, or the search would never advance.
    int CountOf(const std::string& piece) const {
        std::string text = Text();
        int n = 0;
        for (std::size_t at = text.find(piece); at != std::string::npos;
             at = text.find(piece, at + piece.size()))
            ++n;
        return n;
    }

private:
    std::filesystem::path m_path;
    int m_saved;
};

} // namespace qvtest
