#pragma once
// Captures the log lines of a test (up to a level) in a fresh file.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/logstream.h"
#include "testsupport/test_dirs.h"

namespace qvtest {
// Its own inline namespace: the foundation tests have a capture of the same
// name, and a test binary may hold both.
inline namespace model_log {

class LogCapture {
public:
    explicit LogCapture(int level = 5)
        : m_path((FreshDir("log") / "log.txt").string()), m_old(LogStream().GetThreshold()) {
        m_opened = LogStream().OpenFile(m_path);
        LogStream().SetThreshold(level);
    }
    ~LogCapture() { Close(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Opened() const { return m_opened; }

    // Ends the capture and answers what was written.
    std::string Text() {
        Close();
        std::ifstream in(m_path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The lines so far, without their time prefix.
    std::vector<std::string> Lines() const {
        if (!m_closed) LogStream().flush();
        std::ifstream in(m_path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line.size() > 21 ? line.substr(21) : std::string());
        return out;
    }
    // The lines that begin with the text.
    std::vector<std::string> Starting(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& line : Lines())
            if (line.rfind(text, 0) == 0) out.push_back(line);
        return out;
    }
    bool Has(const std::string& text) const {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    void Close() {
        if (m_closed) return;
        LogStream().SetThreshold(m_old);
        LogStream().CloseFile();
        m_closed = true;
    }
    std::string m_path;
    int m_old;
    bool m_opened = false;
    bool m_closed = false;
};

} // namespace model_log
} // namespace qvtest
