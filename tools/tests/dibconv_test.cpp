// The converter run as a program on files made by the project.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/dib.h"
#include "graphics/sprite_rle.h"
#include "testsupport/test_dirs.h"

namespace {

// Runs the converter through the shell with its output dropped, and answers its exit code. A
// program ended by a signal has no exit code and gives -1, which none of the expected codes
// equals. The shell splits `args` at spaces, so the paths put into it must hold none.
int Convert(const std::string& args) {
    const std::string command = std::string(DIBCONV_PATH) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// gtest builds a new fixture for each test, so `dir` is set up again by FreshDir for each one.
class DibConv : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return (dir / name).string(); }
    std::filesystem::path dir = qvtest::FreshDir("dibconv");
};

TEST_F(DibConv, ConvertsBmpJpegAndSpriteFiles) {
    // These files are the inputs of the table below, so a failure here ends the test.
    ASSERT_EQ(Convert("--pattern 48x32 " + Path("figure24.bmp")), 0);
    ASSERT_EQ(Convert("--pattern 48x32 --bits 8 " + Path("figure8.bmp")), 0);
    ASSERT_EQ(Convert("--sprite " + Path("figure8.bmp") + " " + Path("figure.bm_")), 0);
    // The sprite form takes the 8-bit figure above and refuses the 24-bit one with code 3.
    ASSERT_EQ(Convert("--sprite " + Path("figure24.bmp") + " " + Path("bad.bm_")), 3);
    ASSERT_EQ(Convert("--jpeg 90 " + Path("figure24.bmp") + " " + Path("figure.jpg")), 0);

    // Each row gives an input, the options, and the depth and size expected of the output. Rows
    // that name no --bits expect 16, and --shrink 2 turns 48x32 into 24x16.
    struct Case {
        std::string input, options;
        int bits;
        CSize size;
    } cases[] = {
        {"figure24.bmp", "--bits 16", 16, CSize(48, 32)},
        {"figure.jpg", "--bits 32", 32, CSize(48, 32)},
        {"figure.jpg", "", 16, CSize(48, 32)},
        {"figure.bm_", "", 16, CSize(48, 32)},
        {"figure.bm_", "--shrink 2 --bits 24", 24, CSize(24, 16)},
        {"figure24.bmp", "--mirror --highlight", 16, CSize(48, 32)},
    };
    // Outputs are numbered from 1 in row order, so the sixth row, the one with --highlight, writes
    // out6.bmp, which is read again below. A row put before it changes that name.
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = Path("out" + std::to_string(++n) + ".bmp");
        ASSERT_EQ(Convert(c.options + " " + Path(c.input) + " " + out), 0)
            << c.input << " " << c.options;
        CDIB dib;
        ASSERT_TRUE(dib.LoadFile(out)) << out;
        EXPECT_EQ(dib.GetBitCount(), c.bits) << c.input << " " << c.options;
        EXPECT_EQ(dib.GetSize(), c.size) << c.input << " " << c.options;
    }
    CDIB sprite;
    ASSERT_TRUE(sprite.LoadFile(Path("figure.bm_")));
    EXPECT_TRUE(IsSpriteRle(sprite));
    // The highlight painted green next to the figure.
    CDIB lit;
    ASSERT_TRUE(lit.LoadFile(Path("out6.bmp")));
    int green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            if (lit.GetPixelColour(CPoint(x, y)) == 0x00FF00) ++green;
    EXPECT_GT(green, 50);
}

TEST_F(DibConv, BadArgumentsAndFilesFailWithACode) {
    // The text begins with BM, the signature of a bitmap file, so the loader must look past the
    // first two bytes to refuse it.
    std::FILE* f = std::fopen(Path("junk.bmp").c_str(), "wb");
    std::fputs("BM this is not a bitmap at all, only text that starts like one....", f);
    std::fclose(f);
    EXPECT_EQ(Convert(""), 1);
    EXPECT_EQ(Convert("--bits 12 a b"), 1);
    EXPECT_EQ(Convert("--frobnicate a b"), 1);
    EXPECT_EQ(Convert(Path("missing.bmp") + " " + Path("x.bmp")), 2);
    EXPECT_EQ(Convert(Path("junk.bmp") + " " + Path("x.bmp")), 2);
    // Both failed runs above named x.bmp as their output, and neither may leave it behind.
    EXPECT_FALSE(std::filesystem::exists(Path("x.bmp")));
    EXPECT_EQ(Convert("--pattern 9x9 " + Path("no/such/folder/x.bmp")), 4);
}

} // namespace
