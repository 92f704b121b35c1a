// One widget application for the whole test binary (offscreen platform),
// with the interface fonts registered before any tile draws.
#include <gtest/gtest.h>

#include "graphics/tables/tables_startup.h"
#include "testsupport/widget_app.h"

namespace {
char g_name[] = "editor_frame_tests";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);

class CTablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterGameScreenTables(); }
};
[[maybe_unused]] auto* const g_tables = ::testing::AddGlobalTestEnvironment(new CTablesEnvironment);
} // namespace
