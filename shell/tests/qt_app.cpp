// One widget application for the whole test binary (offscreen platform).
#include "platform/time_scale.h"
#include "testsupport/widget_app.h"

namespace {
char g_name[] = "shell_tests";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);
// The binary's own time scale is read from the environment it started
// with: the QV_TIME_SCALE a test sets for the programs it starts never
// becomes this process's.
[[maybe_unused]] const double g_ownScale = qvplatform::TimeScale();
} // namespace
