/*
 * Shortens timer intervals by one factor: the one set by SetTimeScale, else the environment's,
 * which is read at the first need and then kept. ScaledMs asks for the factor at each call, so a
 * change affects only intervals worked out after it.
 */
#include "platform/time_scale.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace qvplatform {
namespace {

double FromEnvironment() {
    const char* text = std::getenv("QV_TIME_SCALE");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Anything else than a number in (0, 1] keeps the given intervals.
    if (end == text || *end != '\0' || !(value > 0.0) || value > 1.0) return 1.0;
    return value;
}

double EnvironmentScale() {
    static const double scale = FromEnvironment();
    return scale;
}

std::atomic<double> g_set{0.0}; // 0: the environment's

} // namespace

double TimeScale() {
    const double set = g_set.load(std::memory_order_relaxed);
    return set > 0.0 ? set : EnvironmentScale();
}

void SetTimeScale(double scale) {
    g_set.store(scale > 0.0 && scale <= 1.0 ? scale : 0.0, std::memory_order_relaxed);
}

int ScaledMs(long long ms) {
    if (ms <= 0) return 0;
    const double scale = TimeScale();
    if (scale == 1.0) return static_cast<int>(ms);
    // With a scale of 0.1, 25 ms becomes 2.5 and rounds to 3; 3 ms rounds to 0 and is raised to 1,
    // so a real delay never turns into none.
    const long long scaled = std::llround(static_cast<double>(ms) * scale);
    return static_cast<int>(scaled < 1 ? 1 : scaled);
}

} // namespace qvplatform
