#include "platform/gui_start.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "platform/named_mutex.h"

namespace qvplatform {
namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

QtMessageHandler g_previous = nullptr;

// A display that is named but cannot be opened ends in Qt's fatal message
// and an abort; it ends here with our message and exit status 1 instead.
void NoPlatformHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg &&
        text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previous) {
        g_previous(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        if (type == QtFatalMsg) std::abort();
    }
}

} // namespace

bool HasDisplay() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool PrepareGuiStart() {
    UseOwnRuntimeFolderWhenUnset();
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return false;
    }
    if (!g_previous) g_previous = qInstallMessageHandler(&NoPlatformHandler);
    return true;
}

} // namespace qvplatform
