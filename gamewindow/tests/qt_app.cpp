// One widget application for the whole test binary (offscreen platform).
#include "testsupport/widget_app.h"

namespace {
char g_name[] = "kernel_window_tests";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);
} // namespace
