#include "platform/shell_open.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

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

bool OpenWebLink(const std::string& address) {
    const QUrl url(QString::fromUtf8(address.c_str()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return ShellOpen(url.toString(QUrl::FullyEncoded).toStdString());
}

ShellOpener SetShellOpener(ShellOpener opener) {
    ShellOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

} // namespace qvplatform
