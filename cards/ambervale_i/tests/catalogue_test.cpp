// The set's catalogue as the build installs it: every registered card has a
// cost and a text, and the card data file written from the card library
// verifies against it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "carddata/password_digest.h"
#include "cards/card_sets.h"
#include "foundation/tests/test_log.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

using qvtest::Installed;

// The numbers the sets use; the tests' stand-ins live outside them. The
// legend set (400..460) and the Duskmere set (501..587) have catalogue
// files and tests of their own.
bool InSetRange(int n) {
    if (n >= 400 && n <= 460) return false;
    if (n >= 501 && n <= 587) return false;
    // The Frostvale set has a catalogue test of its own.
    if (n >= 801 && n <= 928) return false;
    // So do the Emberlight files, 43, 672 and 1083 among them.
    if ((n >= 600 && n <= 666) || n == 43 || n == 672 || n == 1083) return false;
    // And the Gildmoor set.
    if (n >= 1000 && n <= 1096) return false;
    return (n >= 1 && n < 714) || (n > 800 && n < 929) || (n > 999 && n <= kLastCardNumber);
}

bool IsHouselessMana(int n) {
    static const std::vector<int> numbers = {336, 337, 338, 339, 340, 341, 224, 285, 286, 287, 288,
                                             289, 290, 673, 674, 675, 677, 678, 679, 279, 280, 281,
                                             282, 283, 284, 139, 145, 711, 190, 195, 142};
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

struct CatalogueTest : qvtest::InstalledCatalogue {
    CatalogueTest() : InstalledCatalogue("Cache/CardText-Ambervale.txt") {}
};

TEST_F(CatalogueTest, EveryRegisteredCardHasACostAndARulesText) {
    EXPECT_GT(texts, 0);
    int cards = 0;
    for (int n = 1; n <= kLastCardNumber; ++n) {
        if (!InSetRange(n) || !IsCardRegistered(n)) continue;
        ++cards;
        const CSpellCost& cost = table.GetCost(n);
        // The houseless mana cards name no house and cost nothing.
        if (IsHouselessMana(n)) {
            EXPECT_EQ(cost.GetHouse(), 0) << n;
            EXPECT_EQ(cost.Total(), 0) << n;
        } else {
            EXPECT_GT(cost.GetHouse(), 0) << n;
            EXPECT_GT(cost.Total(), 0) << n;
        }
        EXPECT_GE(cost.GetSpare(), 0) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    // The whole base set: both halves, every house and the houseless mana.
    EXPECT_EQ(cards, 221);
    // Swamp Land records its terrain helper, whose text the catalogue holds.
    EXPECT_EQ(table.GetEntry(84).helper, 4119);
    // So do Haunted Forest, Wasteland, Changelings, Bleak Isle, Void and Volcano.
    for (int n : {207, 346, 72, 210, 91, 92}) {
        EXPECT_NE(table.GetEntry(n).helper, 0) << n;
        EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    // Out of print.
    for (int n : {210, 333}) EXPECT_GE(table.GetCost(n).GetSpare(), 3) << n;
}

TEST_F(CatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    EXPECT_EQ(read.GetName(155), "Possession");
}

} // namespace

// --- The local server over a store that already exists.

namespace {

// Runs the server from the build's home folder until the test ends.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        const char* built = std::getenv("QV_BUILD_HOME");
        args.insert(args.begin(), std::string(built ? built : ".") + "/bin/quorvel-server");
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

// The cost lines of a costs text, sorted.
std::vector<std::string> CostLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.rfind("**", 0) != 0) lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(CatalogueServerTest, TheServerServesTheJoinedCostsOverAStoreThatAlreadyExists) {
    const std::filesystem::path home = qvtest::FreshDir("catalogue-server");
    std::filesystem::create_directories(home / "Server");
    const std::filesystem::path portFile = home / "port";
    const std::string joined = qvtest::ReadFile(Installed("Server/costs.txt"));
    ASSERT_FALSE(CostLines(joined).empty());
    // An older store: made with one card's cost only.
    qvtest::WriteFile(home / "old-costs.txt", "12,1,0,10,1\n");
    {
        ServerProcess first({"--home", home.string(), "--quiet", "--port", "0", "--port-file",
                             portFile.string(), "--costs", (home / "old-costs.txt").string(),
                             "--seed-login", "guest"});
        ASSERT_TRUE(first.Running());
        ASSERT_GT(WaitForPort(portFile), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(home / "Server" / "quorvel-server.sqlite"));
    std::filesystem::remove(portFile);
    // The installed joined costs, then a start over the existing store.
    qvtest::WriteFile(home / "Server" / "costs.txt", joined);
    ServerProcess second({"--home", home.string(), "--quiet", "--port", "0", "--port-file",
                          portFile.string(), "--seed-login", "guest"});
    ASSERT_TRUE(second.Running());
    const int port = WaitForPort(portFile);
    ASSERT_GT(port, 0);
    const std::string body =
        HttpGet(port, "/config/Quorvel/costs?player=guest&pass=" +
                          std::to_string(KZ::PasswordDigest("guest")) + "&key=1");
    EXPECT_EQ(body.rfind("** Quorvel card costs\n", 0), 0u) << body;
    EXPECT_EQ(CostLines(body), CostLines(joined));
}

} // namespace
