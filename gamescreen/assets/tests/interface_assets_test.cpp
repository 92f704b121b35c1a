/*
 * Checks the numbered image and sound tables, the file-name builders and the loaders that fill the
 * slots behind them. Table and path tests need no files. The loader tests write tiny pictures and
 * sounds into the test's media folders, run a load, and then look at slots, failure counts and log
 * text. Slots and the sound device outlive a single call, so the fixture empties them after each
 * test, and within a test the order of loads, plays and releases matters.
 */
#include "gamescreen/assets/interface_assets.h"

#include <gtest/gtest.h>

#include <set>

#include "carddata/card_data.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/card_drawing.h"
#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/sound.h"
#include "graphics/tests/media_env.h"

namespace {

// A 16-bit mono WAV file of `ms` milliseconds of a square wave.
std::vector<std::uint8_t> Wave(int ms) {
    const std::uint32_t rate = 22050;
    // 30 ms gives 22050 * 30 / 1000 = 661 samples, cut down from 661.5. At two bytes each that is
    // 1322 data bytes, and the RIFF size field becomes 36 + 1322 = 1358.
    const std::uint32_t samples = rate * ms / 1000;
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        // Writes the low byte first, as WAV fields require, so 16 in four bytes becomes 16, 0, 0,
        // 0.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put(36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(samples * 2, 4);
    // As a signed 16-bit sample 0xE0C0 is -8000. The wave flips between -8000 and 8000 after 50
    // samples, starting low.
    for (std::uint32_t i = 0; i < samples; ++i) put((i / 50) % 2 ? 8000 : 0xE0C0, 2);
    return out;
}

// The tables separate folders with backslashes, which std::filesystem takes for ordinary
// characters outside Windows. Without this step parent_path would not find the folder there.
std::string Slashed(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

class AssetsTest : public fx::MediaTest {
protected:
    void TearDown() override {
        // Slots and sounds go before the base class tears down, so no slot carries a picture or
        // cue into the next test.
        ClearImageSlots();
        ReleaseSounds();
        fx::MediaTest::TearDown();
    }
    // A failed ASSERT here leaves only this helper, not the calling test. The caller then runs on
    // without its picture.
    void WritePicture(const std::string& name) {
        const auto path = Dir(kDirBitmaps) / Slashed(name);
        std::filesystem::create_directories(path.parent_path());
        CDIB dib;
        ASSERT_TRUE(dib.Create(CSize(4, 4), 24));
        ASSERT_TRUE(SaveDibFile(dib, path.string()));
    }
    void WriteCue(int id) { Write(kDirSounds, SoundCueTable()[id].fileName, Wave(30)); }
    // An empty slot counts as zero starts, so a test can ask about a cue that was never loaded.
    static int Starts(int id) {
        CDirectXSound* s = PeekSoundSlot(id);
        return s && s->Sound() ? s->Sound()->Starts() : 0;
    }
    qvtest::FreshSettings settings;
};

TEST(AssetTables, IdsNamesAndOrder) {
    std::set<std::string> distinct;
    for (int id = 0; id < kImageCount; ++id) {
        EXPECT_EQ(ImageTable()[id].id, id);
        distinct.insert(ImageTable()[id].fileName);
    }
    // 64 and 65 share one file; 0 is the empty name.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kImageCount - 1));
    struct Case {
        int id;
        const char* name;
    } cases[] = {{0, ""},
                 {2, "cards\\small_cards\\blank.bm_"},
                 {8, "mana\\mana-world.bmp"},
                 {20, "deck\\filter\\house-Mind-in.bmp"},
                 {22, "mana\\digit-minus-red.bmp"},
                 {42, "mana\\9-red.bmp"},
                 {65, "nations\\walk_desert_lo.bmp"},
                 {75, "nations\\walk_flying_hi.bmp"},
                 {113, "squares\\border-SE-red.bmp"},
                 {114, "squares\\border-NW-blue.bmp"},
                 {123, "squares\\Arrow_NE1_yellow.bmp"},
                 {124, "squares\\Arrow_NW1_red.bmp"},
                 {137, "squares\\Arrow_SW2_yellow.bmp"},
                 {145, "squares\\Arrow_XW2_yellow.bmp"},
                 {158, "novices\\mug-Vision.bmp"},
                 {168, "sidebars\\castles\\mana\\vstrife.bmp"},
                 {179, "sidebars\\castles\\mana\\zworld.bmp"},
                 {186, "sidebars\\castles\\Hope.bm_"},
                 {205, "structrs\\colony-neutral.bmp"},
                 {217, "targeting\\spelldrop-minion-5.bmp"},
                 {222, "targeting\\spelldrop-square-5.bmp"},
                 {223, "intrface\\game\\Sky_0_Checksum_U.bmp"},
                 {236, "intrface\\game\\Sky_6_Collect_D.bmp"}};
    for (const Case& c : cases) EXPECT_STREQ(ImageTable()[c.id].fileName, c.name) << c.id;
    EXPECT_STREQ(SoundCueTable()[40].fileName, "War_shatter.wav");
    EXPECT_STREQ(SoundCueTable()[9].fileName, "select.wav");
    EXPECT_EQ(LegacyStructureImageTable()[9].id, 205);
}

TEST(AssetTables, NameMatchesIgnoreTheLastCharacter) {
    // The last character is left out of the match, so a name ending in .bmp finds the entry stored
    // as .bm_. An unknown castle gets the fallback id 183, whereas an unknown structure below gets
    // 0.
    EXPECT_EQ(BarImageIdByName("sidebars\\castles\\Hope.bmp"), 186);
    EXPECT_EQ(BarImageIdByName("sidebars\\towns\\colony.bmp"), 182);
    EXPECT_EQ(BarImageIdByName("sidebars\\castles\\Nowhere.bmp"), 183);
    EXPECT_EQ(LegacyStructureImageId("structrs\\town2rec.bm_"), 199);
    EXPECT_EQ(LegacyStructureImageId("structrs\\town1.bmp"), 196);
    EXPECT_EQ(LegacyStructureImageId("structrs\\town3.bmp"), 0);
}

TEST(AssetTables, PathBuilders) {
    EXPECT_EQ(KeepImagePath(3, true), "structrs\\keep-Hope-mask.bmp");
    EXPECT_EQ(KeepImagePath(12, false), "structrs\\keep-Mind.bmp");
    EXPECT_EQ(KeepImagePath(0, false), "structrs\\keep-.bmp");
    EXPECT_EQ(NationImageStem(4), "nations\\Dwarf\\Dwarf");
    EXPECT_EQ(NationArtPath(2), "cards\\nations\\Djinn.bm_");
    // A bit that names no house.
    EXPECT_EQ(NationArtPath(1 << 14), "cards\\nations\\None.bm_");
    EXPECT_EQ(NationFolder(0), "nations\\None\\");
    EXPECT_EQ(BigCardArtPath(1234), "cards\\big_cards\\1234.bm_");
    EXPECT_EQ(CardSoundFileName(77), "77.wav");
    EXPECT_EQ(MonsterImageStem(60), "monsters\\60\\60");
    EXPECT_EQ(GetNationExtraImagePath("bow", "-x"), "nations\\extra\\bow-x.bmp");
    EXPECT_EQ(EndgameImagePath("won", "bm_"), "intrface\\endgame\\won.bm_");
    EXPECT_EQ(LobbyBitmapPath("RadioButton"), "intrface\\Lobby\\RadioButton.bmp");
    EXPECT_EQ(LobbyLinkImagePath("Gorsley"), "intrface\\Lobby\\Link\\Gorsley.bm_");
    EXPECT_EQ(DeckImagePath("a", "bmp"), "deck\\a.bmp");
    EXPECT_EQ(CompareTextPrefix("abcd", "abXY", 2), 0);
    // A count of 0 does not make the texts equal: the difference in the third character still
    // decides.
    EXPECT_LT(CompareTextPrefix("abc", "abd", 0), 0);
    EXPECT_EQ(CompareAllButLast("abc_", "abcd"), 0);
}

TEST_F(AssetsTest, LoadingRunsCountFailuresAndKeepLoadedSlots) {
    EXPECT_EQ(GetImageById(200), nullptr);
    // Ids 50 and 200 get no file, which is where the two failures expected below come from.
    for (int id = 1; id < kImageCount; ++id)
        if (id != 50 && id != 200) WritePicture(ImageTable()[id].fileName);
    EXPECT_EQ(LoadCardBlankImages(), 0);
    EXPECT_EQ(LoadAllImages(), 2);
    EXPECT_EQ(GetImageById(50), nullptr);
    EXPECT_EQ(GetImageById(200), nullptr);
    EXPECT_NE(GetImageById(199), nullptr);
    // The second run must read no further file, since filled slots are kept, yet it still counts
    // the two empty slots as failures.
    const int read = KZ::InterfacePictureCache().FilesRead();
    EXPECT_EQ(LoadAllImages(), 2);
    EXPECT_EQ(KZ::InterfacePictureCache().FilesRead(), read);
    // A missing picture is tried again on the next run, so once its file exists only id 200 still
    // fails.
    WritePicture(ImageTable()[50].fileName);
    EXPECT_EQ(LoadAllImages(), 1);

    EXPECT_EQ(GetWalkImage(1, 1), GetWalkImage(1, 0));
    EXPECT_EQ(GetWalkImage(32, 1), GetImageById(75));
    // With two walk bits set at once the lookup still answers a single picture.
    EXPECT_EQ(GetWalkImage(8 | 16, 0), GetImageById(70));
    EXPECT_EQ(GetWalkImage(0, 0), nullptr);
    // The sign of the value picks the colour row and the digit picks the place in it: digit 3 is
    // id 26 for 5 and ten ids later, 36, for -5.
    EXPECT_EQ(GetDigitImage(3, -5), GetImageById(36));
    EXPECT_EQ(GetDigitImage(3, 5), GetImageById(26));
    EXPECT_EQ(GetManaImage(6), GetImageById(8));
    // Each phase has an up and a down picture from id 223 on, so phase 6 pressed down is 223 + 2 *
    // 6 + 1 = 236.
    EXPECT_EQ(GetPhaseSkyImage(6, 1), GetImageById(236));
    EXPECT_EQ(GetSpellDropSquareImage(5), GetImageById(222));
    // The spell-drop pictures are numbered 1 to 5, and a number just outside either end answers
    // null.
    EXPECT_EQ(GetSpellDropMinionImage(0), nullptr);
    EXPECT_EQ(GetSpellDropMinionImage(6), nullptr);
    EXPECT_EQ(GetFortressMaskImage(4), GetImageById(87));
    EXPECT_EQ(GetFortressMaskImage(5), nullptr);
}

TEST_F(AssetsTest, CallerSlotsBypassTheNameCache) {
    WritePicture("cards\\big_cards\\7.bm_");
    CDIB* slot = nullptr;
    CDIB* loaded = LoadInterfaceImage("cards\\big_cards\\7.bm_", slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(slot, loaded);
    EXPECT_NE(loaded, GetInterfaceImage("cards\\big_cards\\7.bm_"));
    // The slot is already filled, so the name is not looked at: picture 8 has no file and the call
    // still returns picture 7.
    EXPECT_EQ(LoadInterfaceImage("cards\\big_cards\\8.bm_", slot), loaded);
    CDIB* none = nullptr;
    EXPECT_EQ(LoadImageOfKindInto("nothing.bmp", 1, none), nullptr);
}

TEST_F(AssetsTest, SoundCues) {
    for (int id = 1; id < kSoundCueCount; ++id) WriteCue(id);
    // The cue files exist already, so the null comes from the missing device.
    EXPECT_EQ(GetSound(5, 0), nullptr); // no device yet
    EXPECT_EQ(LoadLobbySounds(nullptr), 0);
    EXPECT_NE(PeekSoundSlot(7), nullptr);
    EXPECT_EQ(PeekSoundSlot(8), nullptr);
    EXPECT_EQ(LoadGameSounds(nullptr), 0);
    EXPECT_NE(PeekSoundSlot(19), nullptr);
    // The lobby run stops at cue 7 and the game run at 19. Later cues load on first request, as 33
    // does below.
    EXPECT_EQ(PeekSoundSlot(20), nullptr);
    {
        qvtest::LogCapture log;
        // Id 0 is refused silently, while an id past the end of the table also leaves a log line.
        EXPECT_EQ(GetSound(0, 0), nullptr);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(GetSound(41, 0), nullptr);
        EXPECT_TRUE(log.Has("GetSound(41): out of range!"));
    }
    EXPECT_NE(GetSound(33, 0), nullptr);
    // Plays only with the option on; "Always" plays regardless.
    EXPECT_FALSE(PlaySoundById(1, 0, 0));
    EXPECT_TRUE(PlaySoundAlways(1, 0, 0));
    EXPECT_TRUE(StopSoundById(1));
    SRegistry(nullptr, "Options", 1).WriteString("Sound", "on");
    // Terrain 0 has no cue of its own, so only the general select cue 9 sounds. Terrain 2 below
    // plays cue 9 and its own cue 14.
    PlaySquareSelectSound(0);
    EXPECT_EQ(Starts(9), 1);
    for (int id = 10; id <= 14; ++id) EXPECT_EQ(Starts(id), 0) << id;
    PlaySquareSelectSound(2);
    EXPECT_EQ(Starts(9), 2);
    EXPECT_EQ(Starts(14), 1);
    // Indexed by terrain, where 0 means no extra cue. Terrains 3 and 6 share cue 11.
    const int mapped[8] = {0, 10, 14, 11, 0, 13, 11, 12};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(SquareSelectSoundId(t), mapped[t]) << t;

    ReleaseSounds();
    EXPECT_EQ(PeekSoundSlot(9), nullptr);
    EXPECT_EQ(GetSound(9, 0), nullptr); // the device went with them
}

TEST_F(AssetsTest, MissingCuesCountAndTheCardSoundsAreReleased) {
    WriteCue(1);
    // A static can be used in the lambda without a capture, and only a captureless lambda converts
    // to the plain function pointer the hook takes. The reset keeps repeated runs in one process
    // correct.
    static int released = 0;
    released = 0;
    SetCardSoundReleaser([] { ++released; });
    // The lobby run covers cues 1 to 7 and only cue 1 has a file, so six fail.
    EXPECT_EQ(LoadLobbySounds(nullptr), 6);
    ReleaseSounds();
    EXPECT_EQ(released, 1);
    // Unhooked before TearDown, which calls ReleaseSounds again and would otherwise run the lambda
    // once more.
    SetCardSoundReleaser(nullptr);
}

TEST_F(AssetsTest, CardSoundLoadsOnceAndAgainAfterUnload) {
    ASSERT_TRUE(InitSound(nullptr));
    CardDataEntry entry;
    entry.record.number = 7001;
    const auto file = Dir(kDirSounds) / CardSoundFileName(7001);
    Write(kDirSounds, CardSoundFileName(7001), Wave(30));
    CDirectXSound* first = entry.Sound(7001);
    ASSERT_NE(first, nullptr);
    // Loaded once: the file is not read again while the entry holds it.
    std::filesystem::remove(file);
    EXPECT_EQ(entry.Sound(7001), first);
    EXPECT_FALSE(entry.PlaySound(7001)) << "sounds are off";
    SRegistry(nullptr, "Options", 1).WriteString("Sound", "on");
    EXPECT_TRUE(entry.PlaySound(7001));
    // Unloaded: the next use reads the file again, which is gone now; the
    // failed try sticks even once the file is back.
    entry.UnloadSound();
    EXPECT_EQ(entry.Sound(7001), nullptr);
    Write(kDirSounds, CardSoundFileName(7001), Wave(30));
    EXPECT_EQ(entry.Sound(7001), nullptr);
    entry.UnloadSound();
    EXPECT_EQ(entry.Sound(7001), nullptr) << "an entry without sound is not reset";
    // Clearing the card media lifts the remembered failure, which UnloadSound could not, and the
    // file written back above is now read.
    ClearCardMedia();
    EXPECT_NE(entry.Sound(7001), nullptr);
    entry.UnloadSound();
    ClearCardMedia();
}

} // namespace
