/*
 * Checks the web site's answers by calling WebSite::Handle on hand-built requests, so no socket is
 * opened. The fixture fills a fresh SQLite store with two accounts, a cost table and a few cards,
 * and the tests compare whole response bodies. Simple cases go through Body, which makes a new
 * site per request; the throttle tests keep one site alive, since the failures they count are held
 * in it. Delays are read from the response and never waited for.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>

#include "carddata/password_digest.h"
#include "server/server_store.h"
#include "server/tests/store_engines.h"
#include "server/web_site.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::HttpRequest;
using qvserver::HttpResponse;
using qvserver::SiteConfig;
using qvserver::WebSite;

// Splits the target at the first '?' into a decoded path and a query kept both raw and parsed,
// since Page reads the raw one and Refusal the parsed one. Without a '?', q is npos, substr takes
// the whole target and both query fields stay empty.
HttpRequest Get(const std::string& target) {
    HttpRequest r;
    r.method = "GET";
    r.target = target;
    std::size_t q = target.find('?');
    r.path = qvserver::PercentDecode(target.substr(0, q), false);
    if (q != std::string::npos) {
        r.rawQuery = target.substr(q + 1);
        r.query = qvserver::ParseQuery(r.rawQuery);
    }
    // An empty configuration builds its www and lobby lines from this address, so the expected
    // texts below depend on it.
    r.localAddress = "127.0.0.1:8470";
    return r;
}

// Each test gets its own store in a fresh folder. The accounts are guest, whose password is
// "Guest", and a&b=c, whose login holds query characters on purpose.
class WebSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        m_store = std::make_unique<qvserver::ServerStore>(
            QString::fromStdString((qvtest::FreshDir("site") / "db.sqlite").string()));
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        qvtest::MakeQuick(*m_store);
        ASSERT_TRUE(m_store->AddAccount("guest", "Guest", &error));
        ASSERT_TRUE(m_store->AddAccount("a&b=c", "pw", &error));
        // The five numbers come back in this order as one line of the costs file, so the first
        // entry is served as "12,1,0,3,2".
        ASSERT_TRUE(m_store->ReplaceCosts({{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}}));
        m_store->SetCopies("guest", 43, 2);
        m_store->SetCopies("a&b=c", 12, 1);
    }
    // Builds a new WebSite for every call, so the digest throttle starts empty and wrong digests
    // in one call cannot lock out the next. A test about the throttle has to hold a site of its
    // own instead.
    std::string Body(const SiteConfig& config, const std::string& target, int* status = nullptr) {
        WebSite site(config, *m_store);
        HttpResponse r = site.Handle(Get(target));
        if (status) *status = r.status;
        return r.body;
    }
    // The digest as the client sends it, in decimal. It ignores letter case: the tests below pass
    // digests of "guest" and "GUEST" for the password "Guest".
    std::string Pass(const char* password) { return std::to_string(KZ::PasswordDigest(password)); }
    std::unique_ptr<qvserver::ServerStore> m_store;
};

// Covers the fallbacks of the server list. With nothing configured both lines use the host the
// request arrived at; the .fw path swaps only the lobby list and leaves the www lines alone.
TEST_F(WebSiteTest, ConfigurationAnswers) {
    SiteConfig plain;
    EXPECT_EQ(Body(plain, "/config/servers?dev=11&login=guest&randSeed=7"),
              "www:127.0.0.1:8470\nlobby:127.0.0.1:6667\n");

    SiteConfig named;
    named.www = {"web.example:80", "web2.example"};
    named.lobby = {"chat.example:7000"};
    named.lobbyFirewall = {"chat.example:443"};
    EXPECT_EQ(Body(named, "/config/servers?randSeed=1"),
              "www:web.example:80\nwww:web2.example\nlobby:chat.example:7000\n");
    EXPECT_EQ(Body(named, "/config/servers.fw?randSeed=1"),
              "www:web.example:80\nwww:web2.example\nlobby:chat.example:443\n");

    SiteConfig down;
    down.lobbyDown = true;
    EXPECT_EQ(Body(down, "/config/servers"), "www:127.0.0.1:8470\nlobby:down\n");

    SiteConfig old;
    old.obsolete = "get.example/quorvel.zip|1750";
    // 38 is the length of the expected first line with its line break, so this checks that the
    // obsolete notice comes before everything else.
    EXPECT_EQ(Body(old, "/config/servers").substr(0, 38),
              "obsolete:get.example/quorvel.zip|1750\n");
}

TEST_F(WebSiteTest, CardFilesAndRefusals) {
    SiteConfig config;
    EXPECT_EQ(Body(config, "/config/Quorvel/coll?player=guest&pass=" + Pass("guest") + "&key=5"),
              "** Quorvel collection of guest\n43,2\n** end\n");
    EXPECT_EQ(Body(config, "/config/Quorvel/costs?player=GUEST&pass=" + Pass("GUEST") + "&key=5"),
              "** Quorvel card costs\n12,1,0,3,2\n43,2,1,5,3\n** end\n");
    // A login with query characters arrives percent-encoded.
    EXPECT_EQ(
        Body(config, "/config/Quorvel/coll?player=a%26b%3Dc&pass=" + Pass("pw") + "&key=1&realm=2"),
        "** Quorvel collection of a&b=c\n12,1\n** end\n");
    // The lobby's realm names serve as well as their numbers.
    EXPECT_EQ(
        Body(config, "/config/Quorvel/coll?player=guest&pass=" + Pass("guest") + "&realm=arboria"),
        "** Quorvel collection of guest\n43,2\n** end\n");

    // Each query is sent to both card files. Wrong digest, unknown player and malformed digest
    // must give the same text, so the answer does not tell which one it was. The realm cases carry
    // a right digest, because the realm is looked at only after the digest has passed.
    struct Case {
        std::string query;
        std::string answer;
    } refused[] = {
        {"player=guest&pass=1&key=1", "!Unknown player or wrong password.\n"},
        {"player=nobody&pass=" + Pass("guest") + "&key=1", "!Unknown player or wrong password.\n"},
        {"player=guest&pass=" + Pass("guest") + "x&key=1", "!Unknown player or wrong password.\n"},
        // The digest is its decimal digits and nothing else.
        {"player=guest&pass=%2B" + Pass("guest") + "&key=1", "!Unknown player or wrong password.\n"},
        {"player=guest&pass=+" + Pass("guest") + "&key=1", "!Unknown player or wrong password.\n"},
        {"player=guest&pass=0" + Pass("guest") + "&key=1", "!Unknown player or wrong password.\n"},
        {"player=guest&key=1", "!No password given.\n"},
        {"pass=1&key=1", "!No player name given.\n"},
        {"player=guest&pass=" + Pass("guest") + "&realm=9", "!Unknown realm.\n"},
        {"player=guest&pass=" + Pass("guest") + "&realm=Atlantis", "!Unknown realm.\n"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(Body(config, "/config/Quorvel/coll?" + c.query), c.answer) << c.query;
        // Every refusal begins with '!', while a served file begins with "**", so one character is
        // enough to tell them apart.
        EXPECT_EQ(Body(config, "/config/Quorvel/costs?" + c.query).substr(0, 1), "!") << c.query;
    }
    int status = 0;
    // The digest is right here, so the 404 comes from the product name in the path alone.
    Body(config, "/config/Other/coll?player=guest&pass=" + Pass("guest"), &status);
    EXPECT_EQ(status, 404);
}

TEST_F(WebSiteTest, Pages) {
    SiteConfig config;
    config.pagesDir = (qvtest::FreshDir("pages")).string();
    {
        // The inner block closes the file, which flushes it to disk before the site reads it.
        QFile f(QString::fromStdString(config.pagesDir + "/BuyCards.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>buy</p>");
    }
    EXPECT_EQ(Body(config, "/config/Quorvel/urls?BuyCards&login=guest&status1=127"), "<p>buy</p>");
    int status = 0;
    // No HelpLogin.html exists in the folder, so this is the placeholder page, which still answers
    // 200.
    std::string page = Body(config, "/config/Quorvel/urls?HelpLogin&login=guest", &status);
    EXPECT_EQ(status, 200);
    EXPECT_NE(page.find("Quorvel: HelpLogin"), std::string::npos);
    // Keys that could leave the pages folder or carry markup are not pages.
    for (const char* bad : {"..%2Fsecret", "%3Cb%3E", "", "a/b"}) {
        // The first key decodes to "../secret" and the second to "<b>"; the empty one leaves
        // "&login=x" as the query. Status still holds 200 from above, but Body overwrites it on
        // each call.
        Body(config, std::string("/config/Quorvel/urls?") + bad + "&login=x", &status);
        EXPECT_EQ(status, 404) << bad;
    }
}

// The pass item is removed wherever it stands and the other items keep their order. When it was
// the only item, the bare '?' stays.
TEST(WebSiteLog, PassNeverReachesTheLog) {
    HttpRequest r = Get("/config/Quorvel/coll?player=guest&pass=1234&key=9&realm=2");
    EXPECT_EQ(WebSite::LoggableTarget(r), "/config/Quorvel/coll?player=guest&key=9&realm=2");
    EXPECT_EQ(WebSite::LoggableTarget(Get("/config/Quorvel/costs?pass=1234")),
              "/config/Quorvel/costs?");
    EXPECT_EQ(WebSite::LoggableTarget(Get("/config/servers")), "/config/servers");
    // A long target is cut.
    const std::string logged = WebSite::LoggableTarget(Get("/config/" + std::string(12000, 'n')));
    // The 40 spare bytes leave room for the note that is added after the cut.
    EXPECT_LT(logged.size(), WebSite::kMaxLoggedTarget + 40);
    EXPECT_NE(logged.find("more bytes"), std::string::npos);
}

} // namespace

namespace {

// 200 wrong digests for one account, each from an address of its own: the
// answers come later and later, and once the account's budget is spent the
// account is locked out everywhere, even for the right digest, until a right
// password log-on or the end of the window. A right digest is answered as
// late as a wrong one. The lock-out is logged without the digest.
TEST_F(WebSiteTest, WrongDigestsSpendTheAccountsBudgetFromAnyAddress) {
    using qvserver::DigestThrottle;
    // A clock that moves only when the test moves it. The site's lambda holds it by reference, so
    // it is declared before the site and outlives it.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    WebSite site(SiteConfig{}, *m_store, [&] { return now; });
    auto ask = [&](int from, const std::string& pass) {
        HttpRequest r = Get("/config/Quorvel/coll?player=GUEST&pass=" + pass + "&key=5");
        r.peerAddress = "10.0." + std::to_string(from / 250) + "." + std::to_string(from % 250);
        return site.Handle(r);
    };
    const std::string right = Pass("guest");
    // Picks a digest that is sure to differ from the right one.
    const std::string wrong = right == "1111" ? "2222" : "1111";
    const std::string refused = "!Unknown player or wrong password.\n";
    const std::string served = "** Quorvel collection of guest";

    // Right and wrong alike wait for the failures so far, and a right one
    // leaves them as they are.
    for (int i = 0; i < 3; ++i) ask(i, wrong);
    HttpResponse r = ask(3, right);
    EXPECT_EQ(r.body.rfind(served, 0), 0u);
    EXPECT_EQ(r.delayMs, 4 * DigestThrottle::kBaseDelayMs);
    EXPECT_EQ(ask(4, wrong).delayMs, 4 * DigestThrottle::kBaseDelayMs);

    testing::internal::CaptureStderr();
    std::vector<int> delays;
    for (int i = 0; i < 200; ++i) {
        r = ask(1000 + i, wrong);
        EXPECT_EQ(r.body, refused);
        delays.push_back(r.delayMs);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // Four failures came before; the rest of the budget is checked, and
    // ever later, then nothing is.
    const int checked = DigestThrottle::kAccountBudget - 4;
    // Starts at 1 because each delay is compared with the one before. Equal neighbours are
    // accepted only once the maximum is reached.
    for (int i = 1; i < checked; ++i)
        EXPECT_TRUE(delays[i] > delays[i - 1] || delays[i] == DigestThrottle::kMaxDelayMs) << i;
    // A locked-out request is refused before its delay is set, so it reports 0.
    for (std::size_t i = checked; i < delays.size(); ++i) EXPECT_EQ(delays[i], 0) << i;
    EXPECT_EQ(ask(7, right).body, refused);
    EXPECT_NE(log.find("locked out the account"), std::string::npos) << log;
    EXPECT_EQ(log.find("pass"), std::string::npos) << log;
    EXPECT_EQ(log.find(wrong), std::string::npos) << "no digest in the log";

    // A right password log-on lifts the lock-out.
    EXPECT_FALSE(m_store->CheckPassword("guest", "wrong"));
    // The failed log-on just above must not lift the lock-out; only an accepted password does, and
    // it reaches the throttle through the store's hook.
    EXPECT_EQ(ask(8, right).body, refused);
    EXPECT_TRUE(m_store->CheckPassword("Guest", "Guest"));
    EXPECT_EQ(ask(8, right).body.rfind(served, 0), 0u);

    // So does the end of the window.
    for (int i = 0; i < DigestThrottle::kAccountBudget; ++i) ask(i, wrong);
    EXPECT_EQ(ask(9, right).body, refused);
    now += DigestThrottle::kWindow + std::chrono::seconds(1);
    EXPECT_EQ(ask(9, right).body.rfind(served, 0), 0u);
}

// Made-up names fill the throttle only up to its cap, and names no account
// can have are not tracked at all.
TEST_F(WebSiteTest, TheThrottleStaysBounded) {
    using qvserver::DigestThrottle;
    WebSite site(SiteConfig{}, *m_store);
    // Captured only to keep the log lines of these many failures out of the test output; the text
    // is dropped.
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < DigestThrottle::kMaxEntries + 500; ++i) {
        HttpRequest r = Get("/config/Quorvel/coll?player=n" + std::to_string(i) + "&pass=1");
        r.peerAddress = "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        site.Handle(r);
        r = Get("/config/Quorvel/coll?player=" + std::string(12000, 'x') + "&pass=1");
        site.Handle(r);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_LE(site.Throttle().EntryCount(), 2 * DigestThrottle::kMaxEntries);
    // A real account is still tracked when the table is full.
    for (int i = 0; i < DigestThrottle::kAccountBudget; ++i) {
        // Each failure comes from a new address and the final request from yet another, so its
        // refusal despite a right digest shows that the account itself was tracked.
        HttpRequest r = Get("/config/Quorvel/coll?player=guest&pass=1");
        r.peerAddress = "10.2.0." + std::to_string(i);
        site.Handle(r);
    }
    HttpRequest r = Get("/config/Quorvel/coll?player=guest&pass=" + Pass("guest"));
    r.peerAddress = "10.3.0.1";
    EXPECT_EQ(site.Handle(r).body, "!Unknown player or wrong password.\n");
}

} // namespace
