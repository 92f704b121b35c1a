/*
 * Runs a GET over Qt's asynchronous network classes and hands back one finished result, so that
 * callers see a plain blocking call. An attempt sends the request, waits in its own event loop
 * until the reply finishes, and sorts the outcome into an answer, a time-out, an over-long body or
 * a network error. The time-out runs on a process-wide clock and is armed again as data comes in.
 * Only a refused or dropped connection leads to another attempt.
 */
#include "platform/http_get.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>

namespace qvplatform {
namespace {

// Wall-clock time-outs over single-shot QTimers.
class WallClock : public ITimeoutClock {
public:
    int Start(int seconds, std::function<void()> expire) override {
        // Ids start at 1, which leaves 0 free for HttpGet to mean that no time-out is armed.
        int id = ++m_next;
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id, expire = std::move(expire)] {
            // Take the timer out first: `expire` may start or cancel others.
            auto it = m_timers.find(id);
            if (it == m_timers.end()) return;
            // The timer is still emitting its signal here, so it may only be deleted later. That
            // also keeps this lambda, and with it `expire`, alive until the call below has
            // returned.
            it->second.release()->deleteLater();
            m_timers.erase(it);
            expire();
        });
        timer->start(std::chrono::seconds(seconds));
        m_timers.emplace(id, std::move(timer));
        return id;
    }
    void Cancel(int id) override { m_timers.erase(id); }

private:
    int m_next = 0;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

ITimeoutClock* g_clock = nullptr;

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool IsConnectionFailure(QNetworkReply::NetworkError e) {
    return e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::RemoteHostClosedError;
}

} // namespace

ITimeoutClock* SetHttpClock(ITimeoutClock* clock) {
    ITimeoutClock* old = g_clock;
    g_clock = clock;
    return old;
}

ITimeoutClock& HttpClock() {
    static WallClock wall;
    return g_clock ? *g_clock : wall;
}

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
    HttpResult result;
    if (!QCoreApplication::instance()) {
        result.error = "no application object";
        return result;
    }
    QUrl qurl(QString::fromLatin1(url.data(), static_cast<int>(url.size())), QUrl::StrictMode);
    if (!qurl.isValid() || qurl.host().isEmpty() ||
        (qurl.scheme() != QLatin1String("http") && qurl.scheme() != QLatin1String("https"))) {
        result.error = "not an http address";
        return result;
    }

    // One manager serves all attempts. Its replies are its children, so none of them outlives this
    // call.
    QNetworkAccessManager manager;
    if (IsLoopbackHost(qurl.host())) {
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        QNetworkProxyQuery query(qurl);
        auto proxies = QNetworkProxyFactory::systemProxyForQuery(query);
        if (!proxies.isEmpty()) manager.setProxy(proxies.first());
    }

    QNetworkRequest request(qurl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    if (!options.userAgent.empty())
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QString::fromLatin1(options.userAgent.c_str()));
    request.setTransferTimeout(0); // our own clock decides

    ITimeoutClock& clock = HttpClock();
    // With retries = 2 at most three requests go out, as attempts 0, 1 and 2, with no pause
    // between them.
    for (int attempt = 0;; ++attempt) {
        QEventLoop loop;
        QPointer<QNetworkReply> reply = manager.get(request);
        bool timedOut = false, tooLong = false;
        int timer = 0;
        auto arm = [&] {
            if (options.timeoutSeconds <= 0) return;
            // Restarts the wait instead of adding to it: with 30 seconds, data at second 20 moves
            // the limit to second 50.
            if (timer) clock.Cancel(timer);
            timer = clock.Start(options.timeoutSeconds, [&] {
                timer = 0;
                timedOut = true;
                if (reply) reply->abort();
            });
        };
        arm();
        QObject::connect(reply, &QNetworkReply::readyRead, [&] {
            // Nothing is read before the end, so bytesAvailable() is the whole body so far.
            // abort() makes the reply finish, which ends the loop below.
            if (static_cast<std::size_t>(reply->bytesAvailable()) > options.maxBytes) {
                tooLong = true;
                reply->abort();
                return;
            }
            arm(); // the receive time-out counts from the last data
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A quit() that comes before exec() is lost, so a reply that has already finished must
        // skip the loop.
        if (!reply->isFinished()) loop.exec();
        // The clock's callback refers to locals of this attempt, so it must not stay armed past
        // them.
        if (timer) clock.Cancel(timer);

        QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QNetworkReply::NetworkError error = reply->error();
        // Any status code counts as an answer: a 404 is returned as opened, with its body.
        if (!timedOut && !tooLong && status.isValid()) {
            QByteArray body = reply->readAll();
            if (static_cast<std::size_t>(body.size()) > options.maxBytes) {
                tooLong = true;
            } else {
                result.opened = true;
                result.status = status.toInt();
                result.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
                result.error.clear();
            }
        }
        // The deletion waits for an event loop to run, so the reply can still be asked for its
        // error text below.
        reply->deleteLater();
        if (result.opened) return result;
        result.timedOut = timedOut;
        result.error = timedOut  ? "timed out"
                       : tooLong ? "answer too long"
                                 : reply->errorString().toStdString();
        if (timedOut || tooLong || !IsConnectionFailure(error) || attempt >= options.retries)
            return result;
    }
}

} // namespace qvplatform
