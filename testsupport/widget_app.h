#pragma once
// One widget application for a whole test binary (offscreen platform), made
// before the first test and deleted after the last.
#include <QApplication>
#include <gtest/gtest.h>

namespace qvtest {
class WidgetAppEnvironment : public ::testing::Environment {
public:
    explicit WidgetAppEnvironment(char* name) : m_name(name) {}
    void SetUp() override {
        static int argc = 1;
        static char* argv[] = {m_name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    char* m_name;
    QApplication* m_app = nullptr;
};

// Registers the binary's application; call once, from a namespace-scope
// initialiser, with a name that lives as long as the program.
inline ::testing::Environment* AddWidgetAppEnvironment(char* name) {
    return ::testing::AddGlobalTestEnvironment(new WidgetAppEnvironment(name));
}
} // namespace qvtest
