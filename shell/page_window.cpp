/*
 * Shows a help file or web page in a single window that is made on demand and deletes itself when
 * closed. Open sorts the target into web address or local file, then Show tries a web page first
 * and loads it into the browser. The browser's loadResource sends web content, including pictures
 * and followed links, through Fetch, which blocks its caller in a local event loop; other content
 * takes the normal Qt path.
 */
#include "shell/page_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/logstream.h"

namespace {

bool IsWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The QPointer turns null by itself when the window is deleted, which is how Open knows that it
// must make a new one.
QPointer<CPageWindow>& TheWindow() {
    static QPointer<CPageWindow> window;
    return window;
}

// A page of the program's server comes at once; one that does not is given up.
constexpr int kFetchMs = 5000;

} // namespace

CPageBrowser::CPageBrowser(QWidget* parent)
    : QTextBrowser(parent), m_network(new QNetworkAccessManager(this)) {
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QByteArray CPageBrowser::Fetch(const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed unless they lead from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Whichever comes first, the end of the reply or the timeout, leaves the loop; isFinished
    // below then tells which it was. Other events of the program are still handled during the
    // wait.
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    timeout.start(kFetchMs);
    wait.exec();
    QByteArray body;
    if (!reply->isFinished()) {
        Log(2) << "Page window: no answer from " << url.toString().toStdString() << std::endl;
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        Log(2) << "Page window: " << url.toString().toStdString() << ": "
               << reply->errorString().toStdString() << std::endl;
    } else {
        body = reply->readAll();
    }
    reply->deleteLater();
    return body;
}

QVariant CPageBrowser::loadResource(int type, const QUrl& name) {
    // Links and pictures of a web page are read from its server.
    QUrl url = name;
    if (url.isRelative() && IsWeb(source())) url = source().resolved(name);
    if (IsWeb(url)) {
        QByteArray body = Fetch(url);
        if (body.isEmpty()) return {};
        return body;
    }
    return QTextBrowser::loadResource(type, name);
}

CPageWindow::CPageWindow() : m_browser(new CPageBrowser(this)) {
    setObjectName("PageWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 520);
    QObject::connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Quorvel Help") : title);
    });
    // Left open, the window goes with the program.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                     &QObject::deleteLater);
}

CPageWindow* CPageWindow::Shown() {
    return TheWindow().data();
}

bool CPageWindow::Show(const QUrl& url) {
    if (IsWeb(url)) {
        // A server that does not answer leaves the window as it was.
        if (m_browser->Fetch(url).isEmpty()) return false;
    }
    // This makes the browser call loadResource, so a web page is fetched again here after the
    // trial fetch above.
    m_browser->setSource(url);
    // A dialog waiting for the player blocks every other window: the page
    // opened from it belongs to it (and goes with it).
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal != this ? modal : nullptr;
    // Changing the parent hides a widget in Qt, so it is done only when the owner differs, and
    // show has to come after it.
    if (parentWidget() != owner) setParent(owner, Qt::Window);
    show();
    raise();
    activateWindow();
    Log(5) << "Page window: " << url.toString().toStdString() << std::endl;
    return true;
}

bool CPageWindow::Open(const std::string& target) {
    const QString text = QString::fromLocal8Bit(target.c_str());
    QUrl url(text, QUrl::StrictMode);
    // The file test uses the original text and not the parsed address: a path such as
    // C:/help/a.html parses with the scheme "c", which is not a web scheme, and so is still found
    // as a file.
    if (!IsWeb(url)) {
        QFileInfo file(text);
        if (!file.isFile()) return false;
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    const bool made = !TheWindow();
    if (made) TheWindow() = new CPageWindow;
    if (TheWindow()->Show(url)) return true;
    // Only a window made by this call is removed on failure; one that was already open keeps its
    // page. Deleting it also empties the shared pointer.
    if (made) delete TheWindow().data();
    return false;
}
