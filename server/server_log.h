#pragma once
// The server's log file. Standard output and error are sent to it, so every
// line of the server lands there; once it passes its size it becomes
// "<file>.1" (older ones move up to "<file>.<keep>", the oldest goes) and a
// new file is begun, so the log never holds more than (keep + 1) files of
// about its size.
#include <cstdint>
#include <string>

namespace qvserver {

class ServerLog {
public:
    static constexpr std::int64_t kDefaultMaxBytes = 8 << 20;
    static constexpr int kDefaultKeep = 3;

    ServerLog(std::string path, std::int64_t maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);
    // Opens the file for appending and points standard output and error at it.
    bool Open(std::string* error);
    // Rotates when the file has passed its size.
    void Check();

private:
    bool Reopen(std::string* error);

    std::string m_path;
    std::int64_t m_maxBytes;
    int m_keep;
};

} // namespace qvserver
