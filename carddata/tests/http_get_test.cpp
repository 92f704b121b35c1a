/*
 * Runs HttpGet against small local servers that send a fixed answer, and checks what counts as an
 * opened request. An answer with an error status still opens; a time-out, a dead port, an unusable
 * address or too long a body does not. ManualClock stands in for the time-out timer, so no test
 * waits for real seconds.
 */
#include <gtest/gtest.h>

#include "carddata/tests/canned_server.h"
#include "platform/http_get.h"
#include "testsupport/manual_clock.h"
#include "testsupport/test_app.h"

namespace {

using qvcarddatatest::CannedServer;
using qvcarddatatest::DeadPort;
using qvplatform::HttpGet;
using qvplatform::HttpOptions;
using qvtest::ManualClock;

// No retries unless a test asks for them, so that a failure is reported after one attempt.
HttpOptions Options(int timeout = 6, int retries = 0) {
    HttpOptions o;
    o.timeoutSeconds = timeout;
    o.retries = retries;
    o.userAgent = "Quorvel-test";
    return o;
}

TEST(HttpGet, AnyStatusIsAnAnswer) {
    qvtest::App();
    ManualClock clock;
    CannedServer ok("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nwww:a\r\nx");
    auto r = HttpGet(ok.Url("/config/servers?randSeed=3"), Options());
    EXPECT_TRUE(r.opened) << r.error;
    EXPECT_EQ(r.status, 200);
    // The line break inside the body must survive; with it the body has the 8 bytes that
    // Content-Length names.
    EXPECT_EQ(r.body, "www:a\r\nx");
    EXPECT_TRUE(ok.request().startsWith("GET /config/servers?randSeed=3 HTTP/1.1\r\n"));
    EXPECT_TRUE(ok.request().contains("User-Agent: Quorvel-test"));
    // Armed for the connection, then again from each piece of data.
    ASSERT_FALSE(clock.Started().empty());
    for (int s : clock.Started()) EXPECT_EQ(s, 6);

    // A missing page still opens; the reader's content check rejects it.
    CannedServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found");
    r = HttpGet(missing.Url(), Options());
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "Not found");
}

TEST(HttpGet, FailuresDoNotOpen) {
    qvtest::App();
    // Time-outs fire as soon as they are armed, so the 96 seconds below pass at once.
    ManualClock clock(ManualClock::kExpireAtOnce);
    CannedServer silent(""); // accepts and never answers
    auto r = HttpGet(silent.Url(), Options(96));
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(clock.Started(), std::vector<int>{96}) << "a time-out is not retried";

    // From here the timer never fires, so the failure must come from the refused connection and
    // timedOut must stay false.
    clock.SetMode(ManualClock::kHold);
    r = HttpGet("http://127.0.0.1:" + std::to_string(DeadPort()) + "/x", Options(6, 2));
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.timedOut);

    // Two other schemes, a text that is no address, and an http address without a host all get the
    // same error.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "not a url", "http:///x"}) {
        r = HttpGet(url, Options());
        EXPECT_FALSE(r.opened) << url;
        EXPECT_EQ(r.error, "not an http address") << url;
    }

    CannedServer huge("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + QByteArray(5000, 'a'));
    HttpOptions small = Options();
    // The server offers 5000 bytes, five times the limit. The request fails as a whole rather than
    // returning the first 1000.
    small.maxBytes = 1000;
    r = HttpGet(huge.Url(), small);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.error, "answer too long");
}

} // namespace
