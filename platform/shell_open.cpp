#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qvplatform {
namespace {
ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}
ShellOpener& Fallback() {
    static ShellOpener fallback;
    return fallback;
}
} // namespace

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    if (Opener()) return Opener()(target);
    // Qt's desktop services find the desktop's browser (or the opener of a
    // file's type) and answer false when there is none, so the caller can
    // say where to go instead. The target is one argument to the program
    // they start, never a command line.
    const QString text = QString::fromLocal8Bit(target.c_str());
    const bool web = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (QDesktopServices::openUrl(web ? QUrl(text, QUrl::StrictMode) : QUrl::fromLocalFile(text)))
        return true;
    return Fallback() && Fallback()(target);
}

bool OpenWebLink(const std::string& address) {
    const QUrl url(QString::fromUtf8(address.c_str()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return ShellOpen(url.toString(QUrl::FullyEncoded).toStdString());
}

ShellOpener SetShellFallback(ShellOpener fallback) {
    ShellOpener old = std::move(Fallback());
    Fallback() = std::move(fallback);
    return old;
}

ShellOpener SetShellOpener(ShellOpener opener) {
    ShellOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

} // namespace qvplatform
