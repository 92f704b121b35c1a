#include "foundation/logstream.h"

#include <ctime>

namespace XQ {

logstream::logstream() = default;

logstream::~logstream() {
    if (is_open()) close();
}

bool logstream::OpenFile(const std::string& path) {
    if (is_open()) close();
    clear();
    open(path, std::ios::out | std::ios::trunc);
    return is_open();
}

void logstream::CloseFile() {
    if (is_open()) close();
}

logstream& logstream::PutChar(char c) {
    if (IsEnabled()) put(c);
    return *this;
}

logstream& logstream::PutText(const char* text) {
    if (IsEnabled() && text) static_cast<std::ostream&>(*this) << text;
    return *this;
}

logstream& logstream::PutString(const std::string& text) {
    if (IsEnabled()) write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

logstream& logstream::PutCString(std::string_view text) {
    if (IsEnabled()) write(text.data(), static_cast<std::streamsize>(text.size()));
    return *this;
}

logstream& logstream::PutLong(long value) {
    if (IsEnabled()) static_cast<std::ostream&>(*this) << value;
    return *this;
}

logstream& logstream::PutUnsigned(unsigned long value) {
    if (IsEnabled()) static_cast<std::ostream&>(*this) << value;
    return *this;
}

logstream& logstream::PutPointer(const void* p) {
    if (IsEnabled()) static_cast<std::ostream&>(*this) << p;
    return *this;
}

logstream& logstream::PutManip(std::ostream& (*manip)(std::ostream&)) {
    if (IsEnabled()) manip(*this);
    return *this;
}

void logstream::WriteTimePrefix() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    char buf[128];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    if (n == 0) return;
    write(buf, static_cast<std::streamsize>(n));
    write("  ", 2);
}

} // namespace XQ

namespace {
// Built before any other static object that might log.
XQ::logstream& TheStream() {
    static XQ::logstream stream;
    return stream;
}
} // namespace

XQ::logstream& LogStream() { return TheStream(); }

XQ::logstream& Log(int level) {
    XQ::logstream& s = TheStream();
    s.SetLineLevel(level);
    if (s.IsEnabled()) s.WriteTimePrefix();
    return s;
}

void LogLine(int level, std::string_view text) {
    Log(level).PutCString(text).PutManip(std::endl);
}
