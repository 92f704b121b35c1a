#pragma once
// Squawks: a message composed with stream syntax, written to the log as one
// line and then shown in a message box, the user's answer handed back. The
// same machinery without the box gives log scope objects. Both do their
// work when their scope ends (log line first, then box):
//
//     KZ::SSquawkLogSentry(0, MB_OK) << MakeSquawkKey("CantInitSockets");
//
//     int answer = 0;
//     { KZ::SSquawkLogSentry s(1, MB_YESNO); s << "Retry?" << ResultTo(&answer); }
//     if (answer == IDYES) ...
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "platform/message_box.h"

using SquawkBoxFunction = int (*)(const std::string& text, unsigned flags);
using TitledBoxFunction = int (*)(const std::string& text, const std::string& title,
                                  unsigned flags);

// The application's message box (owner and title from the application).
int ShowSquawkBox(const std::string& text, unsigned flags);
// A box without owner window, with a title.
int ShowTitledBox(const std::string& text, const std::string& title, unsigned flags);
// Through the installed hosted box function (the game window's message
// pane, not modal); 0 and nothing shown when none is installed.
int ShowHostedBox(const std::string& text, const std::string& title, unsigned flags);
void SetHostedBoxFunction(TitledBoxFunction box);

// "Error:" at the start becomes "Warning:"; any other text is unchanged.
std::string ErrorToWarning(const std::string& text);

// The window dialogs take as parent: `window` when given, else the one
// the installed provider gives (a QWidget*, or none).
using OwnerProvider = void* (*)();
void SetDefaultOwnerProvider(OwnerProvider provider);
void* DefaultOwner(void* window = nullptr);

namespace KZ {

class CBlog;

// A function with one argument, streamed into an entry.
struct SBlogManip {
    void (*apply)(CBlog& entry, const std::string& text, int* target);
    std::string text;
    int* target = nullptr;
};

// Collects the message; a bare entry discards it.
class CBlog {
public:
    CBlog() = default;
    CBlog(const CBlog&) = delete;
    CBlog& operator=(const CBlog&) = delete;
    virtual ~CBlog();
    virtual void SetResultTarget(int* target);

    template <class T> CBlog& operator<<(const T& value) {
        m_out << value;
        return *this;
    }
    CBlog& operator<<(std::ostream& (*manip)(std::ostream&)) {
        manip(m_out);
        return *this;
    }
    CBlog& operator<<(const SBlogManip& m) { return Apply(m); }
    CBlog& Apply(const SBlogManip& m);

    std::string Text() const { return m_out.str(); }

protected:
    std::ostringstream m_out;
};

// Adds the box flags and the result target.
template <class B> class TRets_ui : public B {
public:
    explicit TRets_ui(unsigned flags = 0) : m_flags(flags) {}
    void SetResultTarget(int* target) override { m_target = target; }

    // Collected whatever the log level: the sentry decides at its end.
    TRets_ui& AppendChar(char c) {
        this->m_out << c;
        return *this;
    }
    // In decimal, whatever base the collector was switched to.
    TRets_ui& AppendInt(std::uint32_t value) {
        this->m_out << std::to_string(value);
        return *this;
    }

protected:
    void StoreResult(int result) {
        if (m_target) *m_target = result;
    }
    unsigned m_flags;
    int* m_target = nullptr;
};

// Adds the box function (text, flags).
template <class B> class TSquawks : public TRets_ui<B> {
public:
    TSquawks(unsigned flags, SquawkBoxFunction box) : TRets_ui<B>(flags), m_box(box) {}
    ~TSquawks() override {
        if (m_box) this->StoreResult(m_box(this->m_out.str(), this->m_flags));
    }

private:
    SquawkBoxFunction m_box;
};

// Adds the title and the box function (text, title, flags).
template <class B> class TSquawkt : public TRets_ui<B> {
public:
    TSquawkt(std::string title, unsigned flags, TitledBoxFunction box)
        : TRets_ui<B>(flags), m_title(std::move(title)), m_box(box) {}
    ~TSquawkt() override {
        if (m_box) this->StoreResult(m_box(this->m_out.str(), m_title, this->m_flags));
    }

private:
    std::string m_title;
    TitledBoxFunction m_box;
};

void SentryLogLine(int level, const std::string& text);

// Adds the log level (-1: written whenever a log file is open).
template <class B> class TLogs : public B {
public:
    template <class... A>
    explicit TLogs(int level, A&&... args) : B(std::forward<A>(args)...), m_level(level) {}
    ~TLogs() override { SentryLogLine(m_level, this->m_out.str()); }

private:
    int m_level;
};

// Logged at `level`, then shown with ShowSquawkBox.
class SSquawkLogSentry : public TLogs<TSquawks<CBlog>> {
public:
    SSquawkLogSentry(int level, unsigned flags);
};

// Logged, then shown with a title (ShowTitledBox, or ShowHostedBox).
class SSquawktLogSentry : public TLogs<TSquawkt<CBlog>> {
public:
    SSquawktLogSentry(int level, const std::string& title, unsigned flags,
                      TitledBoxFunction box = &ShowTitledBox);
};

// Only logged.
class SLogSentry : public TLogs<CBlog> {
public:
    explicit SLogSentry(int level = -1);
};

} // namespace KZ

// The dictionary text of a message id (nothing for an unknown id).
KZ::SBlogManip MakeSquawkKey(const std::string& messageId);
// The same after ErrorToWarning.
KZ::SBlogManip MakeWarningKey(const std::string& messageId);
// The box's answer goes to *target.
KZ::SBlogManip ResultTo(int* target);

namespace sdkx {
// Where the small XML library writes its lines.
class ISdkxLogSink {
public:
    virtual ~ISdkxLogSink();
    virtual void WriteLine(const std::string& text) = 0;
};
} // namespace sdkx

// Writes each line to the log at level 5.
class SLogSink_XQ_ : public sdkx::ISdkxLogSink {
public:
    void WriteLine(const std::string& text) override;
};
// Drops every line.
class SLogSink_Null_ : public sdkx::ISdkxLogSink {
public:
    void WriteLine(const std::string&) override {}
};
SLogSink_XQ_& TheXQLogSink();
SLogSink_Null_& TheNullLogSink();
// None makes the null sink current.
void SetLogSink(sdkx::ISdkxLogSink* sink);
sdkx::ISdkxLogSink& CurrentLogSink();
