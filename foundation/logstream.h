#pragma once
// The one process-wide log stream. A line is written only while a log file
// is open and the line's level is at or below the threshold; a disabled line
// costs one comparison per writer.
//
//     Log(5) << "Dictionary: Loaded " << n << " entries" << std::endl;
#include <exception>
#include <iosfwd>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace XQ {

// The file buffer lives in the .cpp, so that users of the stream do not
// compile <fstream>.
class logstream : public std::ostream {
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
    bool is_open() const;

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
    // A whole number of any integer type, with the stream's formatting (a
    // negative number in an octal or hex base shows its bits unsigned).
    template <class N> logstream& PutInt(const N& value) {
        if (IsEnabled()) static_cast<std::ostream&>(*this) << value;
        return *this;
    }
    // A manipulator with an argument (such as a field width): fn(stream, arg).
    template <class A> logstream& PutManipArg(std::ostream& (*fn)(std::ostream&, A), A arg) {
        if (IsEnabled()) fn(*this, arg);
        return *this;
    }
    // The string resource of `id` (LoadStringResource) and an end of line.
    logstream& PutResourceLine(unsigned id);
    // The exception's class, " thrown: ", its message (at most 255
    // characters) and an end of line.
    logstream& PutException(const std::exception& e);

    // Writes the time prefix of an enabled line.
    void WriteTimePrefix();

    template <class T> logstream& operator<<(const T& value) {
        if (IsEnabled()) static_cast<std::ostream&>(*this) << value;
        return *this;
    }
    logstream& operator<<(std::ostream& (*manip)(std::ostream&)) { return PutManip(manip); }

private:
    std::filebuf* m_file; // owned
    std::string m_fileName;
    int m_threshold = 5;
    int m_level = -1;
};

} // namespace XQ

// Chooses and opens the log file folder + "/" + prefix + NN + suffix +
// ".txt" (NN 01..08, the first free or else the oldest), while holding the
// system-wide mutex "XQLog_SetFileName" so that two processes never pick the
// same file. An empty folder means the user's data folder. False when no
// name was found or the file could not be opened (every line is then
// dropped until another file is opened).
bool SetFileName(const std::string& prefix, const std::string& folder, const std::string& suffix);

// String resources: short texts registered by id (PutResourceLine).
void SetStringResource(unsigned id, std::string text);
std::string LoadStringResource(unsigned id);

namespace XQ {

// An object that logs its making ("+") and destruction ("~") at level 5
// with its address and noun. The name is not copied: give a static text.
class CLogNoun {
public:
    explicit CLogNoun(const char* name);
    CLogNoun(const CLogNoun& other);
    CLogNoun& operator=(const CLogNoun&) { return *this; }
    virtual ~CLogNoun();
    const char* LogName() const { return m_name; }

private:
    const char* m_name;
};

// A dialog run modally by DoModalTraced.
class IModalDialog {
public:
    virtual ~IModalDialog();
    virtual int DoModal() = 0;
};

} // namespace XQ

// Runs a dialog modally between a "blocks" and a "wakens" trace line that
// name the place (`where`), a sequence number and the nesting depth; the
// lines are at the current threshold, or at `level`.
int DoModalTraced(XQ::IModalDialog& dialog, const char* where);
int DoModalTracedAt(XQ::IModalDialog& dialog, const char* where, int level);
// `run` is any callable answering an int; it is called once.
int DoModalTracedCall(const void* dialog, int (*run)(void* context), void* context,
                      const char* where, int level);
template <class F> int DoModalTracedAt(const void* dialog, F&& run, const char* where, int level) {
    using Fn = std::remove_reference_t<F>;
    return DoModalTracedCall(
        dialog, [](void* context) -> int { return (*static_cast<Fn*>(context))(); },
        const_cast<void*>(static_cast<const void*>(&run)), where, level);
}
// The number of traced dialogs open now.
int ModalDepth();

// Logs at level 2 a failed compare-and-set of a pointer slot.
void TraceSaft(const void* current, const void* expected, const void* replacement,
               const char* where);
// Sets `slot` to `replacement` when it holds `expected`; otherwise traces
// the failure and leaves it.
template <class T> bool SaftSwap(T*& slot, T* expected, T* replacement, const char* where) {
    if (slot == expected) {
        slot = replacement;
        return true;
    }
    TraceSaft(slot, expected, replacement, where);
    return false;
}

// A trace hook that writes nothing; steps of the text scrambler call it.
void DebugTrace(const char* label, const std::string& text);

// Starts a log line at `level`: sets the line level and, when the line is
// enabled, writes the time prefix "%Y/%m/%d %H:%M:%S" and two blanks.
XQ::logstream& Log(int level);
// The stream itself, for the threshold and the file.
XQ::logstream& LogStream();
// Whether a line at `level` would be written; unlike Log(level).IsEnabled()
// it starts no line, so it writes no time prefix.
bool IsLogged(int level);
// Log(level), the text, end of line.
void LogLine(int level, std::string_view text);
