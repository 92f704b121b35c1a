// The generated media: what the build wrote into its home folder, read
// back through the client's own loaders, and the generator's determinism.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "carddata/card_data.h"
#include "foundation/folders.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/image_arch.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "platform/message_box.h"
#include "testsupport/test_dirs.h"
#include "tools/media/media_generator.h"

namespace fs = std::filesystem;

namespace {

// The home comes from the environment. Without the variable the path is empty, and the stamp check
// in SetUp then fails.
fs::path BuiltHome() {
    const char* home = std::getenv("QV_BUILD_HOME");
    return home ? fs::path(home) : fs::path();
}

// Opening at the end makes tellg give the file's size, so the vector is sized once and filled by
// one read from the start. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The relative names of every media file below root, without the stamp.
std::vector<std::string> TreeNames(const fs::path& root) {
    std::vector<std::string> names;
    // The stamp lies in bin itself, outside these three folders, so the walk does not meet it.
    for (const auto& dir : {"bin/bitmaps", "bin/images", "bin/sounds"}) {
        // The iterator would throw on a folder that is absent.
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), root).string());
    }
    // A directory walk has no fixed order. The tests below compare two lists whole and use
    // binary_search on one, and both need the names sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// The folders of the built home, for the client's loaders.
class BuiltMedia : public ::testing::Test {
protected:
    // Points the client's folder table at the built home. If the stamp check fails, gtest skips
    // the test body but still runs TearDown.
    void SetUp() override {
        home = BuiltHome();
        ASSERT_TRUE(fs::exists(home / "bin" / "media.stamp")) << home;
        qvplatform::SetHeadlessMode(1);
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        SetDirRoot(kDirImages, (home / "bin" / "images").string());
        SetDirRoot(kDirSounds, (home / "bin" / "sounds").string());
        SetDirRoot(kDirSprites, (home / "bin" / "bitmaps" / "groups" / "sprites").string());
        SetSpriteFolder(kDirSprites);
    }
    // The folder roots, loaded media and headless mode outlast the fixture object, so each is put
    // back here before another test runs in the same process.
    void TearDown() override {
        ClearImageSlots();
        ReleaseSounds();
        KZ::ClearMediaCaches();
        ResetFolderTable();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    fs::path home;
};

TEST_F(BuiltMedia, EveryNumberedImageAndCueLoads) {
    EXPECT_EQ(LoadAllImages(), 0);
    EXPECT_EQ(LoadCardBlankImages(), 0);
    EXPECT_EQ(LoadLobbySounds(nullptr), 0);
    EXPECT_EQ(LoadGameSounds(nullptr), 0);
    // Asks for each cue from 20 up by its number, so a gap is reported with the id that is
    // missing.
    for (int id = 20; id < kSoundCueCount; ++id) EXPECT_NE(GetSound(id, 0), nullptr) << id;
    // A loader that reported trouble in a message box fails here, even if its result was 0.
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // Sizes the layouts rely on.
    EXPECT_EQ(GetImageById(1)->GetSize(), CSize(94, 125));
    EXPECT_EQ(GetImageById(2)->GetSize(), CSize(105, 149));
    EXPECT_EQ(GetImageById(167)->GetSize(), CSize(231, 621));
    EXPECT_EQ(GetImageById(94)->GetSize(), CSize(576, 100));
    EXPECT_EQ(GetManaImage(1)->GetSize(), CSize(13, 13));
}

TEST_F(BuiltMedia, KeyedPicturesHaveTheKeyAtTheirTopLeft) {
    // The names come from the generator and the pictures from the client's loader, so the two must
    // agree on both the name and the key colour.
    const auto names = qvmedia::KeyedPictureNames({});
    // An empty or shortened list would let the loop below pass with little checked.
    EXPECT_GT(names.size(), 150u);
    for (const std::string& name : names) {
        CDIB* dib = GetImage(name, 3);
        ASSERT_NE(dib, nullptr) << name;
        // The key is full red and full blue without green, a value that reads the same in either
        // byte order.
        EXPECT_EQ(dib->GetPixelColour(CPoint(0, 0)), 0xFF00FFu) << name;
    }
}

TEST_F(BuiltMedia, SpriteStripsAreWholeCells) {
    const auto strips = qvmedia::SpriteStripNames();
    EXPECT_GT(strips.size(), 100u);
    for (const auto& [name, frames] : strips) {
        CDIB* sprite = GetSprite(name, 3);
        ASSERT_NE(sprite, nullptr) << name;
        // A strip is one row of 90 by 90 cells, so 4 frames make it 360 wide. A width of 270 would
        // pass this remainder check and fail the next one, a whole cell short; 350 would fail
        // both, cut through a cell.
        EXPECT_EQ(sprite->GetWidth() % 90, 0) << name;
        EXPECT_EQ(sprite->GetWidth(), 90 * frames) << name;
        EXPECT_EQ(sprite->GetHeight(), 90) << name;
        EXPECT_EQ(sprite->GetPixelColour(CPoint(0, 0)), 0xFF00FFu) << name;
    }
}

TEST_F(BuiltMedia, TheDefaultSkinHasEveryFilterBarsButtonsInThreeStates) {
    // The number beside each kind is how many images its bar must hold, in each of the three
    // states.
    const std::pair<const char*, int> kinds[] = {{"house", 12}, {"mana", 6},    {"rarity", 7},
                                                 {"set", 6},    {"target", 10}, {"type", 5},
                                                 {"user", 5}};
    for (const auto& [kind, count] : kinds) {
        const std::string key = std::string("filterbars\\Default\\Newbie\\") + kind;
        // The plain state has no suffix. For "mana" the keys end in mana, mana.disabled and
        // mana.hot, and each must open with 6 images of 16 by 15.
        for (const char* state : {"", ".disabled", ".hot"}) {
            std::unique_ptr<KZUI::CImageArch> arch;
            ASSERT_TRUE(OpenImageArch(kDirImages, "", key + state, 1, arch)) << kind << state;
            EXPECT_EQ(arch->ImageList().GetImageCount(), count) << kind << state;
            // The parentheses keep the macro from splitting its arguments at the comma inside the
            // braces.
            EXPECT_EQ(arch->ImageList().GetImageSize(), (CSize{16, 15})) << kind << state;
        }
    }
}

TEST_F(BuiltMedia, ArchivesLoadAndFindEveryAvatar) {
    KZUI::CImageArk* avatars = GetImageArchive("lobby\\avatars_32x32x08", 3);
    ASSERT_NE(avatars, nullptr);
    KZUI::CImageArch* arch = avatars->Get(0);
    ASSERT_NE(arch, nullptr);
    // The positions checked below are ranks in ascending id order, so the entries are sorted
    // first.
    arch->EnsureSorted();
    std::vector<std::uint32_t> ids;
    // Two runs of ids with a gap between them: 0 to 31 is 32 ids and 394 to 405 is 12, 44 in all.
    // Id 394 must therefore be at position 32, directly after 31.
    for (std::uint32_t n = 0; n <= 31; ++n) ids.push_back(n);
    for (std::uint32_t n = 394; n <= 405; ++n) ids.push_back(n);
    // Equal counts rule out an entry beyond the listed ids, which the loop below would not notice
    // by itself.
    ASSERT_EQ(arch->Entries().size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(arch->PositionOf(ids[i]), i) << ids[i];
    EXPECT_EQ(arch->ImageList().GetImage(0).size(), QSize(32, 32));
    KZUI::CImageArk* states = GetImageArchive("lobby\\states_09x32x04", 3);
    ASSERT_NE(states, nullptr);
    ASSERT_NE(states->Get(0), nullptr);
    EXPECT_EQ(states->Get(0)->Entries().size(), 7u);
    EXPECT_EQ(states->Get(0)->ImageList().GetImage(0).size(), QSize(9, 32));
}

TEST_F(BuiltMedia, ButtonsCursorsAndNamedPictures) {
    for (const char* name : {"MAGE_ENDTURNX", "VY_CHALLENGEX", "MANA_WORLDX", "JM_BLANKF",
                             "TRGT_CANCELU", "RC_CHOOSED"})
        EXPECT_NE(GetImage(std::string("buttons\\") + name + ".bmp", 3), nullptr) << name;
    EXPECT_EQ(GetImage("buttons\\TRGT_HELPU.bmp", 3)->GetSize(), CSize(110, 44));
    // These two buttons must be absent, so a null is the right answer here.
    EXPECT_EQ(GetImage("buttons\\VY_SENDX.bmp", 1), nullptr);
    EXPECT_EQ(GetImage("buttons\\MAGE_MENUF.bmp", 1), nullptr);
    QWidget w;
    EXPECT_TRUE(SetCursorById(&w, 410));
    EXPECT_EQ(CursorIdOf(&w), 410);
    EXPECT_EQ(w.cursor().hotSpot(), QPoint(12, 1));
    // An id with no cursor is refused, and the refusal must leave the cursor set before, 410, in
    // place.
    EXPECT_FALSE(SetCursorById(&w, 440));
    EXPECT_EQ(CursorIdOf(&w), 410);
    EXPECT_EQ(GetImage("intrface\\game\\mainboard.bm_", 3)->GetSize(), CSize(800, 600));
    EXPECT_EQ(GetImage("cards\\big_cards\\Ambervale.jpg", 3)->GetSize(), CSize(232, 500));
    EXPECT_EQ(GetImage(KeepImagePath(5, true), 3)->GetSize(), CSize(240, 190));
    // The missing-cards dialog's ground and the text of each of its modes.
    auto deckImageSize = [](const std::string& name, const char* ext) {
        const auto* image = GetImage(DeckImagePath(name, ext), 3);
        // A picture that is not found gives a size of 0 by 0, so the comparison fails with a
        // message instead of the test reading through a null pointer.
        return image ? image->GetSize() : CSize(0, 0);
    };
    EXPECT_EQ(deckImageSize("usage\\RemoveCardsDlg", "jpg"), CSize(560, 420));
    EXPECT_EQ(deckImageSize("usage\\RemCardsPlayText", "bmp"), CSize(482, 70));
    EXPECT_EQ(deckImageSize("usage\\RemCardsEditText", "bmp"), CSize(482, 70));
    EXPECT_FALSE(FindSetArt(4).empty());
}

// A town or Quorvel with novices waiting is drawn outlined, as the lessons
// tell the player: its lit picture has a gold edge that its plain one has not.
TEST_F(BuiltMedia, LitStructuresAreOutlinedInGold) {
    // Counts the pixels that are strong in red and green and weak in blue. White fails the test on
    // blue, so a bright picture is not taken for a gold one.
    auto gold = [](CDIB* dib) {
        int n = 0;
        if (!dib) return -1;
        for (int y = 0; y < dib->GetHeight(); ++y)
            for (int x = 0; x < dib->GetWidth(); ++x) {
                const COLORREF c = dib->GetPixelColour({x, y});
                // Red is the low byte of a COLORREF. 0x0032C8F0 splits into red 240, green 200 and
                // blue 50, which counts as gold.
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                n += r > 230 && g > 180 && b < 110;
            }
        return n;
    };
    const std::pair<std::string, std::string> pairs[] = {
        {"structrs\\town-blue-dim.bmp", "structrs\\town-blue-lit.bmp"},
        {"structrs\\town-red-dim.bmp", "structrs\\town-red-lit.bmp"},
        {KeepImagePath(8, false), LitKeepImagePath(8)}};
    for (const auto& [plain, lit] : pairs) {
        // The limits lie far apart: a plain picture may hold up to 9 such pixels by chance, while
        // a lit one needs at least 81.
        EXPECT_LT(gold(GetImage(plain, 3)), 10) << plain;
        EXPECT_GT(gold(GetImage(lit, 3)), 80) << lit;
    }
}

TEST_F(BuiltMedia, EveryCardEntryHasItsArtAndSound) {
    CardDataManager& data = GetCardDataManager();
    data.Prepare();
    ASSERT_EQ(LoadAllImages(), 0);
    ASSERT_EQ(LoadGameSounds(nullptr), 0);
    int cards = 0;
    for (const auto& [number, entry] : data.Entries()) {
        // Entry 0 and records that name no art file have no picture to check. Only the others are
        // counted, and the count after the loop shows that enough of them were met.
        if (number == 0 || entry.record.artFile.empty()) continue;
        ++cards;
        CDIB* art = entry.GetBigArt();
        ASSERT_NE(art, nullptr) << number;
        // The big art is exactly twice the small image each way: 188 by 250 against 94 by 125.
        EXPECT_EQ(art->GetSize(), CSize(188, 250)) << number;
        ASSERT_NE(entry.GetSmallImage(), nullptr) << number;
        EXPECT_EQ(entry.GetSmallImage()->GetSize(), CSize(94, 125));
        EXPECT_EQ(entry.GetSmallImage()->GetBitCount(), 16);
        ASSERT_NE(entry.GetCostedSmallImage(), nullptr) << number;
        EXPECT_EQ(entry.GetCostedSmallImage()->GetSize(), CSize(105, 149));
        EXPECT_NE(entry.GetCardSound(), nullptr) << number;
    }
    EXPECT_GT(cards, 30);
    // Looking a card up by its number must give the very image its entry holds, so the pointers
    // are compared and not the pixels.
    EXPECT_EQ(data.SmallImageOf(data.Entries().rbegin()->first),
              data.Entries().rbegin()->second.GetSmallImage());
    // Released with the cues; loaded again on the next use.
    const CardDataEntry& some = data.Entries().rbegin()->second;
    ReleaseSounds();
    ASSERT_EQ(LoadGameSounds(nullptr), 0);
    EXPECT_NE(some.GetCardSound(), nullptr);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // TearDown does not make this call, so the test drops the card media itself.
    ClearCardMedia();
}

// Runs the generator on out, with its arguments first; answers its exit code.
int RunMediagen(const std::string& arguments, const fs::path& out) {
    // The output folder and then the source tree follow the arguments. Empty arguments leave only
    // extra spaces, which the shell ignores.
    const std::string command = std::string(MEDIAGEN_PATH) + " " + arguments + " " + out.string() +
                                " " + QV_SOURCE_TREE + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The build's media came from the same binary as the generator the tests
// run.
fs::path CurrentBuiltHome() {
    const fs::path built = BuiltHome();
    // Old media would make the comparisons below fail as if the generator were at fault, so the
    // file times are compared first. The check is an EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value.
    EXPECT_GE(fs::last_write_time(built / "bin" / "media.stamp"),
              fs::last_write_time(MEDIAGEN_PATH))
        << "the build's media are older than the generator";
    return built;
}

// A second run of the generator gives the build's run file for file, byte
// for byte.
TEST(MediaGenerator, TwoRunsGiveIdenticalTrees) {
    const fs::path built = CurrentBuiltHome();
    const fs::path out = qvtest::FreshDir("mediagen");
    ASSERT_EQ(RunMediagen("", out), 0);
    const auto fresh = TreeNames(out), all = TreeNames(built);
    // Two empty trees would also be equal, so the build must hold a good number of files.
    EXPECT_GT(all.size(), 1000u);
    // Once the lists are known to be equal, walking one of them covers both trees.
    ASSERT_EQ(fresh, all);
    // The bytes are compared inside EXPECT_TRUE, so a difference prints the file's name and not
    // the contents of both files.
    for (const auto& name : fresh)
        EXPECT_TRUE(ReadBytes(out / name) == ReadBytes(built / name)) << name;
}

// A sampled run draws the first file of each kind and every eighth after
// it, so that every kind is drawn, with the full run's bytes; it removes no
// file it did not draw and writes no stamp.
TEST(MediaGenerator, ASampledRunDrawsEveryKindAlike) {
    const fs::path built = CurrentBuiltHome();
    const fs::path out = qvtest::FreshDir("mediagen-sampled");
    // Planted before the run, in a folder the generator writes to, under a name it does not draw.
    const fs::path kept = out / "bin" / "sounds" / "kept.wav";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept) << "not drawn";
    ASSERT_EQ(RunMediagen("--every 8", out), 0);
    EXPECT_FALSE(fs::exists(out / "bin" / "media.stamp"));
    // remove answers true only if the file was there, so this checks that the run kept it. It also
    // has to go before the tree is listed, as the build has no such file.
    ASSERT_TRUE(fs::remove(kept));
    const auto fresh = TreeNames(out), all = TreeNames(built);
    EXPECT_GT(all.size(), 1000u);
    // Each kind rounds up: 9 files give the first and the ninth, and a kind with 3 still gives
    // one. The total is thus above an eighth of the build, and the bound of a half shows that
    // files were really left out.
    EXPECT_GT(fresh.size(), all.size() / 8);
    EXPECT_LT(fresh.size(), all.size() / 2);
    std::set<std::string> freshKinds, allKinds;
    for (const auto& name : all) allKinds.insert(qvmedia::MediaFileKind(name));
    for (const auto& name : fresh) {
        freshKinds.insert(qvmedia::MediaFileKind(name));
        // binary_search needs a sorted list, which TreeNames gives.
        ASSERT_TRUE(std::binary_search(all.begin(), all.end(), name)) << name;
        EXPECT_TRUE(ReadBytes(out / name) == ReadBytes(built / name)) << name;
    }
    EXPECT_GT(allKinds.size(), 10u);
    // The sets are compared whole, so a kind the sampled run left out fails the test however few
    // files it has.
    EXPECT_EQ(freshKinds, allKinds);
}

// A count that is no number above 0 is refused before anything is drawn.
TEST(MediaGenerator, ABadCountIsRefused) {
    // Zero, a negative number, and a number with text after it. The last would pass a parser that
    // stops at the first character that is no digit.
    for (const char* bad : {"0", "-3", "8x"}) {
        const fs::path out = qvtest::FreshDir("mediagen-bad");
        EXPECT_EQ(RunMediagen(std::string("--every ") + bad, out), 2) << bad;
        EXPECT_FALSE(fs::exists(out / "bin")) << bad;
    }
}

// `a` is the reference: the same arguments must give its bytes again, and each call after that
// changes one argument alone. The last name differs from the first by a single letter.
TEST(MediaGenerator, CardArtDependsOnNumberHouseAndNameOnly) {
    const auto a = qvmedia::CardArtBytes(101, 3, "Stone Wall");
    EXPECT_EQ(a, qvmedia::CardArtBytes(101, 3, "Stone Wall"));
    EXPECT_NE(a, qvmedia::CardArtBytes(102, 3, "Stone Wall"));
    EXPECT_NE(a, qvmedia::CardArtBytes(101, 4, "Stone Wall"));
    EXPECT_NE(a, qvmedia::CardArtBytes(101, 3, "Stone Walk"));
    // Two cards of one house.
    EXPECT_NE(qvmedia::CardArtBytes(7, 2, "Ember Imp"), qvmedia::CardArtBytes(8, 2, "Frost Imp"));
    EXPECT_LT(a.size(), 12000u);
    const auto dib = qvmedia::DrawCardArt(101, 3, "Stone Wall");
    EXPECT_EQ(dib->GetSize(), CSize(188, 250));
    EXPECT_EQ(qvmedia::CardSoundBytes(101, 3), qvmedia::CardSoundBytes(101, 3));
    EXPECT_NE(qvmedia::CardSoundBytes(101, 3), qvmedia::CardSoundBytes(101, 4));
}

// RIFF PCM, mono, 16-bit, 22,050 Hz, with the lengths asked for.
TEST(MediaGenerator, SoundsAreShortMonoPcm) {
    // Checks the header of one sound and answers its length in seconds. The numbers in it are
    // stored low byte first, so the rate 22050 is the bytes 0x22, 0x56, 0: 34 + 86 * 256.
    auto seconds = [](const std::vector<std::uint8_t>& w) {
        EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 12), "WAVE");
        EXPECT_EQ(w[20] | (w[21] << 8), 1);
        EXPECT_EQ(w[22] | (w[23] << 8), 1);
        EXPECT_EQ(w[24] | (w[25] << 8) | (w[26] << 16), 22050);
        EXPECT_EQ(w[34] | (w[35] << 8), 16);
        const std::uint32_t data = w[40] | (w[41] << 8) | (w[42] << 16) | (w[43] << 24);
        // The samples must fill the rest of the file after the 44 header bytes, with nothing
        // following them.
        EXPECT_EQ(data + 44, w.size());
        // A mono 16-bit sample takes two bytes, so 13,230 bytes are 6,615 samples, or 0.3 seconds.
        return data / 2 / 22050.0;
    };
    for (int id = 1; id <= 40; ++id) {
        const double s = seconds(qvmedia::CueSoundBytes(id));
        // At 22,050 samples a second this bound asks for at least 2,183 samples, slightly fewer
        // than the 2,205 of a full tenth of a second.
        EXPECT_GE(s, 0.099) << id;
        EXPECT_LE(s, 0.6) << id;
    }
    // The remainder gives each number a different second argument: 1, 12, 4 and 2.
    for (int n : {1, 77, 1096, 4097}) {
        const double s = seconds(qvmedia::CardSoundBytes(n, n % 13));
        EXPECT_GT(s, 0.0);
        EXPECT_LE(s, 0.3);
    }
}

} // namespace
