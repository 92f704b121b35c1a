/*
 * Exercises the settings layer over a fresh store for each test: typed reads with defaults,
 * seeding, and options kept as the words off, on and once. SRegistry opens a key below the
 * application's path and reads or writes values there, and the option helpers build on the same
 * values. The last test forks a process to show that reads go to the shared store and not to a
 * copy held in memory.
 */
#include "foundation/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/tests/test_log.h"
#include "platform/settings_store.h"

namespace {

using qvplatform::RegValue;

class SettingsTest : public ::testing::Test {
protected:
    // A new fixture object is built for each test, so values written by one test are not there for
    // the next.
    qvtest::FreshSettings settings;
    const std::string app = "SOFTWARE\\Ombrek\\Quorvel";
};

TEST_F(SettingsTest, AMissingValueGivesTheDefaultCreatesTheKeyAndLogsNothing) {
    qvtest::LogCapture log;
    EXPECT_EQ(qvplatform::RegOpenKey(app + "\\Debug"), qvplatform::kRegNotFound);
    SRegistry reg(nullptr, "Debug");
    EXPECT_EQ(reg.KeyPath(), app + "\\Debug");
    // Disposition follows the Windows numbering: 1 means the key was created by this call, 2 that
    // it already existed. The second open further down therefore expects 2.
    EXPECT_EQ(reg.Disposition(), 1u);
    EXPECT_EQ(reg.Query("LogLevel", 5), 5);
    EXPECT_EQ(reg.QueryString("LastLog", "dflt"), "dflt");
    EXPECT_EQ(qvplatform::RegOpenKey(app + "\\Debug"), qvplatform::kRegOk);
    EXPECT_EQ(SRegistry(nullptr, "Debug").Disposition(), 2u);
    EXPECT_EQ(log.Text(), "");
    // Mode 2 only tests.
    EXPECT_EQ(SRegistry(nullptr, "Nowhere", 2).LastStatus(), qvplatform::kRegNotFound);
    EXPECT_EQ(qvplatform::RegOpenKey(app + "\\Nowhere"), qvplatform::kRegNotFound);
}

TEST_F(SettingsTest, AValueOfTheWrongTypeIsSeenAsSuch) {
    qvtest::LogCapture log;
    SRegistry reg(nullptr, "Debug");
    ASSERT_TRUE(reg.WriteString("LogLevel", "7"));
    // The text "7" is not converted to a number: a type mismatch counts as no value, so the
    // caller's default 5 comes back and the log gets a line.
    EXPECT_EQ(reg.Query("LogLevel", 5), 5);
    EXPECT_TRUE(log.Has("SRegistry::Query(LogLevel, REG_DWORD): Unexpected type 1, using "
                        "default value 5.\n"));
    ASSERT_TRUE(reg.WriteDword("Home", 3));
    EXPECT_EQ(reg.QueryString("Home", "none"), "none");
    EXPECT_TRUE(log.Has("Unexpected type 4, using default value none."));
    // Writing replaces the type along with the value, so the name that held a text a moment ago
    // now reads as a number.
    ASSERT_TRUE(reg.WriteDword("LogLevel", 6));
    EXPECT_EQ(reg.Query("LogLevel", 5), 6);
}

TEST_F(SettingsTest, LongTextsAndSeeding) {
    SRegistry reg;
    std::string longText(300, 'z');
    ASSERT_TRUE(reg.WriteString("FontName", longText));
    EXPECT_EQ(reg.QueryString("FontName", ""), longText);
    // Seeding an empty text stores nothing, and a stored non-empty text is kept. A stored empty
    // text counts as absent, which is why "/again" is accepted at the end.
    EXPECT_FALSE(reg.SeedString("Home", ""));
    EXPECT_EQ(reg.QueryString("Home", "absent"), "absent");
    EXPECT_TRUE(reg.SeedString("Home", "/h"));
    EXPECT_FALSE(reg.SeedString("Home", "/other"));
    EXPECT_EQ(reg.QueryString("Home", ""), "/h");
    ASSERT_TRUE(reg.WriteString("Home", ""));
    EXPECT_TRUE(reg.SeedString("Home", "/again"));
    EXPECT_EQ(SRegistry("LastDeck", "Mine", "/decks/Mine").QueryString("Mine", ""), "/decks/Mine");
}

TEST_F(SettingsTest, FlagsOffOnOnceAndEverythingElse) {
    struct Case {
        const char* stored;
        int value;
        bool on;
    } cases[] = {{"off", 0, false}, {"on", 1, true}, {"once", 2, false},
                 {"ON", 3, false},  {"", 3, false},  {"yes", 3, false}};
    SRegistry reg(nullptr, "Options");
    for (const auto& c : cases) {
        ASSERT_TRUE(reg.WriteString("Sound", c.stored));
        EXPECT_EQ(ReadOption("Sound", kFlagOff), c.value) << c.stored;
        EXPECT_EQ(IsOptionOn("Sound", kFlagOn), c.on) << c.stored;
        EXPECT_EQ(IsSoundOn(), c.on) << c.stored;
    }
    // Defaults apply only to missing values.
    EXPECT_EQ(ReadOption("Fanfare", kFlagOnce), kFlagOnce);
    EXPECT_TRUE(IsOptionOn(FanfareOptionName(), kFlagOn));
    EXPECT_FALSE(IsAnimationOn());
    WriteOption("Animation", kFlagOn);
    EXPECT_TRUE(IsAnimationOn());
    WriteRegistryFlag("Debug", "_LogPaintFlood", 0x100 | kFlagOn); // low byte only
    // PaintFloodFlag is checked only after this call has read the stored value, so the order is
    // write, read, check. 0x101 cut to its low byte is 1, which means on.
    ReadPaintFloodFlag();
    EXPECT_TRUE(PaintFloodFlag());
    RegValue v;
    ASSERT_EQ(qvplatform::RegQueryValue(app + "\\Options", "Animation", v), 0);
    EXPECT_EQ(v.text, "on");
}

TEST_F(SettingsTest, AnotherProcessSeesWritesAtOnce) {
    SRegistry reg(nullptr, "Options");
    ASSERT_TRUE(reg.WriteString("Zooms", "off"));
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    // The pipes force a fixed order: the child reads "off", writes "once" and sends a byte; the
    // parent checks that, writes "on" and sends a byte back; the child then reads again. It leaves
    // through _exit so that it doesn't run the parent's exit handlers or the remaining tests.
    if (kid == 0) {
        // The child reads the parent's value, writes its own, then waits.
        bool sawOff = ReadOption("Zooms", kFlagOn) == kFlagOff;
        WriteOption("Zooms", kFlagOnce);
        char c = sawOff ? 'y' : 'n';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);
        ::_exit(ReadOption("Zooms", kFlagOff) == kFlagOn ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(ReadOption("Zooms", kFlagOff), kFlagOnce);
    WriteOption("Zooms", kFlagOn);
    (void)!::write(toChild[1], &c, 1);
    int st = 0;
    ::waitpid(kid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st));
    // Status 0 means that the child's second read found "on", the value the parent wrote after the
    // fork.
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

} // namespace
