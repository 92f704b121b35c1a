#include "platform/gui_start.h"

#include <cstdio>
#include <cstdlib>

#include "platform/named_mutex.h"

namespace qvplatform {
namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

bool HasDisplay() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool PrepareGuiStart() {
    UseOwnRuntimeFolderWhenUnset();
    if (HasDisplay()) return true;
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return false;
}

} // namespace qvplatform
