/*
 * Tests a store of typed values under registry-like keys, kept in one text file with a [key] line
 * above its "name"=value lines. The fixture points XDG_CONFIG_HOME at a folder of the test's own,
 * which decides where that file is. The tests work from two sides: through the Reg calls, and by
 * reading, extending or replacing the file directly, which the next Reg call has to notice. The
 * last test lets forked children write at the same time.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testsupport/test_dirs.h"

namespace {

using namespace qvplatform;

// Gives the file's raw bytes; a file that can't be opened reads as an empty text.
std::string ReadAll(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets its own settings file.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv runs, since that call may invalidate the text getenv pointed to.
        saved = old ? old : "";
        setenv("XDG_CONFIG_HOME", qvtest::FreshDir("config").c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }
    std::string saved;
};

TEST_F(SettingsStoreTest, ValuesKeepTheirTypeAndTextRoundTrips) {
    const std::string key = "SOFTWARE\\Ombrek\\Quorvel\\Debug";
    bool created = false;
    ASSERT_EQ(RegCreateKey(key, &created), kRegOk);
    EXPECT_TRUE(created);
    // Creating a key that exists succeeds too; only the flag tells the two cases apart.
    ASSERT_EQ(RegCreateKey(key, &created), kRegOk);
    EXPECT_FALSE(created);
    // Quotes, backslashes and line ends would break a format of one value per line if they were
    // written as they are, and \xE9 alone is not valid UTF-8.
    const std::string awkward = "a \"quoted\" \\ path\r\nline\t\x01 \xE9";
    ASSERT_EQ(RegSetValue(key, "Text", RegValue::Text(awkward)), kRegOk);
    // The largest 32-bit number, which a signed conversion would not bring back.
    ASSERT_EQ(RegSetValue(key, "LogLevel", RegValue::Number(4294967295u)), kRegOk);

    RegValue v;
    ASSERT_EQ(RegQueryValue(key, "text", v), kRegOk); // names ignore case
    EXPECT_EQ(v.type, kRegSz);
    EXPECT_EQ(v.text, awkward);
    // Key paths ignore case just as value names do.
    ASSERT_EQ(RegQueryValue("software\\ombrek\\quorvel\\debug", "LogLevel", v), kRegOk);
    EXPECT_EQ(v.type, kRegDword);
    EXPECT_EQ(v.dword, 4294967295u);
    EXPECT_EQ(RegQueryValue(key, "Missing", v), kRegNotFound);
    // Ancestors of a key exist; siblings do not.
    EXPECT_EQ(RegOpenKey("SOFTWARE\\Ombrek"), kRegOk);
    EXPECT_EQ(RegOpenKey("SOFTWARE\\Ombrek\\Other"), kRegNotFound);
    // Setting a value does not create its key, so RegCreateKey has to come first.
    EXPECT_EQ(RegSetValue("SOFTWARE\\Nope", "x", RegValue::Number(1)), kRegNotFound);
    // Replacing a value changes its type.
    ASSERT_EQ(RegSetValue(key, "LogLevel", RegValue::Text("7")), kRegOk);
    // `v` still holds the number read earlier, so the query must overwrite its type as well.
    ASSERT_EQ(RegQueryValue(key, "LogLevel", v), kRegOk);
    EXPECT_EQ(v.type, kRegSz);
}

// Reads of an unchanged file are answered from what was read before; a
// change by someone else (here: by hand, in place and by replacing the
// file) is seen by the very next read, and moves the generation.
TEST_F(SettingsStoreTest, ChangesMadeOutsideAreSeenAtTheNextRead) {
    std::string path = SettingsFilePath();
    ASSERT_EQ(RegCreateKey("K"), kRegOk);
    ASSERT_EQ(RegSetValue("K", "V", RegValue::Number(1)), kRegOk);
    RegValue v;
    ASSERT_EQ(RegQueryValue("K", "V", v), kRegOk);
    const std::uint64_t before = SettingsGeneration();
    // Asking twice with no change between gives the same number, so a difference later on means a
    // change.
    EXPECT_EQ(SettingsGeneration(), before);
    EXPECT_EQ(v.dword, 1u);
    {
        std::ofstream out(path, std::ios::app);
        // K is the only key in the file, so a line added at the end belongs to it.
        out << "\"W\"=dword:7\n";
    }
    ASSERT_EQ(RegQueryValue("K", "W", v), kRegOk);
    EXPECT_EQ(v.dword, 7u);
    const std::uint64_t afterAppend = SettingsGeneration();
    EXPECT_NE(afterAppend, before);
    {
        std::ofstream out(path + ".new");
        out << "[K]\n\"V\"=dword:2\n";
    }
    // rename puts a different file under the same name, where the append above changed the old one
    // in place.
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    ASSERT_EQ(RegQueryValue("K", "V", v), kRegOk);
    EXPECT_EQ(v.dword, 2u);
    EXPECT_NE(SettingsGeneration(), afterAppend);
}

TEST_F(SettingsStoreTest, DamagedLinesAreKeptAndGoodValuesStillRead) {
    std::string path = SettingsFilePath();
    ASSERT_EQ(RegCreateKey("K"), kRegOk);
    {
        std::ofstream out(path, std::ios::app);
        // One good line and three bad ones: a number with a letter behind it, a line of no known
        // form, and a text without its closing quote.
        out << "\"Good\"=dword:12\n"
               "\"Broken\"=dword:12x\n"
               "garbage line\n"
               "\"Open\"=\"no end\n";
    }
    RegValue v;
    ASSERT_EQ(RegQueryValue("K", "Good", v), kRegOk);
    // The digits are decimal: 12 stays 12 and is not read as 0x12, which would be 18.
    EXPECT_EQ(v.dword, 12u);
    // The bad ending spoils the whole value; the 12 in front of it is not used.
    EXPECT_EQ(RegQueryValue("K", "Broken", v), kRegNotFound);
    // A write keeps every line it did not understand.
    ASSERT_EQ(RegSetValue("K", "New", RegValue::Number(1)), kRegOk);
    // Looks at the file itself, since the Reg calls don't show lines they can't read.
    std::string text = ReadAll(path);
    EXPECT_NE(text.find("\"Broken\"=dword:12x\n"), std::string::npos);
    EXPECT_NE(text.find("garbage line\n"), std::string::npos);
    EXPECT_NE(text.find("\"Open\"=\"no end\n"), std::string::npos);
    EXPECT_NE(text.find("\"New\"=dword:1\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesTheOldFile) {
    ASSERT_EQ(RegCreateKey("K"), kRegOk);
    ASSERT_EQ(RegSetValue("K", "A", RegValue::Text("kept")), kRegOk);
    std::string path = SettingsFilePath();
    std::string before = ReadAll(path);
    // A folder where the temporary file should go makes the write fail.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    // This has to be the very name the store gives its temporary file, process id included, or the
    // write would succeed.
    ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
    int status = RegSetValue("K", "B", RegValue::Text("lost"));
    ::rmdir(tmp.c_str());
    EXPECT_NE(status, kRegOk);
    EXPECT_EQ(ReadAll(path), before);
    RegValue v;
    // The refused value must not linger in what the store remembers from earlier reads either.
    EXPECT_EQ(RegQueryValue("K", "B", v), kRegNotFound);
}

TEST_F(SettingsStoreTest, WritesOfManyProcessesAreAllKept) {
    // The key has to exist before the fork, as the children only set values.
    ASSERT_EQ(RegCreateKey("K"), kRegOk);
    // 100 values in all, each under its own name from v0_0 to v3_24. A child that wrote back an
    // outdated copy of the file would drop another's value, which the loop at the end would miss.
    constexpr int kChildren = 4, kWrites = 25;
    pid_t kids[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        kids[c] = ::fork();
        ASSERT_GE(kids[c], 0);
        if (kids[c] == 0) {
            for (int i = 0; i < kWrites; ++i)
                if (RegSetValue("K", "v" + std::to_string(c) + "_" + std::to_string(i),
                                RegValue::Number(static_cast<unsigned>(i))) != kRegOk)
                    ::_exit(1);
            ::_exit(0);
        }
    }
    for (pid_t k : kids) {
        int st = 0;
        ::waitpid(k, &st, 0);
        // The exit status means something only after a normal exit, so that is asked first.
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    // This process sees the others' writes at once.
    for (int c = 0; c < kChildren; ++c)
        for (int i = 0; i < kWrites; ++i) {
            RegValue v;
            ASSERT_EQ(RegQueryValue("K", "v" + std::to_string(c) + "_" + std::to_string(i), v),
                      kRegOk);
            EXPECT_EQ(v.dword, static_cast<unsigned>(i));
        }
}

} // namespace
