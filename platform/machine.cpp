/*
 * Answers single facts about the host from system calls and Qt, each function on its own and with
 * no shared state. A failed query yields an empty string, false or 0 instead of an error.
 */
#include "platform/machine.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvplatform {

std::string HostName() {
    char buf[261] = {};
    // The last byte is held back and stays zero, so a name that fills the buffer is still
    // terminated.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

std::string KernelRelease() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return u.release;
}

bool PrimaryScreenSize(int& width, int& height) {
    if (const char* s = std::getenv("QV_SCREEN_SIZE")) {
        int w = 0, h = 0;
        // "1920x1080" is taken; "0x600" or "wide" is ignored and the real screen is asked.
        if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            width = w;
            height = h;
            return true;
        }
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    QSize size = screen->size();
    width = size.width();
    height = size.height();
    return true;
}

std::uint32_t VolumeNumber(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) == 0) {
        int v[2];
        static_assert(sizeof v == sizeof fs.f_fsid);
        std::memcpy(v, &fs.f_fsid, sizeof v);
        // Folds both halves of the id into one number. Equal halves, such as 5 and 5, give 0,
        // which means unreadable to callers, so the device number is tried next.
        std::uint32_t n = static_cast<std::uint32_t>(v[0]) ^ static_cast<std::uint32_t>(v[1]);
        if (n != 0) return n;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint32_t>(st.st_dev) ^ static_cast<std::uint32_t>(st.st_dev >> 32);
}

} // namespace qvplatform
