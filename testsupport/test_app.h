#pragma once
// The one Qt application object of a test binary, made on first use, for
// tests that need an event loop (sockets, HTTP, timers).
#include <QCoreApplication>

namespace qvtest {
inline QCoreApplication& App() {
    if (auto* app = QCoreApplication::instance()) return *app;
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
} // namespace qvtest
