// Collection and cost downloads into the cache, against the real server
// and in-process peers that answer badly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "carddata/card_request.h"
#include "carddata/password_digest.h"
#include "carddata/tests/canned_server.h"
#include "carddata/tests/request_fixture.h"
#include "carddata/tests/server_process.h"
#include "platform/file_finder.h"
#include "platform/named_mutex.h"

namespace {

using qvcarddatatest::CannedServer;
using qvcarddatatest::DeadPort;
using qvcarddatatest::kSeedPassword;
using qvcarddatatest::RequestTest;
using qvcarddatatest::ServerProcess;
using qvcarddatatest::TestDataPath;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes when the function returns, so the whole text is on disk before a request opens
// the file. Truncation removes what an earlier case left there.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Reads until ReadLine refuses. That happens at the end of the data as well as at a server error
// line, so the result alone does not tell which one ended it.
std::vector<std::string> ReadLines(XQ::IInfoRequest& request) {
    std::vector<std::string> lines;
    std::string line;
    while (request.ReadLine(line)) lines.push_back(line);
    return lines;
}

class CardRequests : public RequestTest {
protected:
    // The cache paths are the same for each test, so files left by an earlier one are removed.
    // Removing a file that does not exist is not an error.
    void SetUp() override {
        RequestTest::SetUp();
        std::filesystem::remove(KZ::CostsCachePath());
        std::filesystem::remove(KZ::CollectionCachePath("guest"));
    }
};

TEST_F(CardRequests, CostsAndCollectionFromTheServer) {
    ServerProcess server({"--costs", QString::fromStdString(TestDataPath("costs.txt"))});
    ASSERT_TRUE(server.Started()) << server.Output();
    SetWebServers({server.Address()});

    KZ::CCostsRequest costs;
    ASSERT_TRUE(costs.Request("guest", kSeedPassword, KZ::kRefreshFromServer));
    EXPECT_EQ(ReadLines(costs),
              (std::vector<std::string>{"5,3,0,1,0", "12,1,0,3,2", "43,2,1,5,3", "650,1,1,9,3"}));
    // The download goes to a .tmp file beside the cache, which replaces the cache once it has
    // passed the check, so nothing may be left under that name.
    EXPECT_FALSE(std::filesystem::exists(KZ::CostsCachePath() + ".tmp"));

    KZ::CCollRequest coll;
    ASSERT_TRUE(coll.Request("GUEST", kSeedPassword, "2", KZ::kRefreshFromServer));
    EXPECT_EQ(ReadLines(coll), (std::vector<std::string>{"5,4", "12,4", "43,4", "650,4"}));

    // The cached copies are read without the server.
    KZ::CCostsRequest cached;
    // Without the refresh flag the request only reads the cache, so neither the unknown player nor
    // the empty password matters.
    ASSERT_TRUE(cached.Request("someone else", "", 0));
    EXPECT_EQ(ReadLines(cached).size(), 4u);

    std::string log = ReadLog();
    EXPECT_NE(log.find("CCIR: Replaced file: " + KZ::CostsCachePath()), std::string::npos);
    // In the address that is sent, the pass field stands between player and key. The logged form
    // has key directly after player, which shows that the field was cut out.
    EXPECT_NE(log.find("/config/Quorvel/coll?player=GUEST&key="), std::string::npos) << log;
    EXPECT_EQ(log.find("pass="), std::string::npos) << "the digest never reaches the log";
    EXPECT_EQ(log.find("&realm=2") != std::string::npos, true);
}

TEST_F(CardRequests, RefusedAndDamagedAnswersKeepTheCache) {
    ServerProcess server({"--costs", QString::fromStdString(TestDataPath("costs.txt"))});
    ASSERT_TRUE(server.Started()) << server.Output();
    const std::string cache = KZ::CostsCachePath();
    // The old cache is itself a valid file with a card line. If a failed request opened it after
    // all, ReadLine would succeed and the check in the loop would notice.
    const std::string old = "** old\n7,1,1,1,0\n** end\n";

    // The peer is a factory and not a server, so each canned server exists only while its own case
    // runs.
    struct Case {
        std::string name;
        std::function<std::unique_ptr<CannedServer>()> peer; // null: the real server
        std::string password;
        std::string logged;
    } cases[] = {
        {"refused", nullptr, "wrong",
         "Invalid card file " + cache + ".tmp: server error: !Unknown player or wrong password."},
        {"no last marker",
         [] { return std::make_unique<CannedServer>(CannedServer::Ok("** a\n12,4\n")); },
         kSeedPassword, ": bad last line: 12,4"},
        {"one marker line",
         [] { return std::make_unique<CannedServer>(CannedServer::Ok("** a\n")); }, kSeedPassword,
         ": no second line"},
        {"a missing page",
         [] {
             // The body is exactly the 10 bytes announced. It gets as far as the file check, and
             // the error logged is about its first line, not about the status 404.
             return std::make_unique<CannedServer>(
                 "HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\nNot found\n");
         },
         kSeedPassword, ": bad first line: Not found"},
    };
    for (const Case& c : cases) {
        WriteFile(cache, old);
        // Held for the whole pass of the loop, because the request below connects to it.
        std::unique_ptr<CannedServer> peer = c.peer ? c.peer() : nullptr;
        SetWebServers({peer ? peer->Address() : server.Address()});
        KZ::CCostsRequest request;
        EXPECT_FALSE(request.Request("guest", c.password, KZ::kRefreshFromServer)) << c.name;
        std::string line;
        EXPECT_FALSE(request.ReadLine(line)) << c.name << ": the cache is left unopened";
        EXPECT_EQ(FileText(cache), old) << c.name;
        EXPECT_NE(ReadLog().find(c.logged), std::string::npos) << c.name << "\n" << ReadLog();
    }
    // A dead server gives no copy at all; the cache stays.
    SetWebServers({"127.0.0.1:" + std::to_string(DeadPort())});
    KZ::CCostsRequest request;
    EXPECT_FALSE(request.Request("guest", kSeedPassword, KZ::kRefreshFromServer));
    EXPECT_EQ(FileText(cache), old);
    // Then a good answer replaces it.
    SetWebServers({server.Address()});
    // The request object that has just failed is used again, so a failure must leave it fit for
    // another try.
    EXPECT_TRUE(request.Request("guest", kSeedPassword, KZ::kRefreshFromServer));
    EXPECT_EQ(ReadLines(request).size(), 4u);
}

TEST_F(CardRequests, FirstWebServerRefusesSecondServes) {
    ServerProcess server;
    ASSERT_TRUE(server.Started()) << server.Output();
    std::string dead = "127.0.0.1:" + std::to_string(DeadPort());
    SetWebServers({dead, server.Address()});
    KZ::CCollRequest coll;
    EXPECT_TRUE(coll.Request("guest", kSeedPassword, "", KZ::kRefreshFromServer));
    // The server that answered moves to the front and the dead one behind it. The port that worked
    // is stored as well, as the next line checks.
    EXPECT_EQ(Texts(XQ::kWebServers), (std::vector<std::string>{server.Address(), dead}));
    EXPECT_EQ(SRegistry().Query("FWPort_w", 0), server.Port());
}

TEST_F(CardRequests, NoConfigurationNoConnection) {
    CannedServer web(CannedServer::Ok("** a\n** b\n"));
    SetWebServers({web.Address()});
    CannedServer silent("");
    SetSites({silent.Address()}); // forgets the configuration
    // Makes waits on the silent site run out at once, so the test does not spend real time on
    // them.
    m_clock.SetMode(qvtest::ManualClock::kExpireAtOnce);
    // The answer is queued before the request, since nobody is there to press a button when the
    // box appears.
    qvplatform::PushBoxAnswer(IDABORT);
    KZ::CCostsRequest request;
    EXPECT_FALSE(request.Request("guest", kSeedPassword, KZ::kRefreshFromServer));
    // The web server would have given a valid file, so zero connections show that the request
    // stopped earlier, for lack of a configuration.
    EXPECT_EQ(web.connections(), 0);
}

TEST_F(CardRequests, HeldTargetLockTimesOut) {
    CannedServer web(CannedServer::Ok("** a\n** b\n"));
    SetWebServers({web.Address()});
    std::string temp = KZ::CostsCachePath() + ".tmp";
    // Another holder of the download's lock, as the other program would be.
    std::atomic<int> held{0};
    std::thread holder([&] {
        // The name has to be the slash form of the temporary path, as the download uses it; with
        // another name the two would never meet.
        qvplatform::NamedMutex lock(qvplatform::SlashPath(temp));
        lock.Lock();
        held = 1;
        while (held == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lock.Unlock();
    });
    while (held == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait is a static setting shared by all web requests, so the old value is kept and put
    // back after the short wait.
    int wait = XQ::CWebInfoRequest::LockWaitMs();
    XQ::CWebInfoRequest::SetLockWaitMs(50);
    KZ::CCostsRequest request;
    // EXPECT is needed here: an ASSERT would leave the function before the join, and destroying a
    // thread that can still be joined ends the program.
    EXPECT_FALSE(request.Request("guest", kSeedPassword, KZ::kRefreshFromServer));
    XQ::CWebInfoRequest::SetLockWaitMs(wait);
    // Must come before the join, because the holder loops for as long as the value is 1.
    held = 2;
    holder.join();
    EXPECT_NE(ReadLog().find("Timed out waiting for: " + temp), std::string::npos);
    // The lock is taken before connecting, so a request that times out on it never reaches the
    // server.
    EXPECT_EQ(web.connections(), 0);
}

TEST(CardFiles, CheckAndReader) {
    auto dir = qvtest::FreshDir("cardfiles");
    // A valid file has at least two lines, and both its first and last start with two stars. Blank
    // lines and carriage returns are ignored, and the final line end may be missing. The expected
    // lines leave out both markers.
    struct Case {
        const char* text;
        bool valid;
        std::vector<std::string> lines;
    } cases[] = {
        {"** a\n** b\n", true, {}},
        {"** a\r\n12,4\r\n\r\n43,1\r\n** end\r\n", true, {"12,4", "43,1"}},
        {"** a\n12,4\n** end", true, {"12,4"}},
        {"** a\n", false, {}},
        {"**", false, {}},
        {"!Go away\n** b\n", false, {}},
        {"12,4\n** b\n", false, {}},
        {"** a\n12,4\n", false, {}},
        {"", false, {}},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string path = (dir / ("f" + std::to_string(++i))).string();
        WriteFile(path, c.text);
        KZ::CCardRequest request;
        EXPECT_EQ(request.Validate(path), c.valid) << c.text;
        // Invalid files are only validated; reading them is not part of these cases.
        if (!c.valid) continue;
        request.SetPath(path);
        ASSERT_TRUE(request.Open());
        EXPECT_EQ(ReadLines(request), c.lines) << c.text;
    }
    KZ::CCardRequest missing;
    EXPECT_FALSE(missing.Validate((dir / "none").string()));
    // A server error line inside a cached file ends the reading.
    std::string path = (dir / "mid").string();
    WriteFile(path, "** a\n1,1\n!late error\n2,2\n** b\n");
    KZ::CCardRequest request;
    // Validate is not called first, so Open and ReadLine have to deal with the error line on their
    // own; 2,2 after it is never returned.
    request.SetPath(path);
    ASSERT_TRUE(request.Open());
    EXPECT_EQ(ReadLines(request), std::vector<std::string>{"1,1"});
}

TEST(CardFiles, AddressesAndPaths) {
    // Called for its effect alone, since this test has no fixture to prepare the home folder that
    // the paths below depend on.
    qvcarddatatest::TestHome();
    std::string a = KZ::CCardRequest::RequestAddress("coll", "Ann Lee", "pw", "3");
    std::string digest = std::to_string(KZ::PasswordDigest("pw"));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The blank in the name becomes %20, and the password appears only as its decimal digest.
    EXPECT_EQ(a.rfind("/config/Quorvel/coll?player=Ann%20Lee&pass=" + digest + "&key=", 0), 0u)
        << a;
    EXPECT_EQ(a.substr(a.size() - 8), "&realm=3");
    // An empty realm leaves the whole parameter out instead of sending it without a value.
    std::string b = KZ::CCardRequest::RequestAddress("costs", "x", "", "");
    EXPECT_EQ(b.find("realm"), std::string::npos);
    EXPECT_NE(b.find("&pass=" + std::to_string(KZ::SPasswordDigestParams{}.start) + "&"),
              std::string::npos);

    EXPECT_EQ(std::filesystem::path(KZ::CostsCachePath()).filename(), "Quorvel.nsc");
    // The slash and the leading dot of the player's name become underscores. The name therefore
    // cannot point to another folder, which the next check confirms by comparing the parents.
    EXPECT_EQ(std::filesystem::path(KZ::CollectionCachePath("../x")).filename(), "_._x.dacl");
    EXPECT_EQ(std::filesystem::path(KZ::CollectionCachePath("../x")).parent_path(),
              std::filesystem::path(KZ::CostsCachePath()).parent_path());
}

} // namespace
