/*
 * Tests SerializeFileLocked, which stores or loads one object through an archive while holding a
 * mutex named after the file's path. Mode 0 stores and mode 1 loads. Contention between processes
 * is real: the test binary starts itself again with instructions in environment variables, and
 * marker files tell the parent how far the child has come. The tests check that a failed or
 * timed-out store leaves the old file as it was, and that a load never sees a half-written one.
 */
#include "foundation/shared_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/system_helpers.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// A block of one repeated byte: a load that saw two writers mixed would
// find more than one value in it.
struct Block : XQ::CObject {
    static const XQ::CRuntimeClass* RuntimeClass() {
        // The class declares schema 1, while the schema test passes 30 to SerializeFileLocked, so
        // a 30 seen in Serialize must come from that argument.
        static const XQ::CRuntimeClass rc{"Block", 1, [] { return (XQ::CObject*)new Block; }};
        return &rc;
    }
    const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    // Runs while the path's mutex is held, so the marker tells the other process that the lock is
    // taken, and the delay after it sets how long it stays taken. The failure is raised before any
    // bytes go through the archive.
    void Serialize(XQ::CArchive& ar) override {
        seenSchema = ReadArchiveSchema(ar);
        if (!marker.empty()) std::ofstream(marker) << "started";
        if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (fail) throw XQ::CArchiveException(XQ::CArchiveException::generic, "refused");
        ar.String(bytes);
        // Asks for the schema a second time, to show that reading it at the top did not use it up.
        schemaAfter = ar.GetObjectSchema();
    }
    bool Uniform() const {
        // The length is tested first, so a load that was cut short fails even if all its bytes
        // agree.
        return bytes.size() == 65536 && bytes.find_first_not_of(bytes[0]) == std::string::npos;
    }
    std::string bytes;
    std::string marker;
    int delayMs = 0;
    bool fail = false;
    int seenSchema = 0;
    int schemaAfter = 0;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WaitFor(const fs::path& p, int ms) {
    // Checks every 10 ms, so a wait of 10000 gives 1000 tries. A wait below 10 makes none and
    // returns false.
    for (int i = 0; i < ms / 10; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The other process: this binary again, running only SharedFileChild.Run
// with its instructions in the environment.
long SpawnChild(const std::string& mode, const fs::path& file, const fs::path& marker) {
    // The variables must be set before the process is started, because the child gets a copy of
    // the environment at that moment. XDG_RUNTIME_DIR must exist, as its value is passed straight
    // on to setenv.
    setenv("QV_SF_CHILD", mode.c_str(), 1);
    setenv("QV_SF_PATH", file.c_str(), 1);
    setenv("QV_SF_MARKER", marker.c_str(), 1);
    setenv("QV_SF_RUNTIME", std::getenv("XDG_RUNTIME_DIR"), 1);
    long pid = qvplatform::SpawnProcess(qvplatform::ExecutablePath(),
                                        {"--gtest_filter=SharedFileChild.Run"});
    // QV_SF_CHILD is the switch that turns SharedFileChild.Run on, so it is taken away again for
    // this process. The other variables have no effect without it.
    unsetenv("QV_SF_CHILD");
    return pid;
}

TEST(SharedFileChild, Run) {
    const char* mode = std::getenv("QV_SF_CHILD");
    // In an ordinary run the variable is absent and this test skips itself; the real work happens
    // in the process started by SpawnChild.
    if (!mode) GTEST_SKIP() << "only run as the other process";
    // Share the parent's lock folder.
    setenv("XDG_RUNTIME_DIR", std::getenv("QV_SF_RUNTIME"), 1);
    const std::string path = std::getenv("QV_SF_PATH");
    Block b;
    CFileException fe;
    if (std::string(mode) == "hold") {
        b.bytes = "child";
        b.marker = std::getenv("QV_SF_MARKER");
        b.delayMs = 1500;
        ASSERT_TRUE(SerializeFileLocked(b, path, 0, &fe));
    } else {
        for (int i = 0; i < 60; ++i) {
            // The letters run from 'A' to 'Z' and start over, so round 26 writes 'A' again. They
            // are capitals because the parent writes small letters, which makes any mixture of the
            // two visible.
            b.bytes.assign(65536, static_cast<char>('A' + i % 26));
            ASSERT_TRUE(SerializeFileLocked(b, path, 0, &fe));
        }
        std::ofstream(std::getenv("QV_SF_MARKER")) << "done";
    }
}

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qvtest::FreshDir("shared");
        file = dir / "deck.dck";
        logPath = dir / "log.txt";
        saved = LogStream().GetThreshold();
        LogStream().OpenFile(logPath.string());
        LogStream().SetThreshold(5);
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
    }
    void TearDown() override {
        // -1 puts the default wait back, the 30000 ms that the first test expects, so a short wait
        // set by one test does not reach the next.
        SetSharedFileWaitMs(-1);
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
    }
    std::string LogText() {
        // Flushed first, since lines still in the stream's buffer would be missing from the file.
        LogStream().flush();
        return ReadFile(logPath);
    }
    bool Store(const std::string& text, CFileException* fe = nullptr) {
        Block b;
        b.bytes = text;
        // With fe left null a failure may show a message box; with an object given, the cause goes
        // there and no box appears.
        return SerializeFileLocked(b, file.string(), 0, fe);
    }
    fs::path dir, file, logPath;
    int saved = 5;
};

TEST_F(SharedFileTest, StoresAndLoadsWithTheSchemaVisible) {
    EXPECT_EQ(SharedFileWaitMs(), 30000);
    Block out;
    out.bytes = "hello";
    ASSERT_TRUE(SerializeFileLocked(out, file.string(), 0, nullptr, 30));
    EXPECT_EQ(out.seenSchema, 30);
    Block in;
    ASSERT_TRUE(SerializeFileLocked(in, file.string(), 1, nullptr, 30));
    EXPECT_EQ(in.bytes, "hello");
    EXPECT_EQ(in.seenSchema, 30);
    EXPECT_EQ(in.schemaAfter, 30);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(SharedFileTest, FailuresKeepTheOldContent) {
    ASSERT_TRUE(Store("old content"));
    const std::string before = ReadFile(file);
    // The serialisation throws: the exception passes, the file stays, the
    // mutex is free again.
    Block failing;
    failing.fail = true;
    EXPECT_THROW(SerializeFileLocked(failing, file.string(), 0), XQ::CArchiveException);
    EXPECT_EQ(ReadFile(file), before);
    auto m = CreatePathMutex(file.string());
    ASSERT_TRUE(m);
    // A wait of 0 doesn't block, so this succeeds only if the throwing call above released the
    // mutex on its way out.
    EXPECT_TRUE(m->Lock(0));
    m->Unlock();
    // A folder that does not exist: false, the cause in the given object, no box.
    CFileException fe;
    Block b;
    EXPECT_FALSE(SerializeFileLocked(b, (dir / "none" / "x.dck").string(), 0, &fe));
    EXPECT_NE(fe.m_cause, CFileException::none);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_NE(LogText().find("Couldn't open in mode 0: "), std::string::npos);
    // No files are left behind.
    int files = 0;
    // Counts everything but the log. The one file left is deck.dck, so neither the throwing store
    // nor the failed open left a temporary file in the folder.
    for (auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "log.txt";
    EXPECT_EQ(files, 1);
}

TEST_F(SharedFileTest, MissingAndDamagedFilesOnLoad) {
    Block b;
    CFileException fe;
    EXPECT_FALSE(SerializeFileLocked(b, (dir / "missing.dck").string(), 1, &fe));
    EXPECT_EQ(fe.m_cause, CFileException::fileNotFound);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // The same failure without an exception object: now the user is told through exactly one box.
    EXPECT_FALSE(SerializeFileLocked(b, (dir / "missing.dck").string(), 1));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find("was not found"), std::string::npos);
    EXPECT_NE(LogText().find("Couldn't open in mode 1: "), std::string::npos);

    ASSERT_TRUE(Store(std::string(300, 'x')));
    const std::string whole = ReadFile(file);
    // Cuts the file to its first 100 bytes, fewer than the 300 characters stored. The load then
    // throws instead of returning false, and leaves the damaged file as it is.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, 100);
    EXPECT_THROW(SerializeFileLocked(b, file.string(), 1), XQ::CArchiveException);
    EXPECT_EQ(ReadFile(file), whole.substr(0, 100));
}

TEST_F(SharedFileTest, BackslashesAndSlashesNameOneMutex) {
    auto a = CreatePathMutex("C:\\Decks\\My Deck.dck");
    auto b = CreatePathMutex("C:/Decks/My Deck.dck");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->LockFilePath(), b->LockFilePath());
}

TEST_F(SharedFileTest, WaitEndsWithAClearErrorWhileAnotherProcessHoldsThePath) {
    ASSERT_TRUE(Store("mine"));
    const std::string before = ReadFile(file);
    const fs::path marker = dir / "started";
    const long pid = SpawnChild("hold", file, marker);
    ASSERT_GT(pid, 0);
    // Without this wait the parent could take the lock before the child does, and the time-out
    // below would not happen.
    ASSERT_TRUE(WaitFor(marker, 10000));
    SetSharedFileWaitMs(200);
    // The child keeps the lock for about 1500 ms, far longer than the 200 ms allowed here, so the
    // store gives up.
    EXPECT_FALSE(Store("parent"));
    EXPECT_NE(LogText().find("Timed out waiting for: " + file.string()), std::string::npos);
    EXPECT_EQ(ReadFile(file), before);
    // A longer wait gets the lock once the other process lets go.
    SetSharedFileWaitMs(20000);
    // This store comes after the child's own, so the file must end up with "parent" and not
    // "child".
    EXPECT_TRUE(Store("parent"));
    EXPECT_EQ(qvplatform::WaitProcess(pid, 20000), 0);
    Block in;
    ASSERT_TRUE(SerializeFileLocked(in, file.string(), 1));
    EXPECT_EQ(in.bytes, "parent");
}

TEST_F(SharedFileTest, TwoProcessesWritingNeverInterleave) {
    const fs::path done = dir / "done";
    ASSERT_TRUE(Store(std::string(65536, 'z')));
    const long pid = SpawnChild("write", file, done);
    ASSERT_GT(pid, 0);
    int loads = 0;
    // The cap of 2000 ends the loop if the child dies without writing its marker. The file was
    // stored once before the child started, so even the first load finds a whole block.
    while (!fs::exists(done) && loads < 2000) {
        Block in;
        ASSERT_TRUE(SerializeFileLocked(in, file.string(), 1));
        ASSERT_TRUE(in.Uniform()) << "load " << loads;
        ASSERT_TRUE(Store(std::string(65536, static_cast<char>('a' + loads % 26))));
        ++loads;
    }
    // The child is a test run of its own, so exit code 0 means that all 60 of its stores
    // succeeded.
    EXPECT_EQ(qvplatform::WaitProcess(pid, 20000), 0);
    Block last;
    ASSERT_TRUE(SerializeFileLocked(last, file.string(), 1));
    EXPECT_TRUE(last.Uniform());
}

} // namespace
