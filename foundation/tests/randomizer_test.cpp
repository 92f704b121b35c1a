/*
 * Checks the random number generator against worked sequences, because equal seeds must give equal
 * draws. Next() advances the state and returns it; Draw() normally advances it too and scales its
 * upper four digits to the bound, while some bounds return the state itself. The draw count goes
 * up with each Draw() call, even if the state stays put. Tracing, instance numbers and the name
 * passed to Draw() must not affect the values.
 */
#include "foundation/randomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "testsupport/test_dirs.h"

namespace {

std::vector<std::uint32_t> NextValues(std::uint32_t seed, int count) {
    QVRandomizer r(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(r.Next());
    return out;
}

TEST(RandomizerTest, NextGivesTheWorkedSequences) {
    EXPECT_EQ(NextValues(1234567, 6), (std::vector<std::uint32_t>{35884508, 80001069, 63512650,
                                                                  43635651, 1034472, 87181513}));
    // An advance multiplies, adds one and reduces modulo 100000000, so seed 0 gives 1 first.
    EXPECT_EQ(NextValues(0, 5),
              (std::vector<std::uint32_t>{1, 31415822, 40519863, 62952524, 25482205}));
    EXPECT_EQ(NextValues(99999999, 1), std::vector<std::uint32_t>{68584180});
    // A seed out of range is reduced by the first advance.
    EXPECT_EQ(NextValues(4294967295u, 1), std::vector<std::uint32_t>{40574196});
    // 100000000 is 0 modulo 100000000, so both seeds run the same sequence.
    EXPECT_EQ(NextValues(100000000u, 1), NextValues(0, 1));
}

TEST(RandomizerTest, DrawGivesTheWorkedValues) {
    QVRandomizer r(1234567);
    const std::uint32_t bounds[] = {99, 99, 5, 0, 1, 199999};
    const std::uint32_t expected[] = {35, 80, 3, 0, 0, 174360};
    // With state 35884508 the upper digits are 3588, and 3588 * (99 + 1) / 10000 gives 35. For the
    // last bound, 8718 * 200000 / 10000 gives 174360, so bounds up to 199999 are scaled this way.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Draw(bounds[i], "SRandom"), expected[i]) << i;
    // This is the sixth value of the Next() sequence for the same seed: one advance for each draw,
    // including the one with bound 0.
    EXPECT_EQ(r.GetState(), 87181513u);
    EXPECT_EQ(r.GetDrawCount(), 6);
}

TEST(RandomizerTest, SpecialBoundsAdvanceOrNotButAlwaysCount) {
    QVRandomizer r(1234567);
    // -1: the advanced state itself.
    EXPECT_EQ(r.Draw(QVRandomizer::kRaw, "x"), 35884508u);
    // 200000 and every other large bound: the current state, not advanced.
    for (std::uint32_t n : {200000u, 0x80000000u, 0xFFFFFFFEu}) {
        EXPECT_EQ(r.Draw(n, "x"), 35884508u);
        EXPECT_EQ(r.GetState(), 35884508u);
    }
    // One raw draw and three large bounds make 4, although the state moved only once.
    EXPECT_EQ(r.GetDrawCount(), 4);
    // 0 always gives 0 but advances.
    EXPECT_EQ(r.Draw(0, "x"), 0u);
    EXPECT_EQ(r.GetState(), 80001069u);
}

TEST(RandomizerTest, ReseedReturnsTheOldStateAndKeepsTheCount) {
    QVRandomizer r(5);
    r.Draw(10, "x");
    const std::uint32_t before = r.GetState();
    // The return value is the state being replaced. The draw made before the reseed still counts
    // afterwards.
    EXPECT_EQ(r.Reseed(1234567), before);
    EXPECT_EQ(r.GetDrawCount(), 1);
    EXPECT_EQ(r.Next(), 35884508u);
}

TEST(RandomizerTest, MulModMatchesExactArithmetic) {
    for (std::uint32_t a :
         {0u, 1u, 9999u, 10000u, 12345678u, 99999999u, 100000000u, 2147483647u, 4294967295u}) {
        // The reference value is formed in 64 bits, where the product cannot wrap even for the
        // largest 32-bit input.
        const std::uint64_t exact = std::uint64_t{a} * QVRandomizer::kMultiplier % 100000000u;
        EXPECT_EQ(QVRandomizer::MulMod(a, QVRandomizer::kMultiplier), exact) << a;
    }
}

TEST(RandomizerTest, DrawsStayInRangeAndLargeBoundsSkipValues) {
    QVRandomizer r(42);
    // The bound is itself a possible result, so 0 to 20000 needs 20001 places.
    std::vector<bool> seen(20001);
    for (int i = 0; i < 50000; ++i) {
        std::uint32_t v = r.Draw(20000, "x");
        ASSERT_LE(v, 20000u);
        seen[v] = true;
    }
    // Only 10000 high parts exist, so at most 10000 values can come up.
    EXPECT_LE(std::count(seen.begin(), seen.end(), true), 10000);
}

// Gives each test its own log file on the shared stream, and puts the threshold back afterwards.
class RandomizerTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = qvtest::FreshDir("rnd") / "log.txt";
        saved = LogStream().GetThreshold();
        ASSERT_TRUE(LogStream().OpenFile(path.string()));
    }
    void TearDown() override {
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
    }
    // Reads the log while it is still open, hence the flush, so that a test can look between
    // steps. A line shorter than the 21-character prefix would make substr throw.
    std::vector<std::string> Lines() {
        LogStream().flush();
        std::ifstream in(path);
        std::vector<std::string> out;
        // Drop the time prefix "YYYY/MM/DD HH:MM:SS  ".
        for (std::string line; std::getline(in, line);) out.push_back(line.substr(21));
        return out;
    }
    std::filesystem::path path;
    int saved = 5;
};

TEST_F(RandomizerTraceTest, TraceLinesAtLevelSix) {
    LogStream().SetThreshold(6);
    {
        QVRandomizer r(1234567);
        // The number depends on how many randomizers the process has made before, so the expected
        // lines are built from it instead of being fixed.
        const int n = r.GetInstanceIndex();
        r.Draw(99, "CRandomTerrain");
        r.Draw(QVRandomizer::kRaw, "SRandom");
        r.Reseed(7);
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 4u);
        char buf[128];
        std::snprintf(buf, sizeof buf, "@ QVRandomizer(%4d,   0,    1234567)", n);
        EXPECT_EQ(lines[0], buf);
        std::snprintf(buf, sizeof buf,
                      "()QVRandomizer(%4d,   1,   35884508): 35 of 99 (CRandomTerrain)", n);
        EXPECT_EQ(lines[1], buf);
        // A raw draw is traced without the result, bound and name that an ordinary draw shows.
        std::snprintf(buf, sizeof buf, "()QVRandomizer(%4d,   2,   80001069)", n);
        EXPECT_EQ(lines[2], buf);
        // Reseeding shows the new state 7 and leaves the draw count at 2.
        std::snprintf(buf, sizeof buf, "= QVRandomizer(%4d,   2,          7)", n);
        EXPECT_EQ(lines[3], buf);
    }
    auto lines = Lines();
    // The fifth line comes from the destructor at the end of the block above.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].substr(0, 15), " ~QVRandomizer(");
}

TEST_F(RandomizerTraceTest, NoTraceBelowLevelSixAndTheSequenceIsTheSame) {
    // Same seed, same bounds: same values whatever the names, numbers or level.
    std::vector<std::uint32_t> traced, quiet;
    // The list includes the raw bound and 250000, so the special paths are compared as well as the
    // scaled ones.
    const std::uint32_t bounds[] = {99, 5, 0, QVRandomizer::kRaw, 250000, 199999, 7, 1};
    LogStream().SetThreshold(7);
    {
        QVRandomizer a(777);
        for (auto n : bounds) traced.push_back(a.Draw(n, "SRandom"));
    }
    LogStream().SetThreshold(5);
    // Counted after the traced run, so any growth by the end would have to come from the run at
    // level 5.
    const auto before = Lines().size();
    {
        QVRandomizer other(1);
        // A draw on another randomizer comes first, to show that state is not shared between
        // objects.
        other.Draw(3, "CGroup");
        QVRandomizer b(777);
        for (auto n : bounds) quiet.push_back(b.Draw(n, "CGroup"));
    }
    EXPECT_EQ(traced, quiet);
    EXPECT_EQ(Lines().size(), before);
}

TEST(InstanceIndexTest, NumbersGrowAndAScopeRedirectsTheMark) {
    QVRandomizer a(0), b(0);
    EXPECT_EQ(b.GetInstanceIndex(), a.GetInstanceIndex() + 1);
    int gameMark = 0;
    {
        // While the scope lives, new randomizers are numbered from gameMark, so c becomes 1 and
        // gameMark follows it.
        KZ::SInstanceMarkScope<QVRandomizer> scope(gameMark);
        QVRandomizer c(0);
        EXPECT_EQ(c.GetInstanceIndex(), 1);
    }
    EXPECT_EQ(gameMark, 1);
    QVRandomizer d(0);
    // The usual numbering resumes where it stopped: d comes right after b, as if c had not been
    // made.
    EXPECT_EQ(d.GetInstanceIndex(), b.GetInstanceIndex() + 1);
}

} // namespace
