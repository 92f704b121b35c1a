/*
 * Runs the file, folder, socket, wait and machine helpers against the real system, using fresh
 * test folders, a loopback socket and the steady clock. Helpers that report trouble through the
 * log are checked with a LogCapture, which has to exist before the call whose record is looked up.
 * Expected socket errors carry Winsock names and numbers even though the calls underneath set
 * errno.
 */
#include "foundation/system_helpers.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "foundation/tests/test_log.h"
#include "platform/named_mutex.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FreshDir;
using qvtest::WriteFile;

// Sets the write time back explicitly, so the choice of the oldest file does not depend on how
// fast the test created them.
void SetAge(const fs::path& p, int secondsAgo) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(NumberedFileNameTest, FirstFreeNumberThenTheOldest) {
    auto dir = FreshDir("numbered");
    for (int i = 1; i <= 3; ++i) WriteFile(dir / ("Trace0" + std::to_string(i) + ".txt"), "x");
    EXPECT_EQ(NumberedFileName(8, "Trace", dir.string(), ""), (dir / "Trace04.txt").string());
    for (int i = 4; i <= 8; ++i) WriteFile(dir / ("Trace0" + std::to_string(i) + ".txt"), "x");
    // File 01 becomes 99 seconds old and file 08 only 92, so 01 would be the oldest until 05 is
    // set to 500 seconds.
    for (int i = 1; i <= 8; ++i) SetAge(dir / ("Trace0" + std::to_string(i) + ".txt"), 100 - i);
    SetAge(dir / "Trace05.txt", 500);
    EXPECT_EQ(NumberedFileName(8, "Trace", dir.string(), ""), (dir / "Trace05.txt").string());
    // Picking an occupied number deletes the old file. It has to be written again below, or 05
    // would be returned as the first free number and the ages would not matter.
    EXPECT_FALSE(fs::exists(dir / "Trace05.txt"));
    // Equal oldest times: the lower number wins.
    WriteFile(dir / "Trace05.txt", "x");
    auto t = fs::file_time_type::clock::now() - std::chrono::seconds(900);
    fs::last_write_time(dir / "Trace03.txt", t);
    fs::last_write_time(dir / "Trace06.txt", t);
    EXPECT_EQ(NumberedFileName(8, "Trace", dir.string(), ""), (dir / "Trace03.txt").string());
    // The suffix follows the number.
    EXPECT_EQ(NumberedFileName(8, "Log", dir.string(), "-b"), (dir / "Log01-b.txt").string());
}

TEST(NumberedFileNameTest, EmptyFolderMeansTheUsersFolderNeverASystemOne) {
    std::string name = NumberedFileName(8, "NoFolder", "", "");
    EXPECT_EQ(name, WindowsFolder() + "/NoFolder01.txt");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests that the name
    // begins with the test root.
    EXPECT_EQ(name.rfind(qvtest::TestRoot().string(), 0), 0u) << name;
}

TEST(FolderTest, MkDirPathMakesMissingAncestors) {
    qvtest::LogCapture log;
    auto root = FreshDir("mkdir");
    std::string a = (root / "a").string();
    ASSERT_TRUE(MkDirectory(a));
    // The result is the number of folders made: "a" exists, so "b" and "c" give 2. Backslashes
    // work as separators, and a repeat of the call gives 0.
    EXPECT_EQ(MkDirPath(a + "\\b\\c"), 2);
    EXPECT_TRUE(IsRealDirectory(a + "/b/c"));
    EXPECT_EQ(MkDirPath(a + "/b/c"), 0);
    WriteFile(root / "f" / "file", "x");
    // Zero also stands for failure. Here a plain file sits where a folder is needed, and only the
    // log record tells this from a path that already existed.
    EXPECT_EQ(MkDirPath((root / "f" / "file" / "x" / "y").string()), 0);
    EXPECT_TRUE(log.Has("MkDirPath(" + (root / "f/file/x/y").string() +
                        "): Ancestor is file: " + (root / "f/file").string()));
    // MkDirectory makes a single level, so the missing parent makes it fail where MkDirPath would
    // create both.
    EXPECT_FALSE(MkDirectory((root / "none" / "x").string()));
    EXPECT_TRUE(log.Has("): Parent not a directory"));
}

TEST(FolderTest, PathKindsAndFileOperations) {
    auto root = FreshDir("kinds");
    WriteFile(root / "f.txt", "one");
    std::string f = (root / "f.txt").string();
    // The kinds are 3 for a real directory, 2 for a path ending in "." or "..", 1 for a file and 0
    // for nothing there.
    EXPECT_EQ(PathKind(root.string()), 3);
    EXPECT_EQ(PathKind(root.string() + "/."), 2);
    EXPECT_EQ(PathKind(root.string() + "/.."), 2);
    EXPECT_EQ(PathKind(f), 1);
    EXPECT_EQ(PathKind(f + "x"), 0);
    EXPECT_FALSE(IsDotsName(""));
    EXPECT_TRUE(IsDotsName("a/.."));
    WriteFile(root / "g.txt", "two");
    std::string g = (root / "g.txt").string();
    EXPECT_FALSE(MovePath(f, g)); // target exists
    // Unlike MovePath, this overwrites the target. Reading "one" from the second name shows that
    // the source's content won.
    EXPECT_TRUE(ReplacePath(f, g));
    EXPECT_EQ(qvtest::ReadFile(g), "one");
    EXPECT_TRUE(MovePath(g, f));
    EXPECT_TRUE(DeletePath(f));
    EXPECT_FALSE(DeletePath(f));
    EXPECT_EQ(DialogFolder("/x/y/file.txt"), "/x/y");
}

TEST(FolderTest, FindFilesMatchesWithoutRegardToCase) {
    auto root = FreshDir("find");
    WriteFile(root / "Decks" / "One.dck", "");
    WriteFile(root / "Decks" / "two.DCK", "");
    WriteFile(root / "Decks" / "notes.txt", "");
    std::vector<std::string> list;
    // The folder is written "decks" here but "Decks" on disk, so case is ignored in the folder
    // part as well as in the extension. FoundFileTitle stores names without their extension.
    EXPECT_EQ(FindFiles((root / "decks" / "*.dck").string(), {}, FoundFileTitle, list), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"One", "two"}));
    list.clear();
    // Semicolons separate the patterns, and a file matching either one is taken.
    FindFilesInList((root / "Decks").string(), "*.txt;*.dck", IsPlainFile, FoundFileName, list);
    EXPECT_EQ(list, (std::vector<std::string>{"notes.txt", "One.dck", "two.DCK"}));
    list.clear();
    FindFiles((root / "Decks" / "*").string(), {}, FoundFileName, list);
    EXPECT_EQ(list.size(), 5u); // "." and ".." too
}

TEST(SocketTextTest, ErrorTexts) {
    EXPECT_EQ(SocketErrorText(0), "");
    EXPECT_EQ(SocketErrorText(10061), ": WSAECONNREFUSED(10061): Connection refused");
    EXPECT_EQ(SocketErrorText(10060), ": WSAETIMEDOUT(10060): Connection timed out");
    // Some codes have a name but no description, and the text then stops after the number. A code
    // without a name reads UNKNOWN.
    EXPECT_EQ(SocketErrorText(10054), ": WSAECONNRESET(10054)");
    EXPECT_EQ(SocketErrorText(123), ": UNKNOWN(123)");
    // An errno value is translated to its Winsock number, so the text lookup needs only one
    // numbering.
    EXPECT_EQ(SocketErrorFromErrno(ECONNREFUSED), 10061u);
    EXPECT_EQ(PlatformName(3), "Win??");
    EXPECT_EQ(PlatformName(2), "WinNT");
    EXPECT_EQ(WindowsVersionText().rfind("Linux-", 0), 0u);
}

TEST(SocketTextTest, ErrorRecordsAndAddresses) {
    qvtest::LogCapture log(5);
    // The code passed in comes back unchanged after it is logged, so a caller can report and
    // return it in one step.
    EXPECT_EQ(ReportSocketError("Connect()", 10061, 1), 10061u);
    EXPECT_TRUE(log.Has("  :xqwinsock SocketError :Connect(): WSAECONNREFUSED(10061): "
                        "Connection refused\n"));
    // A closed descriptor: the last error is taken and the address is empty.
    SocketAddress a = GPN_s(-1);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(log.Has(":xqwinsock SocketError :GPN_s(): WSAEBADF(10009)"));
    XQ::SWioSocketError back;
    // The record holds a blank, so the body must be read beyond the first word to come back whole.
    std::istringstream in("GSN_s(): WSAEBADF(10009)");
    back.ReadBody(in);
    EXPECT_EQ(back.m_text, "GSN_s(): WSAEBADF(10009)");

    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the system picks a free one. That is why the test can only ask
    // for a port above 0 below.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    SocketAddress local = GSN_s(s);
    EXPECT_EQ(local.address, "127.0.0.1");
    EXPECT_GT(local.port, 0);
    EXPECT_TRUE(IsSocketOpen(s));
    EXPECT_FALSE(LogSocketConnected(s)); // no peer
    ::close(s);
    EXPECT_FALSE(IsSocketOpen(s));
}

TEST(StreamFormTest, PointsAndSizes) {
    std::ostringstream o;
    WritePoint(o, 3, 14);
    WriteSize(o, 640, 480);
    EXPECT_EQ(o.str(), "(  3,  14)640x480");
    // Both forms have a blank in front and the point is padded inside; the readers must skip these
    // to get back the four numbers.
    std::istringstream in(" (  3,  14) 640x480");
    long x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_TRUE(ReadPoint(in, x, y));
    EXPECT_TRUE(ReadSize(in, cx, cy));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 14);
    EXPECT_EQ(cx, 640);
    EXPECT_EQ(cy, 480);
}

TEST(WaitTest, ZeroSecondsNeverWaitsAndAConditionEndsTheWait) {
    auto start = std::chrono::steady_clock::now();
    WaitPumping(0);
    // With zero seconds the result is false even for a condition that already holds, so a caller
    // cannot use it as a plain test of the condition.
    EXPECT_FALSE(WaitPumpingUntil(0, [] { return true; }));
    EXPECT_TRUE(WaitPumpingUntil(5, [] { return true; }));
    int calls = 0;
    // The condition is asked again until it holds, here on the third call, well before the five
    // seconds are over.
    EXPECT_TRUE(WaitPumpingUntil(5, [&] { return ++calls == 3; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitPumpingUntil(1, [] { return false; }));
    // The limit is ten milliseconds short of the full second, which allows for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));
}

TEST(MachineFactsTest, PathMutexNamesUseSlashes) {
    auto a = CreatePathMutex("C:\\Games\\file.dat");
    auto b = CreatePathMutex("C:/Games/file.dat");
    ASSERT_TRUE(a && b);
    // Both spellings must lead to one lock file, or two processes writing the path differently
    // would not exclude each other.
    EXPECT_EQ(a->LockFilePath(), b->LockFilePath());
    EXPECT_FALSE(GetHostName().empty());
    EXPECT_NE(GetVolumeSerial(), 0u);
}

} // namespace
