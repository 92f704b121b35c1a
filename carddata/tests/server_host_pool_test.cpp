/*
 * Covers the server addresses, the texts put into requests, file names and logs, and the pool that
 * lists servers by kind. The text tests are plain tables of input and expected output. The pool
 * tests build their own ServerHostPool, so the shared one keeps its lists, but the settings they
 * write are common to the process. For that reason some tests write a setting back at the end, and
 * a setting must be written before the Init call that reads it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "carddata/card_request.h"
#include "carddata/info_request.h"
#include "carddata/password_digest.h"
#include "carddata/server_host_pool.h"
#include "carddata/tests/request_fixture.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"

namespace {

using qvcarddatatest::RequestTest;
using XQ::ServerAddress;

// The default port is added when the text has no colon. A colon with nothing, a number out of
// range or trailing letters after it keeps the text as given and makes the port 0; the default
// does not step in.
TEST(ServerAddress, TextHostAndPort) {
    struct Case {
        std::string text;
        int defaultPort;
        std::string wantText, wantHost;
        int wantPort;
    } cases[] = {
        {"chat.example:7000", 6667, "chat.example:7000", "chat.example", 7000},
        {"chat.example", 6667, "chat.example:6667", "chat.example", 6667},
        {"chat.example", 0, "chat.example", "chat.example", 0},
        {"chat.example:", 6667, "chat.example:", "chat.example", 0},
        {"chat.example:99999", 0, "chat.example:99999", "chat.example", 0},
        {"chat.example:12ab", 0, "chat.example:12ab", "chat.example", 0},
    };
    for (const Case& c : cases) {
        ServerAddress a(c.text, c.defaultPort);
        EXPECT_EQ(a.Text(), c.wantText) << c.text;
        EXPECT_EQ(a.Host(), c.wantHost) << c.text;
        EXPECT_EQ(a.Port(), c.wantPort) << c.text;
    }
    ServerAddress a("chat.example", 6667);
    // A record is the text, a blank and the port. Reading it back must not add the port twice, yet
    // "host 4000" gains its port from the second field.
    EXPECT_EQ(a.RecordText(), "chat.example:6667 6667");
    EXPECT_EQ(ServerAddress::FromRecordText(a.RecordText()), a);
    EXPECT_EQ(ServerAddress::FromRecordText("host 4000").Text(), "host:4000");
}

TEST(RequestTexts, PercentEncodingAndSafeNames) {
    // Letters, digits and the marks ~ _ . - pass unchanged. The byte 0x80 becomes %80, and the
    // percent sign itself becomes %25 so that decoding gives the same text back.
    EXPECT_EQ(XQ::PercentEncode("Ann Lee&x=1/..?#%\x80~_.-"),
              "Ann%20Lee%26x%3D1%2F..%3F%23%25%80~_.-");
    struct Case {
        std::string login, file;
    } cases[] = {
        {"guest", "guest"},
        {"../../etc/passwd", "_._.__etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"tab\there\n", "tab_here_"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"dots...end.", "dots._.end_"},
        {"", "_"},
        {"\x7f\x01", "__"},
        {"Ren\xe9", "Ren\xe9"},
    };
    for (const Case& c : cases) {
        std::string safe = KZ::SafeFileName(c.login);
        EXPECT_EQ(safe, c.file) << c.login;
        EXPECT_EQ(safe.find('/'), std::string::npos);
        // An extension is appended to the name, so a dot at its end would form a pair with the
        // extension's own dot. That is why "dots...end." ends in an underscore.
        EXPECT_EQ((safe + ".dacl").find(".."), std::string::npos) << c.login;
    }
}

TEST(RequestTexts, PasswordDigest) {
    KZ::SPasswordDigestParams p;
    EXPECT_EQ(KZ::PasswordDigest(""), p.start);
    // By hand: 'a' = 97; 97 * 7919 = 768143 = 77 * 9973 + 222; 222 + 11.
    EXPECT_EQ(KZ::PasswordDigest("a"), 233);
    EXPECT_EQ(KZ::PasswordDigest("A"), 233) << "letters are lower-cased";
    EXPECT_EQ(KZ::PasswordDigest("Guest"), KZ::PasswordDigest("guest"));
    EXPECT_NE(KZ::PasswordDigest("guest"), KZ::PasswordDigest("guesu"));
    // Bytes such as 0xff are negative where char is signed; the digest must still come out from 0
    // to 9999.
    for (const char* pw : {"x", "a long password with blanks", "\xff\xfe\xfd"}) {
        int d = KZ::PasswordDigest(pw);
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 10000) << "four digits at most";
    }
    // Unusable parameters (a zero modulus) fall back to the built-in ones.
    EXPECT_EQ(KZ::PasswordDigest("a", {1, 0, 0}), 233);
}

TEST(RequestTexts, LoggedUrlsCarryNoPassword) {
    using XQ::CSessionInfoRequest;
    EXPECT_EQ(CSessionInfoRequest::LoggableUrl(
                  "http://h:1/config/Quorvel/coll?player=a&pass=1234&key=5&realm=2"),
              "http://h:1/config/Quorvel/coll?player=a&key=5&realm=2");
    // The question mark stays when the password was the sole parameter.
    EXPECT_EQ(CSessionInfoRequest::LoggableUrl("http://h/x?pass=99"), "http://h/x?");
    EXPECT_EQ(CSessionInfoRequest::LoggableUrl("http://h/config/servers?randSeed=1"),
              "http://h/config/servers?randSeed=1");
    // The key as the server decodes it: escaped or not, it stays out.
    for (const char* key : {"p%61ss", "%70%61%73%73", "pa%73s", "pass"})
        EXPECT_EQ(CSessionInfoRequest::LoggableUrl(std::string("http://h/c?player=a&") + key +
                                                   "=1234&realm=2"),
                  "http://h/c?player=a&realm=2")
            << key;
    // The whole key must match, so "passage" stays, and a broken escape such as "%6" is kept as
    // written.
    EXPECT_EQ(CSessionInfoRequest::LoggableUrl("http://h/c?passage=1&p%6=2"),
              "http://h/c?passage=1&p%6=2");
}

using HostPool = RequestTest;

TEST_F(HostPool, KindsDefaultsAndFallbacks) {
    XQ::ServerHostPool pool;
    EXPECT_TRUE(pool.Init());
    EXPECT_EQ(pool.Count(XQ::kDefaultWebServers), 1);
    // Numbers that are not a known kind are refused instead of starting a new list.
    EXPECT_FALSE(pool.Add(3, "x"));
    EXPECT_FALSE(pool.Add(4099, "x"));
    EXPECT_TRUE(pool.Add(XQ::kWebServers, "w1:81"));
    EXPECT_EQ(pool.Get(XQ::kWebServers, 0).Text(), "w1:81");
    // Past the end: the kind's first default.
    EXPECT_EQ(pool.Get(XQ::kWebServers, 5), pool.Get(XQ::kDefaultWebServers, 0));
    pool.Clear(XQ::kWebServers);
    // An emptied list still gives an address, so a caller asking for index 0 gets the default
    // host.
    EXPECT_EQ(pool.Get(XQ::kWebServers, 0).Host(), XQ::ServerHostPool::kDefaultHost);
    pool.ResetToDefaults(XQ::kLobbyServers);
    EXPECT_EQ(pool.List(XQ::kLobbyServers), pool.List(XQ::kDefaultLobbyServers));
    EXPECT_EQ(XQ::ServerHostPool::PortValueName(2), "FWPort_w");
    EXPECT_EQ(XQ::ServerHostPool::PortValueName(3), "");
    EXPECT_EQ(XQ::ServerHostPool::PortValueName(4098), "");
}

// The first configuration site stands for the web server and the lobby's
// host until a configuration is read: the splash's CREATE ACCOUNT names the
// site's address, port and all.
TEST_F(HostPool, TheFirstSiteIsTheDefaultWebServer) {
    // The environment variable would name the sites in place of the setting written below, and the
    // expected addresses would not match.
    if (std::getenv("QV_CONFIG_SITES")) GTEST_SKIP() << "QV_CONFIG_SITES names the sites";
    SRegistry(nullptr, "Config").WriteString("ConfigSites", "cfg.example:8470; other.example");
    XQ::ServerHostPool pool;
    EXPECT_TRUE(pool.Init());
    EXPECT_EQ(pool.Get(XQ::kWebServers, 0).Text(), "cfg.example:8470");
    // The web server takes the site's port along, but the lobby takes the host alone, since 8470
    // belongs to the web server.
    EXPECT_EQ(pool.Get(XQ::kLobbyServers, 0).Text(), "cfg.example");
    EXPECT_EQ(pool.Count(XQ::kDefaultConfigSites), 2);
    // The setting outlives this pool; left in place, it would change the defaults of pools set up
    // by later tests.
    SRegistry(nullptr, "Config").WriteString("ConfigSites", "");
}

TEST_F(HostPool, GenerationAndFirewallFromSettings) {
    SRegistry().WriteDword("DevServer" + GetProductRoot(), 5);
    SRegistry(nullptr, "Debug").WriteDword("SimulateFirewall", 1);
    XQ::ServerHostPool pool;
    pool.Init();
    // A setting of 5 does not get through and the generation is 11, while 14 below is taken as it
    // is.
    EXPECT_EQ(pool.GetServerGeneration(), 11);
    EXPECT_EQ(pool.GetFlags() & 1, 1);
    SRegistry().WriteDword("DevServer" + GetProductRoot(), 14);
    SRegistry(nullptr, "Debug").WriteDword("SimulateFirewall", 0);
    // A second Init on the same pool reads the settings again and also clears the firewall flag
    // when it is no longer set.
    pool.Init();
    EXPECT_EQ(pool.GetServerGeneration(), 14);
    EXPECT_EQ(pool.GetFlags() & 1, 0);
    SRegistry().WriteDword("DevServer" + GetProductRoot(), 0);
}

TEST_F(HostPool, LobbyPortsAddOnePerMissingPort) {
    XQ::ServerHostPool pool;
    pool.Add(XQ::kLobbyServers, "zeta:5190");
    pool.Add(XQ::kLobbyServers, "alpha");
    // Two hosts with the four ports 6667, 5190, 3000 and 4000 make 8 pairs; zeta:5190 is there
    // already, so 7 are added. The bare "alpha" names no port and does not count as one of the
    // pairs. New entries go port by port, with alpha before zeta, behind the existing ones.
    EXPECT_EQ(pool.AddLobbyPorts(), 7);
    std::vector<std::string> got;
    for (const auto& a : pool.List(XQ::kLobbyServers)) got.push_back(a.Text());
    EXPECT_EQ(got, (std::vector<std::string>{"zeta:5190", "alpha", "alpha:6667", "zeta:6667",
                                             "alpha:5190", "alpha:3000", "zeta:3000", "alpha:4000",
                                             "zeta:4000"}));
    // With all pairs present, a repeated call must not grow the list.
    EXPECT_EQ(pool.AddLobbyPorts(), 0);
}

TEST_F(HostPool, MoveToFrontAndSavedPorts) {
    XQ::ServerHostPool pool;
    for (const char* s : {"a:1000", "b:2000", "c:3000", "d:4000"}) pool.Add(XQ::kLobbyServers, s);
    EXPECT_TRUE(pool.MoveToFront(XQ::kLobbyServers, 0, ""));
    // Relies on the fixture, which sets FWPort to 0 before each test.
    EXPECT_EQ(pool.SavedPort(XQ::kLobbyServers, ""), 0) << "index 0 saves nothing";
    EXPECT_FALSE(pool.MoveToFront(XQ::kLobbyServers, 4, ""));
    EXPECT_TRUE(pool.MoveToFront(XQ::kLobbyServers, 3, ""));
    std::vector<std::string> got;
    for (const auto& a : pool.List(XQ::kLobbyServers)) got.push_back(a.Text());
    // The chosen entry changes places with the first one: d and a swap, while b and c stay where
    // they were.
    EXPECT_EQ(got, (std::vector<std::string>{"d:4000", "b:2000", "c:3000", "a:1000"}));
    EXPECT_EQ(SRegistry().Query("FWPort", 0), 4000);

    // The next run prefers that port: it is added for every host and put first.
    XQ::ServerHostPool next;
    for (const char* s : {"a:1000", "b"}) next.Add(XQ::kLobbyServers, s);
    next.PreferSavedPort(XQ::kLobbyServers, "");
    got.clear();
    for (const auto& a : next.List(XQ::kLobbyServers)) got.push_back(a.Text());
    // 4000 comes from the move above. Both hosts get it at the front, and the old entries follow
    // in their former order.
    EXPECT_EQ(got, (std::vector<std::string>{"a:4000", "b:4000", "a:1000", "b"}));

    // A saved port that no port can be is ignored.
    SRegistry().WriteDword("FWPort", 70000);
    // 70000 is above the highest port, 65535, so it reads as 0, the same as no saved port.
    EXPECT_EQ(next.SavedPort(XQ::kLobbyServers, ""), 0);
    next.SavePort(XQ::kLobbyServers, "OtherName", 5190);
    // A given name has its own value, so the bad number under FWPort does not affect it.
    EXPECT_EQ(next.SavedPort(XQ::kLobbyServers, "OtherName"), 5190);
}

} // namespace
