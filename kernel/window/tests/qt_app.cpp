// One widget application for the whole test binary (offscreen platform).
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// GoogleTest calls SetUp before the first test and TearDown after the last, so the application
// outlives every test.
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps using argc and argv after its constructor, so they are static.
        static int argc = 1;
        static char name[] = "kernel_window_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app;
        app = nullptr;
    }
    QApplication* app = nullptr;
};

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
} // namespace
