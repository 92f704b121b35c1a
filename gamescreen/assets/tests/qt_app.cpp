// One widget application for the whole test binary (offscreen platform):
// text is rendered with the application's fonts.
#include "testsupport/widget_app.h"

namespace {
char g_name[] = "gamescreen_assets_tests";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);
} // namespace
