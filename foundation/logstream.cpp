/*
 * Writes the process's one log stream, reached through TheStream, and traces modal dialogs and
 * object lifetimes into it. Log sets the level of the coming line and writes the time prefix; the
 * Put methods then add text as long as that level is enabled, and std::endl ends and flushes the
 * line. SetFileName chooses and opens the file. A watcher, when set, sits as a LogLineTap between
 * the stream and its file buffer and sees the same characters.
 */
#include "foundation/logstream.h"
#include "foundation/log_watch.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <typeinfo>

#include "foundation/system_helpers.h"
#include "platform/diagnostics.h"
#include "platform/named_mutex.h"

namespace XQ {

// Passes everything on to the file buffer and hands each finished line to the
// watcher. It has no buffer of its own, so every character comes through here.
// Passing nothing on, it hands the lines to the watcher alone.
class LogLineTap : public std::streambuf {
public:
    LogLineTap(std::streambuf* target, bool passOn, LogLineWatcher watcher, void* context)
        : m_target(target), m_passOn(passOn), m_watcher(watcher), m_context(context) {}
    std::streambuf* Target() const { return m_target; }

protected:
    // With no put area set, each single character lands here. An end-of-file argument carries
    // nothing to write and is answered as success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        // A character the file refuses is not shown to the watcher either.
        if (m_passOn && traits_type::eq_int_type(m_target->sputc(ch), traits_type::eof()))
            return traits_type::eof();
        Take(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // The file may take fewer characters than offered; only those it took go on to the
        // watcher.
        const std::streamsize written = m_passOn ? m_target->sputn(s, n) : n;
        Take(s, written);
        return written;
    }
    int sync() override { return m_passOn ? m_target->pubsync() : 0; }

private:
    // Cuts the text at line ends, whatever the pieces it arrives in: "ab\ncd" completes the line
    // "ab" and keeps "cd" for the next call.
    void Take(const char* s, std::streamsize n) {
        const char* end = s + n;
        while (s < end) {
            const auto* eol = static_cast<const char*>(std::memchr(s, '\n', std::size_t(end - s)));
            if (!eol) {
                m_line.append(s, end);
                return;
            }
            m_line.append(s, eol);
            // The watcher gets a reference to m_line, which is cleared right after, so it must
            // copy what it keeps. It must not replace the watcher from inside the call, as that
            // deletes this tap.
            m_watcher(m_context, m_line);
            m_line.clear();
            s = eol + 1;
        }
    }

    // Not owned: the tap can be deleted while the file buffer lives on in the stream.
    std::streambuf* m_target;
    bool m_passOn;
    LogLineWatcher m_watcher;
    void* m_context;
    std::string m_line;
};

// The base is built before m_file exists and so starts without a buffer, in a bad state; rdbuf
// then attaches the buffer and clears that state.
logstream::logstream() : std::ostream(nullptr), m_file(new std::filebuf) {
    rdbuf(m_file);
}

logstream::~logstream() {
    // The buffer flushes and closes its file as it goes.
    delete m_file;
}

bool logstream::is_open() const {
    return m_file->is_open();
}

bool logstream::OpenFile(const std::string& path) {
    // A file buffer refuses to open while it holds a file, so the old one goes first. Clearing
    // afterwards keeps its errors from silencing the new file.
    CloseFile();
    clear();
    if (!m_file->open(path, std::ios::out | std::ios::trunc)) setstate(std::ios::failbit);
    return is_open();
}

void logstream::CloseFile() {
    if (is_open() && !m_file->close()) setstate(std::ios::failbit);
}

logstream& logstream::PutChar(char c) {
    if (IsEnabled()) put(c);
    return *this;
}

logstream& logstream::PutText(const char* text) {
    // Null text is skipped, since the standard inserter must not be given a null pointer.
    if (IsEnabled() && text) static_cast<std::ostream&>(*this) << text;
    return *this;
}

logstream& logstream::PutString(const std::string& text) {
    // Written by length, so zero bytes inside the text go out too and no field width applies.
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

logstream& logstream::PutResourceLine(unsigned id) {
    // An id without a text still produces a line, an empty one.
    return PutString(LoadStringResource(id)).PutManip(std::endl);
}

logstream& logstream::PutException(const std::exception& e) {
    if (!IsEnabled()) return *this;
    // Through the reference this names the type actually thrown, not std::exception.
    const char* raw = typeid(e).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw name is logged instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string message = e.what();
    if (message.size() > 255) message.resize(255);
    PutText(status == 0 && demangled ? demangled.get() : raw);
    PutText(" thrown: ");
    PutString(message);
    return PutManip(std::endl);
}

void logstream::WriteTimePrefix() {
    // The format is put together once, on first use.
    static const std::string format = std::string("%Y/%m/%d") + " " + "%H:%M:%S";
    // A busy trace writes many lines a second: the prefix is made once a
    // second, on each writing thread.
    thread_local std::time_t madeAt = -1;
    thread_local char buf[128];
    thread_local std::size_t n = 0;
    const std::time_t now = std::time(nullptr);
    if (now != madeAt) {
        std::tm local{};
        if (!localtime_r(&now, &local)) return;
        // The two bytes held back leave room for the blanks added below. The usual prefix is 19
        // characters plus 2 blanks, 21 bytes.
        n = std::strftime(buf, sizeof buf - 2, format.c_str(), &local);
        if (n == 0) return;
        buf[n++] = ' ';
        buf[n++] = ' ';
        // Set only once the prefix is complete, so a failed conversion is tried again on the next
        // line.
        madeAt = now;
    }
    write(buf, static_cast<std::streamsize>(n));
}

} // namespace XQ

namespace {
void ForwardPlatformLine(int level, const std::string& text) {
    LogLine(level, text);
}

// Built before any other static object that might log.
XQ::logstream& TheStream() {
    static XQ::logstream stream;
    // The sink is set once, after the stream is built, because the lines it forwards come back
    // through TheStream.
    static const bool hooked = (qvplatform::SetDiagSink(&ForwardPlatformLine), true);
    (void)hooked;
    return stream;
}

qvplatform::NamedMutex& FileNameMutex() {
    static qvplatform::NamedMutex mutex("XQLog_SetFileName");
    return mutex;
}

std::map<unsigned, std::string>& Resources() {
    static std::map<unsigned, std::string> r;
    return r;
}

// Counts every traced modal call and never goes down, while the depth below returns to its old
// value when a call ends.
int g_modalSequence = 0;
int g_modalDepth = 0;
} // namespace

bool SetFileName(const std::string& prefix, const std::string& folder, const std::string& suffix) {
    XQ::logstream& s = TheStream();
    qvplatform::NamedMutex& mutex = FileNameMutex();
    // Without a lock folder the choice is still made, only unguarded.
    bool locked = mutex.Lock(-1);
    // Choosing the name and creating the file share one lock, so that the next holder finds the
    // file already there.
    std::string name = NumberedFileName(8, prefix, folder, suffix);
    s.StoreFileName(name);
    bool ok = false;
    // With no name available, a log file that is already open stays in use and the answer is
    // false.
    if (!name.empty()) ok = s.OpenFile(name);
    if (locked) mutex.Unlock();
    return ok;
}

void SetStringResource(unsigned id, std::string text) {
    Resources()[id] = std::move(text);
}

std::string LoadStringResource(unsigned id) {
    // A lookup with find adds no entry for an unknown id, as indexing would.
    auto it = Resources().find(id);
    return it == Resources().end() ? std::string() : it->second;
}

namespace XQ {

namespace {
// Index 0 marks a destruction, index 1 a making.
const char kNounMarks[] = "~+";

void NounLine(const void* self, const char* name, int mark) {
    Log(5) << kNounMarks[mark] << self << ' ' << (name ? name : "") << std::endl;
}
} // namespace

// Only the pointer is kept and it is read again at destruction, so the name must outlive the
// object.
CLogNoun::CLogNoun(const char* name) : m_name(name) {
    NounLine(this, m_name, 1);
}
// A copy logs its own making, so each "~" line has a "+" line with the same address.
CLogNoun::CLogNoun(const CLogNoun& other) : m_name(other.m_name) {
    NounLine(this, m_name, 1);
}
CLogNoun::~CLogNoun() {
    NounLine(this, m_name, 0);
}

IModalDialog::~IModalDialog() = default;

} // namespace XQ

int DoModalTraced(XQ::IModalDialog& dialog, const char* where) {
    // Using the threshold itself as the level lets the trace pass at whatever threshold is set.
    return DoModalTracedAt(dialog, where, TheStream().GetThreshold());
}

int DoModalTracedAt(XQ::IModalDialog& dialog, const char* where, int level) {
    return DoModalTracedAt(
        &dialog, [&] { return dialog.DoModal(); }, where, level);
}

int DoModalTracedCall(const void* dialog, int (*run)(void* context), void* context,
                      const char* where, int level) {
    std::ostringstream seq;
    seq << std::setw(4) << std::setfill(' ') << ++g_modalSequence;
    // The value before the increment: an outermost dialog has depth 0, one opened from inside it
    // depth 1.
    const int depth = g_modalDepth++;
    auto tag = [&] {
        std::ostringstream t;
        t << " // modal(" << seq.str() << ", " << dialog << ", depth " << depth << "): ";
        return t.str();
    };
    const char* place = where ? where : "";
    Log(level) << '{' << tag() << place << " ====> blocks" << std::endl;
    // Puts the depth back even when run throws; in that case the "wakens" line is not written.
    struct Restore {
        int d;
        ~Restore() { g_modalDepth = d; }
    } restore{depth};
    int result = run(context);
    // Restored before the closing line is logged, so a watcher that asks ModalDepth then already
    // gets the outer depth.
    g_modalDepth = depth;
    Log(level) << '}' << tag() << place << " <==== wakens" << std::endl;
    return result;
}

int ModalDepth() {
    return g_modalDepth;
}

void TraceSaft(const void* current, const void* expected, const void* replacement,
               const char* where) {
    // A null expected pointer is reported as "is busy", any other as "mutated".
    Log(2) << "SAFT((" << current << " != " << expected << ") = " << replacement << "): ref "
           << (expected ? "mutated" : "is busy") << " in " << (where ? where : "") << std::endl;
}

void DebugTrace(const char*, const std::string&) {}

XQ::logstream& LogStream() {
    return TheStream();
}

void SetLogLineWatcher(XQ::LogLineWatcher watcher, void* context) {
    SetLogLineWatcher(watcher, context, true);
}

void SetLogLineWatcher(XQ::LogLineWatcher watcher, void* context, bool fileToo) {
    // Only the one tap is ever put between the stream and its file.
    static XQ::LogLineTap* tap = nullptr;
    XQ::logstream& s = TheStream();
    // Changing the buffer clears the stream's error state. It is saved here and put back below, or
    // a failed log would seem usable again.
    const std::ios::iostate state = s.rdstate();
    // With a tap in place the stream's buffer is the tap, so the file buffer is taken from it;
    // otherwise taps would stack up.
    std::streambuf* file = tap ? tap->Target() : s.rdbuf();
    XQ::LogLineTap* old = tap;
    tap = watcher ? new XQ::LogLineTap(file, fileToo, watcher, context) : nullptr;
    s.rdbuf(tap ? static_cast<std::streambuf*>(tap) : file);
    s.setstate(state);
    // Deleted only after the stream has left it. A line it had begun but not finished is dropped.
    delete old;
}

XQ::logstream& Log(int level) {
    XQ::logstream& s = TheStream();
    // The level comes before the check because IsEnabled is asked about this line, and it stays in
    // force for all that is written until the next Log call.
    s.SetLineLevel(level);
    if (s.IsEnabled()) s.WriteTimePrefix();
    return s;
}

bool IsLogged(int level) {
    const XQ::logstream& s = TheStream();
    // Leaves the line level alone, so it can be asked in the middle of a line. Without an open
    // file the answer is false, even when a watcher is set.
    return level <= s.GetThreshold() && s.is_open() && !s.fail();
}

void LogLine(int level, std::string_view text) {
    Log(level).PutCString(text).PutManip(std::endl);
}
