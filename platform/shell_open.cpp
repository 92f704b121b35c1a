#include "platform/shell_open.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qvplatform {
namespace {
ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}
} // namespace

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    if (Opener()) return Opener()(target);
    // One argument, never a command line: the target cannot become options
    // or further commands.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QString::fromLocal8Bit(target.c_str())});
}

ShellOpener SetShellOpener(ShellOpener opener) {
    ShellOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

} // namespace qvplatform
