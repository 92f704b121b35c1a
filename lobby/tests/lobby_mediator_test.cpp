// The lobby mediator against the real chat server with its realms, under a
// scripted lobby view: start and connection, realms, people, typed lines,
// reconnection, leaving, options and flags between two lobbies.
#include <gtest/gtest.h>

#include <QHostAddress>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "carddata/server_host_pool.h"
#include "foundation/tests/test_log.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "lobby/testclient/scripted_lobby.h"
#include "lobby/tests/test_server.h"
#include "platform/message_box.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"
#include "testsupport/widget_app.h"

namespace {

char g_name[] = "lobby_tests";
::testing::Environment* const g_widgets = qvtest::AddWidgetAppEnvironment(g_name);

bool Pump(const std::function<bool()>& until, int ms = 8000) {
    return qvtest::WaitUntil(until, ms);
}

// The lobby servers of host kind 4 for one test, restored afterwards.
class LobbyHosts {
public:
    explicit LobbyHosts(const std::string& address) {
        XQ::ServerHostPool& pool = XQ::GetServerHostPool();
        m_saved = pool.List(4);
        m_configured = pool.IsConfigured();
        pool.Clear(4);
        pool.Add(4, address);
        pool.SetConfigured(true);
    }
    ~LobbyHosts() {
        XQ::ServerHostPool& pool = XQ::GetServerHostPool();
        pool.Clear(4);
        for (const auto& a : m_saved) pool.Add(4, a.Host() + ":" + std::to_string(a.Port()));
        pool.SetConfigured(m_configured);
    }

private:
    std::vector<XQ::ServerAddress> m_saved;
    bool m_configured;
};

// One lobby of the test: its own dispatcher and a scripted view.
struct Client {
    XQ::CIrcDispatcher dispatcher;
    qvtest::ScriptedLobby lobby{&dispatcher};
    std::size_t read = 0;
    // The next call line starting with `head`, or "" after the wait.
    std::string Next(const std::string& head, int ms = 8000) {
        std::string found;
        Pump(
            [&] {
                const auto& calls = lobby.Calls();
                while (read < calls.size())
                    if (calls[read++].rfind(head, 0) == 0) {
                        found = calls[read - 1];
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    bool Saw(const std::string& line) const {
        const auto& c = lobby.Calls();
        return std::find(c.begin(), c.end(), line) != c.end();
    }
};

class LobbyMediator : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        std::string error;
        m_store = qvtest::StoreWithAccounts("mediator", {"alice", "bob"}, &error);
        ASSERT_TRUE(m_store) << error;
        m_server =
            std::make_unique<qvserver::ChatServer>(*m_store, qvtest::LobbyTestServerOptions());
        m_realms = std::make_unique<qvserver::ChatRealms>(*m_server, *m_store);
        ASSERT_TRUE(m_realms->Install(&error)) << error;
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        m_hosts = std::make_unique<LobbyHosts>("127.0.0.1:" + std::to_string(m_server->Port()));
        m_decks = qvtest::FreshDir("decks");
        qvtest::ScriptedLobby::DecksFolder() = m_decks.string();
    }
    void TearDown() override {
        m_clients.clear();
        XQ::SetDispatcher(nullptr);
        XQ::GetIrcReconn().Enable(false);
        m_hosts.reset();
    }
    Client& Enter(const std::string& login, const std::string& realm = "#Veldt") {
        m_clients.push_back(std::make_unique<Client>());
        Client& c = *m_clients.back();
        if (m_clients.size() == 1) XQ::SetDispatcher(&c.dispatcher);
        c.lobby.autoEnter = realm;
        EXPECT_TRUE(c.lobby.Enter({login, login, login + "-pw1", "hi"})) << login;
        EXPECT_EQ(c.Next("entered "), "entered Veldt") << login;
        return c;
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
    std::unique_ptr<qvserver::ChatRealms> m_realms;
    std::unique_ptr<LobbyHosts> m_hosts;
    std::filesystem::path m_decks;
    std::vector<std::unique_ptr<Client>> m_clients;
};

TEST_F(LobbyMediator, StartRealmsPeopleAndTheTypedListing) {
    m_clients.push_back(std::make_unique<Client>());
    Client& alice = *m_clients.back();
    XQ::SetDispatcher(&alice.dispatcher);
    ASSERT_FALSE(alice.dispatcher.IsOnline());
    ASSERT_TRUE(alice.lobby.Enter({"alice", "alice", "alice-pw1", "hi"}));
    // Connected, held lines released at once, reconnection on, LIST sent.
    EXPECT_TRUE(alice.dispatcher.IsOnline());
    ASSERT_NE(alice.dispatcher.Source(), nullptr);
    EXPECT_EQ(alice.dispatcher.Source()->HoldMode(), 1);
    auto* reconn = dynamic_cast<XQ::CCommIrcReconn*>(&XQ::GetIrcReconn());
    ASSERT_NE(reconn, nullptr);
    EXPECT_TRUE(reconn->IsEnabled());
    EXPECT_EQ(alice.Next("places "), "places Arboria,Badlands,Frost,Pacifica,Veldt,Volgaria");

    // Entering asks WHO; the own person arrives, then the owner hears of it.
    ASSERT_TRUE(alice.lobby.EnterRealm("#Veldt"));
    EXPECT_EQ(alice.Next("arrived "), "arrived alice");
    EXPECT_EQ(alice.Next("entered "), "entered Veldt");
    EXPECT_EQ(alice.Next("chat You have entered"), "chat You have entered Veldt.||000000");
    EXPECT_EQ(alice.lobby.Fsm()->State(), KZ::kStateIdle);

    Client& bob = Enter("bob");
    EXPECT_EQ(alice.Next("arrived "), "arrived bob");
    EXPECT_TRUE(bob.Saw("arrived alice"));
    // A special name joining is a member but never reaches the owner.
    alice.dispatcher.RouteLine(XQ::CIrcMessage(":Ombrek!u@quorvel JOIN :#Veldt 3,0,0/0/0/0,0,0,0,0/0,0"));
    EXPECT_TRUE(alice.lobby.Mediator()->CurrentPlace()->HasMember("Ombrek"));
    EXPECT_FALSE(alice.Saw("arrived Ombrek"));

    // "#?" lists the test commands and is never sent: neither its echo nor
    // the server's notice of an unknown command comes before the answer to
    // the listing of games asked for after it.
    const std::size_t before = alice.lobby.Calls().size();
    alice.lobby.Mediator()->OnTypedLine("#?");
    ASSERT_GT(alice.lobby.Calls().size(), before);
    EXPECT_EQ(alice.lobby.Calls()[before], "chat Test commands||000000");
    alice.lobby.Mediator()->OnTypedLine("#games");
    ASSERT_NE(alice.Next("summary "), "");
    const auto& calls = alice.lobby.Calls();
    EXPECT_EQ(std::count_if(calls.begin() + static_cast<long>(before), calls.end(),
                            [](const std::string& l) { return l.find("#?") != std::string::npos; }),
              0);
}

TEST_F(LobbyMediator, AReconnectionEmptiesThePeopleAndAsksForTheListAgain) {
    Client& alice = Enter("alice");
    auto* reconn = dynamic_cast<XQ::CCommIrcReconn*>(&XQ::GetIrcReconn());
    ASSERT_NE(reconn, nullptr);
    ASSERT_TRUE(m_server->DropClient("alice"));
    ASSERT_TRUE(Pump([&] { return reconn->PendingSource() != nullptr; }));
    EXPECT_EQ(reconn->RunReconnect(), 0);
    EXPECT_EQ(alice.Next("chat Reconnected"), "chat Reconnected to Lobby.||000000");
    EXPECT_EQ(alice.Next("clear-people"), "clear-people");
    EXPECT_EQ(alice.Next("places "), "places Arboria,Badlands,Frost,Pacifica,Veldt,Volgaria");
    // The view enters the realm again from the new list.
    EXPECT_EQ(alice.Next("entered "), "entered Veldt");
}

TEST_F(LobbyMediator, LeavingSavesFirstAndRemovesEveryRegistration) {
    Client& alice = Enter("alice");
    const std::size_t idle = [] {
        XQ::CIrcDispatcher d;
        return d.LineHandlerCount();
    }();
    EXPECT_GT(alice.dispatcher.LineHandlerCount(), idle);
    alice.lobby.Fsm()->Reset();
    alice.lobby.LeaveNow();
    EXPECT_TRUE(alice.Saw("write-section 3 all-owned"));
    EXPECT_TRUE(std::filesystem::exists(m_decks / "alice.nld"));
    // The machine went too, so nothing of the lobby is registered.
    EXPECT_EQ(alice.dispatcher.LineHandlerCount(), idle);
    EXPECT_FALSE(alice.dispatcher.HasPriv("CHAT"));
    EXPECT_FALSE(alice.dispatcher.HasPriv("CHAL"));
    EXPECT_FALSE(alice.dispatcher.HasServ(352));
}

TEST_F(LobbyMediator, NamesAskedForWithNoneCurrentAreEmptyAndLogged) {
    Client& alice = Enter("alice");
    qvtest::LogCapture log(5);
    XQ::CLobbyMediator& m = *alice.lobby.Mediator();
    EXPECT_EQ(m.GCPe_Login("CLM::ilcCL"), "");
    EXPECT_TRUE(log.Has("GCPe_Login() from CLM::ilcCL: current person is null!"));
    m.LocalData()->ForgetPlace();
    EXPECT_EQ(m.GCPl_Channel("CLM::ilcCC"), "");
    EXPECT_EQ(m.GCPl_Name("CLM::iplArrive"), "");
    EXPECT_TRUE(log.Has("GCPl_Channel() from CLM::ilcCC: current place is null!"));
    EXPECT_TRUE(log.Has("GCPl_Name() from CLM::iplArrive: current place is null!"));
}

TEST_F(LobbyMediator, WithNoServerStartAnswersFalse) {
    m_server.reset();
    // Nothing listens on the port any more.
    Client c;
    XQ::SetDispatcher(&c.dispatcher);
    EXPECT_FALSE(c.lobby.Enter({"alice", "alice", "alice-pw1", ""}));
    EXPECT_TRUE(c.Saw("start-failed"));
    EXPECT_FALSE(c.dispatcher.IsOnline());
}

TEST_F(LobbyMediator, MutePrivateModeAndPublicFlagsReachTheOtherLobby) {
    Client& alice = Enter("alice");
    Client& bob = Enter("bob");
    ASSERT_EQ(alice.Next("arrived bob"), "arrived bob");

    // Palette entries by the senders' numbers: bob 3 dimgray, alice 2 firebrick.
    bob.lobby.Mediator()->OnTypedLine("hello all");
    EXPECT_EQ(alice.Next("chat bob"), "chat bob|hello all|696969");

    // Muted, bob's chat is not shown.
    ASSERT_TRUE(alice.lobby.Select("bob"));
    alice.lobby.Mediator()->SetOption(4, true);
    EXPECT_TRUE(alice.lobby.Mediator()->GetOption(4));
    bob.lobby.Mediator()->OnTypedLine("you cannot hear me");
    bob.lobby.Mediator()->OnTypedLine("#games");
    EXPECT_FALSE(bob.Next("summary").empty());
    EXPECT_EQ(std::count_if(alice.lobby.Calls().begin(), alice.lobby.Calls().end(),
                            [](const std::string& l) { return l.find("cannot hear") != std::string::npos; }),
              0);
    alice.lobby.Mediator()->SetOption(4, false);

    // Private mode whispers to the selected person.
    alice.lobby.Mediator()->SetOption(8, true);
    EXPECT_TRUE(alice.lobby.Mediator()->GetOption(8));
    alice.lobby.Mediator()->OnTypedLine("just you");
    EXPECT_EQ(alice.Next("chat alice"), "chat alice whispers|just you|000000");
    EXPECT_EQ(bob.Next("chat alice"), "chat alice whispers|just you|2222b2");
    // Selecting another person falls back to channel mode.
    alice.lobby.Select("alice");
    EXPECT_FALSE(alice.lobby.Mediator()->GetOption(8));

    // The own flags reach the other lobby by STATE.
    alice.lobby.Mediator()->SetSelectedPublicFlag(1, true);
    EXPECT_EQ(bob.Next("changed alice"), "changed alice 1");
    alice.lobby.Mediator()->SetSelectedPublicFlag(2, true);
    EXPECT_EQ(bob.Next("changed alice"), "changed alice 3");
    EXPECT_TRUE(alice.lobby.Mediator()->GetSelectedPublicFlag(2));
}

} // namespace
