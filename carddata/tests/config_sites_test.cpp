// Reading the configuration sites against the real server and a few
// in-process peers for answers the server does not give.
#include <gtest/gtest.h>

#include "carddata/server_host_pool.h"
#include "carddata/tests/canned_server.h"
#include "carddata/tests/request_fixture.h"
#include "carddata/tests/server_process.h"
#include "platform/message_box.h"

namespace {

using qvcarddatatest::CannedServer;
using qvcarddatatest::DeadPort;
using qvcarddatatest::RequestTest;
using qvcarddatatest::ServerProcess;
using qvtest::ManualClock;

// The box texts are compared whole, so a change of wording or spacing in the message must be made
// here too.
const char* const kTrouble = "Having trouble connecting to any server. Press [Retry] to try "
                             "again, or [Ignore] to use default servers.";

using ConfigSites = RequestTest;

TEST_F(ConfigSites, DeadSiteThenRealServer) {
    ServerProcess server({"--www", "web.test:8080", "--lobby", "chat.test:7000"});
    ASSERT_TRUE(server.Started()) << server.Output();
    std::string dead = "127.0.0.1:" + std::to_string(DeadPort());
    // The dead address stands first, so the result depends on the search going on after a failed
    // site within the same pass.
    SetSites({dead, server.Address()});
    Pool().SetLoginName("Ann Lee&co");

    EXPECT_TRUE(XQ::ReadAnyConfig());
    EXPECT_TRUE(qvplatform::ShownBoxes().empty()) << "the second site answered in pass 1";
    EXPECT_EQ(Texts(XQ::kWebServers), std::vector<std::string>{"web.test:8080"});
    // One lobby line becomes five entries: the address as served comes first, then the same host
    // on four other ports. The log line checked below counts lines read and not entries, so it
    // still says 1.
    EXPECT_EQ(Texts(XQ::kLobbyServers),
              (std::vector<std::string>{"chat.test:7000", "chat.test:6667", "chat.test:5190",
                                        "chat.test:3000", "chat.test:4000"}));
    EXPECT_TRUE(Pool().IsConfigured());
    std::string log = ReadLog();
    // The login name is escaped: the space becomes %20 and the ampersand %26, which would
    // otherwise start a new query parameter. The search text stops at the seed's equals sign
    // because the value after it is not fixed here.
    EXPECT_NE(log.find("/config/servers?dev=11&login=Ann%20Lee%26co&randSeed="), std::string::npos)
        << log;
    EXPECT_NE(log.find("Got 1 lobby lines and 1 www lines"), std::string::npos);
    EXPECT_EQ(m_clock.Started().front(), 6);

    // Configured: the next call reads nothing.
    m_clock.ClearStarted();
    // The list of started timers was emptied just before, so finding it still empty shows that no
    // request was begun.
    EXPECT_TRUE(XQ::ReadAnyConfig());
    EXPECT_TRUE(m_clock.Started().empty());
}

TEST_F(ConfigSites, SilentSiteFivePassesThenDefaults) {
    CannedServer silent("");
    SetSites({silent.Address()});
    m_clock.SetMode(ManualClock::kExpireAtOnce);
    // Five passes have four gaps between them, and each gap shows one box. After the fifth pass
    // there is no further question.
    for (int i = 0; i < 4; ++i) qvplatform::PushBoxAnswer(IDRETRY);

    // The result is false even though the pool ends up configured: it tells whether a site was
    // read, not whether there are servers to use.
    EXPECT_FALSE(XQ::ReadAnyConfig());
    // The time limit doubles with each pass, from 6 up to 96. The clock expires at once, so the
    // test does not wait for any of it.
    EXPECT_EQ(m_clock.Started(), (std::vector<int>{6, 12, 24, 48, 96}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, kTrouble));
    EXPECT_EQ(qvplatform::ShownBoxes().front().flags & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    EXPECT_EQ(Pool().List(XQ::kWebServers), Pool().List(XQ::kDefaultWebServers));
    EXPECT_EQ(Texts(XQ::kLobbyServers).front(), Pool().Get(XQ::kDefaultLobbyServers, 0).Text());
    EXPECT_TRUE(Pool().IsConfigured()) << "the default lobby server counts";
    EXPECT_NE(ReadLog().find("Couldn't read any config site, using default server addresses."),
              std::string::npos);
}

TEST_F(ConfigSites, IgnoreAndAbortInTheTroubleBox) {
    CannedServer silent("");
    SetSites({silent.Address()});
    m_clock.SetMode(ManualClock::kExpireAtOnce);

    qvplatform::PushBoxAnswer(IDIGNORE);
    EXPECT_FALSE(XQ::ReadAnyConfig());
    EXPECT_EQ(m_clock.Started(), std::vector<int>{6}) << "one pass";
    EXPECT_EQ(Pool().List(XQ::kWebServers), Pool().List(XQ::kDefaultWebServers));

    // Ignore has just filled the lists with the defaults. They are emptied here so that a web
    // server count of zero after Abort has a meaning.
    Pool().Clear(XQ::kWebServers);
    Pool().Clear(XQ::kLobbyServers);
    SetSites({silent.Address()});
    m_clock.ClearStarted();
    qvplatform::PushBoxAnswer(IDABORT);
    EXPECT_FALSE(XQ::ReadAnyConfig());
    EXPECT_EQ(m_clock.Started(), std::vector<int>{6});
    EXPECT_EQ(Pool().Count(XQ::kWebServers), 0) << "Abort changes nothing more";
    EXPECT_FALSE(Pool().IsConfigured());
}

TEST_F(ConfigSites, LobbyDownAndObsoleteEndTheSearch) {
    ServerProcess down({"--lobby-down"});
    ServerProcess other; // a good site after it is never asked
    ASSERT_TRUE(down.Started() && other.Started()) << down.Output() << other.Output();
    SetSites({down.Address(), other.Address()});
    // An answer that the lobby is down is final for this call. The search stops there and returns
    // false although the second site would have answered.
    EXPECT_FALSE(XQ::ReadAnyConfig());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The lobby server is down for maintenance."});
    EXPECT_FALSE(Pool().IsConfigured()) << "tried again at the next call";

    ServerProcess old({"--obsolete", "get.test/quorvel-setup.zip|1747"});
    ASSERT_TRUE(old.Started()) << old.Output();
    SetSites({old.Address(), other.Address()});
    // The maintenance box from the first half is dropped, so the count and the indexes below start
    // at the upgrade question.
    qvplatform::ClearShownBoxes();
    // Yes leads to a second box with the note about leaving the program, and to the opened
    // address. No, tried further down, ends after the first box.
    qvplatform::PushBoxAnswer(IDYES);
    EXPECT_FALSE(XQ::ReadAnyConfig());
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[0], "Version 1.74.7 of Quorvel is now available. You must upgrade to "
                             "play. Download now?");
    EXPECT_EQ(BoxTexts()[1], "Note: You must exit this copy of Quorvel before you install the new "
                             "version. See you soon!");
    EXPECT_EQ(m_opened, std::vector<std::string>{"http://get.test/quorvel-setup.zip"});

    // No: nothing is opened.
    SetSites({old.Address()});
    qvplatform::ClearShownBoxes();
    m_opened.clear();
    qvplatform::PushBoxAnswer(IDNO);
    EXPECT_FALSE(XQ::ReadAnyConfig());
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(ConfigSites, IncompleteOrUnknownAnswers) {
    ServerProcess good({"--www", "web.test"});
    ASSERT_TRUE(good.Started()) << good.Output();
    // No lobby line: a failed site, so the next one is asked.
    CannedServer noLobby(CannedServer::Ok("www:elsewhere\n\n"));
    SetSites({noLobby.Address(), good.Address()});
    EXPECT_TRUE(XQ::ReadAnyConfig());
    // The first site did send a www line, but as a failed site it leaves nothing behind: the list
    // holds only the second site's server.
    EXPECT_EQ(Texts(XQ::kWebServers), std::vector<std::string>{"web.test"});
    EXPECT_EQ(noLobby.connections(), 1);

    // An unknown key ends the search.
    CannedServer unknown(CannedServer::Ok("motd:hello\nwww:a\nlobby:b\n"));
    SetSites({unknown.Address(), good.Address()});
    // An unknown key is not treated like a missing lobby line. The good site is next in the list,
    // yet the call returns false.
    EXPECT_FALSE(XQ::ReadAnyConfig());
    EXPECT_NE(ReadLog().find("Read config line: motd, hello"), std::string::npos);

    // A 404 page names no servers.
    CannedServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    SetSites({missing.Address(), good.Address()});
    // The error page counts as a failed site, so the search goes on and the good site gives the
    // result.
    EXPECT_TRUE(XQ::ReadAnyConfig());
}

TEST_F(ConfigSites, FirewallAnswer) {
    SRegistry(nullptr, "Debug").WriteDword("SimulateFirewall", 1);
    Pool().Init();
    ServerProcess server({"--lobby", "chat.test:6667", "--lobby-fw", "chat.test:443"});
    ASSERT_TRUE(server.Started()) << server.Output();
    SetSites({server.Address()});
    EXPECT_TRUE(XQ::ReadAnyConfig());
    // With the switch set, the request goes to the .fw path and the first lobby entry is the
    // address given for firewalls, on port 443 and not 6667.
    EXPECT_EQ(Texts(XQ::kLobbyServers).front(), "chat.test:443");
    EXPECT_NE(ReadLog().find("/config/servers.fw?"), std::string::npos);
}

} // namespace
