// The local server over a store made before it: it serves the joined costs
// of the whole library, and two clients that take their costs from it
// agree in the start handshake.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "carddata/password_digest.h"
#include "cards/card_sets.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "kernel/agents/game_messages.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/env_scope.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

using qvtest::CostLines;
using qvtest::Installed;

// Runs the server from the build's home folder until the test ends.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), Installed("bin/quorvel-server"));
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    }
    ~ServerProcess() { Stop(); }
    bool Running() const { return m_pid > 0; }
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// The HTTP port the server wrote, once it is listening.
int WaitForPort(const std::filesystem::path& portFile) {
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0) return port;
        ::usleep(25000);
    }
    return 0;
}

std::string HttpGet(int port, const std::string& target) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    std::size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

// A client's card data: the library's cards with the cost lines it was given.
struct Client {
    explicit Client(const std::vector<std::string>& costLines) {
        table.FillFromRegistries();
        for (const std::string& line : costLines) EXPECT_TRUE(table.ApplyCostLine(line)) << line;
    }
    CardDataManager table;
};

// The table whose checksum the handshake messages made now carry.
const CardDataManager* g_sumOf = nullptr;
int SumOfClient() {
    return g_sumOf ? g_sumOf->Checksum() : 0;
}

// An init message of a client, as the other client reads it off the line.
template <class M> M SentBy(const Client& client, M message) {
    const ChecksumSource old = SetChecksumSource(&SumOfClient);
    g_sumOf = &client.table;
    QVStringList list;
    WriteMsg(list, message);
    g_sumOf = nullptr;
    SetChecksumSource(old);
    M back;
    SListReader in(list);
    ReadMsg(in, back);
    return back;
}

// The own side of a handshake: a message carrying the client's sum.
template <class M> M Own(const Client& client) {
    M own;
    own.checksum = client.table.Checksum();
    return own;
}

TEST(LibraryServerTest, TheServerServesTheJoinedCostsAndTwoClientsAgreeInTheHandshake) {
    qvtest::EnvScope env;
    env.Set("QV_SEED_PASSWORD", "guest");
    const std::filesystem::path home = qvtest::FreshDir("library-server");
    std::filesystem::create_directories(home / "Server");
    const std::filesystem::path portFile = home / "port";
    const std::string joined = qvtest::ReadFile(qvtest::InstalledCosts());
    ASSERT_FALSE(CostLines(joined).empty());
    // An older store: made with one card's cost only.
    qvtest::WriteFile(home / "old-costs.txt", "12,1,0,10,1\n");
    {
        ServerProcess first({"--home", home.string(), "--quiet", "--port", "0", "--chat-port", "0",
                             "--port-file", portFile.string(), "--costs",
                             (home / "old-costs.txt").string(), "--seed-login", "guest"});
        ASSERT_TRUE(first.Running());
        ASSERT_GT(WaitForPort(portFile), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(home / "Server" / "quorvel-server.sqlite"));
    std::filesystem::remove(portFile);
    // The installed joined costs, then a start over the existing store.
    qvtest::WriteFile(home / "Server" / "costs.txt", joined);
    ServerProcess second({"--home", home.string(), "--quiet", "--port", "0", "--chat-port", "0",
                          "--port-file", portFile.string(), "--seed-login", "guest"});
    ASSERT_TRUE(second.Running());
    const int port = WaitForPort(portFile);
    ASSERT_GT(port, 0);
    auto fetch = [port] {
        return HttpGet(port, "/config/Quorvel/costs?player=guest&pass=" +
                                 std::to_string(KZ::PasswordDigest("guest")) + "&key=1");
    };
    const std::string body = fetch();
    EXPECT_EQ(body.rfind("** Quorvel card costs\n", 0), 0u) << body;
    EXPECT_EQ(CostLines(body), CostLines(joined));
    // Every registered card's cost is served.
    std::vector<int> served;
    for (const std::string& line : CostLines(body)) served.push_back(std::stoi(line));
    for (int n = 0; n <= kLastCardNumber; ++n) {
        if (IsCardRegistered(n)) {
            EXPECT_NE(std::find(served.begin(), served.end(), n), served.end()) << n;
        }
    }

    // Two clients, each with the costs it fetched, and the sum of the
    // installed costs themselves.
    Client red(qvtest::ContentLines(body));
    Client blue(qvtest::ContentLines(fetch()));
    Client installed(qvtest::ContentLines(joined));
    EXPECT_NE(red.table.Checksum(), 0);
    EXPECT_EQ(red.table.Checksum(), blue.table.Checksum());
    EXPECT_EQ(red.table.Checksum(), installed.table.Checksum());
    // Each reads the other's init and finds no mismatch.
    SMsgRedInit_ redInit = SentBy(red, SMsgRedInit_{});
    SMsgBlueInit_ blueInit = SentBy(blue, SMsgBlueInit_{});
    EXPECT_EQ(Own<SMsgBlueInit_>(blue).Compare(redInit), SVerMismatch{});
    EXPECT_EQ(Own<SMsgRedInit_>(red).Compare(blueInit), SVerMismatch{});
    // A client short of one housed card's cost is told apart.
    std::vector<std::string> shortOne = qvtest::ContentLines(body);
    auto housed = std::find_if(shortOne.begin(), shortOne.end(), [&](const std::string& line) {
        return CardDataManager::HouseCode(installed.table.GetCost(std::stoi(line))) != 0;
    });
    ASSERT_NE(housed, shortOne.end());
    shortOne.erase(housed);
    Client stale(shortOne);
    EXPECT_EQ(Own<SMsgRedInit_>(stale).Compare(blueInit).noun, "checksum");
}

} // namespace
