#pragma once
// The one application object of a test binary, made on first use.
#include <QCoreApplication>

namespace qvservertest {
inline QCoreApplication& App() {
    if (auto* app = QCoreApplication::instance()) return *app;
    static int argc = 1;
    static char name[] = "server_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
} // namespace qvservertest
