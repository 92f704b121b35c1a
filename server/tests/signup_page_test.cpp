// The web site's sign-up page and front page: accounts a person makes
// from a browser, on each store engine, and over the wire.
#include <gtest/gtest.h>

#include <QByteArray>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "carddata/password_digest.h"
#include "server/server_app.h"
#include "server/server_store.h"
#include "server/tests/chat_wire.h"
#include "server/tests/http_wire.h"
#include "server/tests/store_engines.h"
#include "server/web_site.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::HttpRequest;
using qvserver::HttpResponse;
using qvserver::ServerStore;
using qvserver::SignupThrottle;
using qvserver::SiteConfig;
using qvserver::WebSite;

HttpRequest Form(const std::string& body, const std::string& from = "10.0.0.1") {
    HttpRequest r;
    r.method = "POST";
    r.target = r.path = WebSite::kSignupPath;
    r.body = body;
    r.form = qvserver::ParseQuery(body);
    r.localAddress = "127.0.0.1:8470";
    r.peerAddress = from;
    return r;
}

std::string SignupBody(const std::string& login, const std::string& password,
                       const std::string& again) {
    return "login=" + login + "&password=" + password + "&again=" + again;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SignupTest : public qvtest::OnEachEngine {
protected:
    void SetUp() override {
        qvtest::OnEachEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_store = std::make_unique<ServerStore>(NewLocation("signup"));
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        qvtest::MakeQuick(*m_store);
        // A common, an uncommon, a rare and a card out of print.
        ASSERT_TRUE(m_store->ReplaceCosts(
            {{12, 1, 0, 3, 0}, {43, 2, 1, 5, 1}, {615, 0, 2, 7, 2}, {22, 1, 1, 1, 3}}));
        ASSERT_TRUE(m_store->AddAccount("Ardent", "ardent-pw", &error)) << error;
        m_site = std::make_unique<WebSite>(SiteConfig{}, *m_store, [this] { return m_now; });
    }
    HttpResponse Send(const std::string& login, const std::string& password,
                      const std::string& again, const std::string& from = "10.0.0.1") {
        return m_site->Handle(Form(SignupBody(login, password, again), from));
    }

    std::chrono::steady_clock::time_point m_now =
        std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<WebSite> m_site;
};
QV_ON_EACH_ENGINE(SignupTest);

TEST_P(SignupTest, AGoodSignUpMakesAnAccountThatOwnsTheStarterCollection) {
    HttpRequest get = Form("");
    get.method = "GET";
    const HttpResponse form = m_site->Handle(get);
    EXPECT_EQ(form.status, 200);
    for (const char* field : {"name=\"login\"", "name=\"password\"", "name=\"again\"",
                              "method=\"post\"", "action=\"/signup\""})
        EXPECT_TRUE(Has(form.body, field)) << field << "\n" << form.body;

    testing::internal::CaptureStderr();
    const HttpResponse made = Send("New_Mage-2", "s3cret-pw", "s3cret-pw");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(made.status, 200) << made.body;
    EXPECT_TRUE(Has(made.body, "The account New_Mage-2 is made")) << made.body;
    EXPECT_TRUE(Has(made.body, "7 cards")) << made.body;
    EXPECT_TRUE(Has(log, "made account New_Mage-2")) << log;
    EXPECT_FALSE(Has(log, "s3cret")) << "no password in the log";

    // The store's account: its password for the chat, its digest for the
    // web requests, and the starter collection.
    EXPECT_TRUE(m_store->CheckPassword("new_mage-2", "s3cret-pw"));
    EXPECT_TRUE(m_store->CheckDigest("NEW_MAGE-2", KZ::PasswordDigest("s3cret-pw")));
    EXPECT_EQ(m_store->Collection("new_mage-2"),
              (std::vector<std::pair<int, int>>{{12, 4}, {43, 2}, {615, 1}}));
}

TEST_P(SignupTest, RefusalsSayWhyAndMakeNothing) {
    struct Case {
        std::string login, password, again;
        int status;
        std::string says;
    } cases[] = {
        {"ardent", "pw-one", "pw-one", 409, "The login &quot;Ardent&quot; is taken"},
        {"", "pw-one", "pw-one", 400, "Please type a login."},
        {"two+words", "pw-one", "pw-one", 400, "The login &quot;two words&quot; cannot be used"},
        // Characters the client's log-on view will not let a person type.
        {"semi%3Bcolon", "pw-one", "pw-one", 400, "The login &quot;semi;colon&quot; cannot be used"},
        {"caf%E9", "pw-one", "pw-one", 400, "cannot be used"},
        {std::string(17, 'n'), "pw-one", "pw-one", 400, "cannot be used"},
        {"Newbie", "pw-one", "pw-two", 400, "The two passwords differ"},
        {"Newbie", "", "", 400, "Please type a password"},
        {"Newbie", std::string(15, 'p'), std::string(15, 'p'), 400, "password cannot be used"},
        {"Newbie", "pass%21word", "pass%21word", 400, "password cannot be used"},
    };
    for (const Case& c : cases) {
        // From addresses of their own, so that no budget runs out.
        const HttpResponse r = Send(c.login, c.password, c.again, "10.1.0." + c.login.substr(0, 3));
        EXPECT_EQ(r.status, c.status) << c.login;
        EXPECT_TRUE(Has(r.body, c.says)) << c.login << "\n" << r.body;
        EXPECT_TRUE(Has(r.body, "name=\"login\"")) << "the form comes again";
        EXPECT_FALSE(Has(r.body, "pw-one")) << "no password is sent back";
    }
    EXPECT_EQ(m_store->AccountCount(), 1);
    // A login that could be used is kept in the form; markup is never echoed.
    EXPECT_TRUE(Has(Send("Newbie", "a", "b").body, "value=\"Newbie\""));
    EXPECT_FALSE(Has(Send("%3Cb%3E", "a", "a", "10.2.0.1").body, "<b>"));
}

TEST_P(SignupTest, SignUpsAreThrottledPerAddressAndInAll) {
    testing::internal::CaptureStderr(); // the accounts made
    // Every form counts, a refused one too.
    Send("", "", "");
    for (int i = 1; i < SignupThrottle::kFormsPerAddress; ++i)
        EXPECT_EQ(Send("Mage" + std::to_string(i), "pw", "pw").status, 200) << i;
    HttpResponse spent = Send("OneMore", "pw", "pw");
    EXPECT_EQ(spent.status, 429);
    EXPECT_TRUE(Has(spent.body, "Too many sign-ups from your address")) << spent.body;
    EXPECT_FALSE(m_store->HasAccount("OneMore"));
    // Another address is served, and the first one again an hour later.
    EXPECT_EQ(Send("OtherPlace", "pw", "pw", "10.9.9.9").status, 200);
    m_now += SignupThrottle::kWindow;
    EXPECT_EQ(Send("OneMore", "pw", "pw").status, 200);

    // The site makes only so many accounts an hour, from however many addresses.
    m_now += SignupThrottle::kWindow;
    for (int i = 0; i < SignupThrottle::kAccountsInAll; ++i)
        ASSERT_EQ(Send("Crowd" + std::to_string(i), "pw", "pw", "10.5.0." + std::to_string(i)).status,
                  200)
            << i;
    HttpResponse full = Send("Late", "pw", "pw", "10.6.0.1");
    EXPECT_EQ(full.status, 429);
    EXPECT_TRUE(Has(full.body, "no more sign-ups just now")) << full.body;
    m_now += SignupThrottle::kWindow;
    EXPECT_EQ(Send("Late", "pw", "pw", "10.6.0.1").status, 200);
    testing::internal::GetCapturedStderr();
}

// The addresses tracked stay bounded however many send forms.
TEST(SignupThrottle, StaysBounded) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SignupThrottle throttle([&] { return now; });
    for (std::size_t i = 0; i < SignupThrottle::kMaxAddresses; ++i)
        throttle.Try("a" + std::to_string(i));
    EXPECT_EQ(throttle.Try("one too many"), SignupThrottle::kSiteSpent);
    EXPECT_EQ(throttle.AddressCount(), SignupThrottle::kMaxAddresses);
    now += SignupThrottle::kWindow;
    EXPECT_EQ(throttle.Try("one too many"), SignupThrottle::kAllowed);
    EXPECT_EQ(throttle.AddressCount(), 1u);
}

// A person's way in, over the wire: the front page links to the sign-up
// page, the client's CREATE ACCOUNT address leads there, the form makes the
// account, and the account logs on to the chat and downloads its cards.
TEST(SignupOverTheWire, FromTheFrontPageToTheLobby) {
    qvtest::App();
    const auto home = qvtest::FreshDir("signup-home");
    std::filesystem::create_directories(home / "Server");
    std::ofstream(home / "Server" / "costs.txt") << "12,1,0,3,0\n43,2,1,5,1\n";
    qvserver::ServerOptions o;
    o.home = home.string();
    o.port = 0;
    o.site.chatPort = 0;
    o.quiet = true;
    o.seedLogin.clear();
    o.hashIterations = qvtest::kTestHashIterations;
    qvserver::ServerApp server(o);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const auto port = static_cast<quint16>(server.Port());

    const std::string front = qvtest::Exchange(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(Has(front, "This is a game server of Quorvel")) << front;
    EXPECT_TRUE(Has(front, "<a href=\"/signup\">Make an account</a>")) << front;
    EXPECT_TRUE(Has(front, "The lobby answers at 127.0.0.1:" + std::to_string(server.ChatPort())))
        << front;

    const std::string moved = qvtest::Exchange(
        port, "GET /config/Quorvel/urls?CreateAccount&login= HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(moved.substr(0, 12), "HTTP/1.1 302") << moved;
    EXPECT_TRUE(Has(moved, "\r\nLocation: /signup\r\n")) << moved;

    const QByteArray body = "login=Wren&password=wren-pw1&again=wren-pw1";
    testing::internal::CaptureStderr();
    const std::string made = qvtest::Exchange(
        port, "POST /signup HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded"
              "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(made.substr(0, 15), "HTTP/1.1 200 OK") << made;
    EXPECT_TRUE(Has(made, "The account Wren is made")) << made;

    qvtest::ChatWire wren(static_cast<quint16>(server.ChatPort()), "wren", "wren-pw1");
    EXPECT_TRUE(wren.Online());
    const std::string coll = qvtest::Exchange(
        port, "GET /config/Quorvel/coll?player=Wren&pass=" +
                  QByteArray::number(KZ::PasswordDigest("wren-pw1")) + " HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(Has(coll, "** Quorvel collection of Wren\n12,4\n43,2\n** end\n")) << coll;
}

} // namespace
