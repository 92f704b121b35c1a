// Lobby clients in processes of their own against the real chat server with
// its realms: the channel list, entering a realm, the members with their
// records and rank titles, a second client's arrival and departure, NAMES,
// and BRAG.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>

#include <memory>
#include <string>
#include <vector>

#include "lobby/tests/client_process.h"
#include "lobby/tests/test_server.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

class LobbyServer : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        std::string error;
        m_store = qvtest::StoreWithAccounts("lobby-e2e", {"alice", "bob"}, &error);
        ASSERT_TRUE(m_store) << error;
        m_server =
            std::make_unique<qvserver::ChatServer>(*m_store, qvtest::LobbyTestServerOptions());
        m_realms = std::make_unique<qvserver::ChatRealms>(*m_server, *m_store);
        ASSERT_TRUE(m_realms->Install(&error)) << error;
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    std::unique_ptr<qvtest::ClientProcess> Client(const std::string& login) {
        auto c = std::make_unique<qvtest::ClientProcess>(
            m_server->Port(),
            QStringList{QString::fromStdString(login), QString::fromStdString(login + "-pw1")});
        EXPECT_EQ(c->Next("ready"), "ready") << login;
        return c;
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatRealms> m_realms;
    std::unique_ptr<qvserver::ChatServer> m_server;
};

} // namespace

TEST_F(LobbyServer, RealmsPeopleNamesAndBragsBetweenTwoClientProcesses) {
    auto alice = Client("alice");
    alice->Command("list");
    EXPECT_EQ(alice->Next("realms "), "realms Arboria,Badlands,Frost,Pacifica,Veldt,Volgaria");
    alice->Command("enter #Veldt");
    // The seed record: rating 2500, rank 2 of 4, brag "Queen of the Veldt".
    EXPECT_EQ(alice->Next("person alice"), "person alice Warlock 2 Queen of the Veldt");
    EXPECT_EQ(alice->Next("entered"), "entered Veldt");

    auto bob = Client("bob");
    bob->Command("list");
    ASSERT_FALSE(bob->Next("realms ").empty());
    bob->Command("enter #Veldt");
    EXPECT_EQ(bob->Next("person alice"), "person alice Warlock 2 Queen of the Veldt");
    EXPECT_EQ(bob->Next("person bob"), "person bob Initiate 3 ");
    EXPECT_EQ(bob->Next("entered"), "entered Veldt");
    // Alice sees Bob arrive with his record.
    EXPECT_EQ(alice->Next("person bob"), "person bob Initiate 3 ");

    // A brag from one is what the other reads.
    alice->Command("brag Back in town_again");
    EXPECT_EQ(bob->Next("brag alice"), "brag alice Back in town_again");

    // NAMES lists the realm and a game channel the two have joined.
    ASSERT_TRUE(m_server->OpenGame("#gc5", "alice", "bob"));
    alice->Command("join #gc5");
    bob->Command("join #gc5");
    ASSERT_TRUE(qvtest::WaitUntil([&] {
        const qvserver::ChatChannel* game = m_server->FindChannel("#gc5");
        return game && game->members.size() == 2;
    }));
    alice->Command("names");
    // The two joins race, so the game's names come in either order.
    const std::string names = alice->Next("names total=2");
    EXPECT_TRUE(names == "names total=2 realms=Veldt:alice bob; games=#gc5:alice vs. bob;" ||
                names == "names total=2 realms=Veldt:alice bob; games=#gc5:bob vs. alice;")
        << names;

    // Bob's quit removes him.
    bob->Command("quit");
    EXPECT_EQ(alice->Next("departed"), "departed bob");
    EXPECT_TRUE(bob->Finished());
}
