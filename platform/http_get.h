#pragma once
// Blocking HTTP GET for the web requests: the answer is awaited in a local
// event loop, so the user-interface thread keeps handling its events, and the
// time-outs run on a clock that tests can replace.
#include <cstddef>
#include <functional>
#include <string>

namespace qvplatform {

// The clock that HTTP time-outs run on. A test installs a manual clock so that
// a time-out of 96 seconds expires without waiting for it.
class ITimeoutClock {
public:
    virtual ~ITimeoutClock() = default;
    // Arms a time-out: `expire` runs from the event loop once `seconds` have
    // passed on this clock, unless Cancel(id) comes first. Answers the id.
    virtual int Start(int seconds, std::function<void()> expire) = 0;
    virtual void Cancel(int id) = 0;
};

// Installs the clock of HTTP time-outs (nullptr: wall-clock time) and answers
// the one it replaces. The clock is not owned.
ITimeoutClock* SetHttpClock(ITimeoutClock* clock);
ITimeoutClock& HttpClock();

struct HttpOptions {
    int timeoutSeconds = 30; // connect and receive time-out; 0 means none
    int retries = 0;         // further attempts after a refused or dropped connection
    std::string userAgent;
    std::size_t maxBytes = 16u << 20; // a longer answer is cut off and fails
};

struct HttpResult {
    bool opened = false; // an HTTP answer arrived, whatever its status
    int status = 0;      // the HTTP status code; 0 when nothing arrived
    std::string body;    // the answer's bytes as sent
    std::string error;   // why nothing usable arrived
    bool timedOut = false;
};

// GETs `url` (http or https only) and waits for the whole answer. Never
// throws; needs a QCoreApplication. Loopback addresses bypass any proxy.
HttpResult HttpGet(const std::string& url, const HttpOptions& options);

} // namespace qvplatform
