/*
 * Supplies the boxes, manipulators and log sinks behind the message sentries. Text streamed into a
 * sentry gathers in its CBlog, manipulators act on it through Apply, and the destructors then
 * write the log line and show the box. The hosted box, the owner provider and the current sink are
 * process-wide pointers, each with a fallback for null.
 */
#include "foundation/squawk.h"

#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "platform/version_block.h"

namespace {
TitledBoxFunction g_hostedBox = nullptr;
OwnerProvider g_ownerProvider = nullptr;
sdkx::ISdkxLogSink* g_sink = nullptr;
} // namespace

int ShowSquawkBox(const std::string& text, unsigned flags) {
    return qvplatform::MessageBox(text, qvplatform::ProgramTitle(), flags, DefaultOwner());
}

int ShowTitledBox(const std::string& text, const std::string& title, unsigned flags) {
    return qvplatform::MessageBox(text, title, flags, nullptr);
}

int ShowHostedBox(const std::string& text, const std::string& title, unsigned flags) {
    return g_hostedBox ? g_hostedBox(text, title, flags) : 0;
}

void SetHostedBoxFunction(TitledBoxFunction box) {
    g_hostedBox = box;
}

// "Error: disk full" gives "Warning: disk full". A text shorter than six characters is compared
// only as far as it goes, so it cannot match and comes back unchanged.
std::string ErrorToWarning(const std::string& text) {
    if (text.compare(0, 6, "Error:") == 0) return "Warning:" + text.substr(6);
    return text;
}

void SetDefaultOwnerProvider(OwnerProvider provider) {
    g_ownerProvider = provider;
}

void* DefaultOwner(void* window) {
    if (window) return window;
    return g_ownerProvider ? g_ownerProvider() : nullptr;
}

namespace KZ {

CBlog::~CBlog() = default;
// A plain entry has no box to answer, so ResultTo streamed into it has no effect.
void CBlog::SetResultTarget(int*) {}

CBlog& CBlog::Apply(const SBlogManip& m) {
    if (m.apply) m.apply(*this, m.text, m.target);
    return *this;
}

void SentryLogLine(int level, const std::string& text) {
    LogLine(level, text);
}

// TLogs is the outer layer and is destroyed first, which puts the line in the log before the box
// waits for the user.
SSquawkLogSentry::SSquawkLogSentry(int level, unsigned flags)
    : TLogs(level, flags, &ShowSquawkBox) {}

SSquawktLogSentry::SSquawktLogSentry(int level, const std::string& title, unsigned flags,
                                     TitledBoxFunction box)
    : TLogs(level, title, flags, box) {}

SLogSentry::SLogSentry(int level) : TLogs(level) {}

} // namespace KZ

// The lookup runs when the manipulator is streamed, not when it is made here.
KZ::SBlogManip MakeSquawkKey(const std::string& messageId) {
    return {[](KZ::CBlog& e, const std::string& id, int*) { e << LookupMessage(id); }, messageId};
}

KZ::SBlogManip MakeWarningKey(const std::string& messageId) {
    return {
        [](KZ::CBlog& e, const std::string& id, int*) { e << ErrorToWarning(LookupMessage(id)); },
        messageId};
}

KZ::SBlogManip ResultTo(int* target) {
    return {[](KZ::CBlog& e, const std::string&, int* t) { e.SetResultTarget(t); }, {}, target};
}

sdkx::ISdkxLogSink::~ISdkxLogSink() = default;

void SLogSink_XQ_::WriteLine(const std::string& text) {
    LogLine(5, text);
}

SLogSink_XQ_& TheXQLogSink() {
    static SLogSink_XQ_ sink;
    return sink;
}

SLogSink_Null_& TheNullLogSink() {
    static SLogSink_Null_ sink;
    return sink;
}

// The sink is not owned, so it must live for as long as it is the current one.
void SetLogSink(sdkx::ISdkxLogSink* sink) {
    g_sink = sink;
}

sdkx::ISdkxLogSink& CurrentLogSink() {
    return g_sink ? *g_sink : static_cast<sdkx::ISdkxLogSink&>(TheNullLogSink());
}
