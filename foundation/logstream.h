#pragma once
// The one process-wide log stream. A line is written only while a log file
// is open and the line's level is at or below the threshold; a disabled line
// costs one comparison per writer.
//
//     Log(5) << "Dictionary: Loaded " << n << " entries" << std::endl;
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace XQ {

class logstream : public std::ofstream {
public:
    logstream();
    ~logstream() override;
    logstream(const logstream&) = delete;
    logstream& operator=(const logstream&) = delete;

    // Threshold: lines at a level above it are dropped (signed comparison).
    void SetThreshold(int level) { m_threshold = level; }
    int GetThreshold() const { return m_threshold; }

    // Level of the line being written; set by Log().
    void SetLineLevel(int level) { m_level = level; }
    int GetLineLevel() const { return m_level; }

    bool IsEnabled() const { return m_level <= m_threshold && is_open() && !fail(); }

    // Name of the chosen log file, empty while none has been chosen.
    const std::string& FileName() const { return m_fileName; }
    void StoreFileName(std::string name) { m_fileName = std::move(name); }

    // Closes the open file, if any, and opens `path` for writing, truncated.
    // A failed open leaves the stream failed, so every later line is dropped.
    bool OpenFile(const std::string& path);
    void CloseFile();

    logstream& PutChar(char c);
    logstream& PutText(const char* text);
    logstream& PutString(const std::string& text);
    logstream& PutCString(std::string_view text);
    logstream& PutLong(long value);
    logstream& PutUnsigned(unsigned long value);
    logstream& PutPointer(const void* p);
    logstream& PutManip(std::ostream& (*manip)(std::ostream&));

    // Writes the time prefix of an enabled line.
    void WriteTimePrefix();

    template <class T> logstream& operator<<(const T& value) {
        if (IsEnabled()) static_cast<std::ostream&>(*this) << value;
        return *this;
    }
    logstream& operator<<(std::ostream& (*manip)(std::ostream&)) { return PutManip(manip); }

private:
    std::string m_fileName;
    int m_threshold = 5;
    int m_level = -1;
};

} // namespace XQ

// Starts a log line at `level`: sets the line level and, when the line is
// enabled, writes the time prefix "%Y/%m/%d %H:%M:%S" and two blanks.
XQ::logstream& Log(int level);
// The stream itself, for the threshold and the file.
XQ::logstream& LogStream();
// Log(level), the text, end of line.
void LogLine(int level, std::string_view text);
