/*
 * Keeps the process-wide log sink in an atomic pointer and forwards each line to whichever sink is
 * current.
 */
#include "platform/diagnostics.h"

#include <atomic>

namespace qvplatform {
namespace {
std::atomic<DiagSink> g_sink{nullptr};
}

void SetDiagSink(DiagSink sink) {
    g_sink.store(sink);
}

void Diag(int level, const std::string& text) {
    if (DiagSink sink = g_sink.load()) sink(level, text);
}

} // namespace qvplatform
