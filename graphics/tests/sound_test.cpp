/*
 * Checks how sounds are found by name, played, looped and stopped, and what the player is told
 * when a file or the audio device fails. The SoundTest fixture writes two generated waves into the
 * sound folder and then opens the program's device, so its tests start with a lookup by name and
 * judge the result by counting buffers in a given status. Failures are read back from the recorded
 * message boxes. The last test builds its own sound manager on the plain media fixture, because
 * the driver name has to be in the environment before a device is created.
 */
#include "graphics/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "graphics/tests/media_env.h"
#include "testsupport/env_scope.h"

namespace {

// A 16-bit mono WAV file of `ms` milliseconds of a square wave.
std::vector<std::uint8_t> Wave(int ms) {
    // The division truncates, so 50 ms gives 22050 * 50 / 1000 = 1102 samples, and 0 ms gives a
    // header with no data behind it.
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate * ms / 1000;
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and length, so it is the 44 header bytes less 8, plus
    // two bytes a sample: 36 + 2204 = 2240 for 1102 samples.
    put32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk is 16 bytes: PCM, one channel, samples a second, bytes a second, bytes a
    // sample frame and bits a sample. The order and widths are fixed by the format, so these calls
    // cannot be rearranged.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(samples * 2);
    // The level flips every 50 samples, starting with the low half. The cast stores -8000 as its
    // two's complement word 0xE0C0, which put16 writes low byte first.
    for (std::uint32_t i = 0; i < samples; ++i)
        put16((i / 50) % 2 ? 8000 : static_cast<std::uint16_t>(-8000));
    return out;
}

// The three-second wave is long enough to be still playing while a test looks at it, and the 50 ms
// one ends within a test. The files are written before the device is opened, and a device that
// cannot be opened ends the test in SetUp.
class SoundTest : public fx::MediaTest {
protected:
    void SetUp() override {
        fx::MediaTest::SetUp();
        Write(kDirSounds, "long.wav", Wave(3000));
        Write(kDirSounds, "blip.wav", Wave(50));
        ASSERT_TRUE(InitSound(nullptr));
        EXPECT_TRUE(HasSoundDevice());
    }
    // As a member this is built before SetUp runs. TheOptionDecides counts on starting without a
    // stored Sound value.
    qvtest::FreshSettings settings;
};

// Both pointers are used unchecked, so a test has to assert that the lookup succeeded before it
// asks.
bool Playing(CDirectXSound* s) {
    return s->Sound()->CountBuffersWithStatus(sndkit::kStatusPlaying) > 0;
}
bool Looping(CDirectXSound* s) {
    return s->Sound()->CountBuffersWithStatus(sndkit::kStatusLooping) > 0;
}

TEST_F(SoundTest, TheOptionDecides) {
    CDirectXSound* sound = GetSoundByName("long.wav", 3);
    ASSERT_NE(sound, nullptr);
    // Asking again with the same name returns the same object, not a second copy.
    EXPECT_EQ(GetSoundByName("long.wav", 3), sound);
    struct Case {
        const char* value; // null: no value
        bool plays;
    } cases[] = {{nullptr, false}, {"off", false}, {"once", false}, {"ON", false}, {"on", true}};
    // The order matters: a value once written stays for the following cases, so the case without a
    // value has to be first. Only the exact lower-case "on" plays; "ON" does not.
    for (const Case& c : cases) {
        if (c.value) SRegistry(nullptr, "Options", 1).WriteString("Sound", c.value);
        EXPECT_EQ(sound->PlayIfEnabled(), c.plays) << (c.value ? c.value : "absent");
        EXPECT_EQ(Playing(sound), c.plays) << (c.value ? c.value : "absent");
        // Silences the sound so that the next case does not find it still playing from this one.
        sound->Stop();
    }
}

TEST_F(SoundTest, PlayingRestartsLoopingGoesOn) {
    CDirectXSound* sound = GetSoundByName("long.wav", 3, 0x8000);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->Play());
    EXPECT_TRUE(Playing(sound));
    EXPECT_EQ(sound->Sound()->Starts(), 1);
    // Wait until the mixer has played some of it, then play again: it
    // starts from the beginning.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The position has to be well past the start, or the drop after the restart could not be told
    // from normal progress. The two-second limit keeps the test from hanging if the mixer does not
    // advance.
    while (sound->Sound()->Position() < 4000 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::size_t before = sound->Sound()->Position();
    ASSERT_TRUE(sound->Play());
    EXPECT_EQ(sound->Sound()->Starts(), 2);
    EXPECT_LT(sound->Sound()->Position(), before);

    EXPECT_TRUE(sound->Stop());
    EXPECT_FALSE(Playing(sound));
    ASSERT_TRUE(sound->Play(sndkit::kPlayLooping));
    EXPECT_TRUE(Looping(sound));
    // Play on a looping sound is refused and leaves the loop running. The count stays at 3: two
    // plain starts and the looping one.
    EXPECT_FALSE(sound->Play());
    EXPECT_EQ(sound->Sound()->Starts(), 3);
    EXPECT_TRUE(Looping(sound));

    // A short sound ends by itself.
    CDirectXSound* blip = GetSoundByName("blip.wav", 3);
    ASSERT_TRUE(blip && blip->Play());
    // Three seconds is only the upper limit for a 50 ms sound; the loop leaves as soon as no
    // buffer is playing.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Playing(blip) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Playing(blip));

    // An object that was never given a sound answers false to both calls.
    CDirectXSound none;
    EXPECT_FALSE(none.Play());
    EXPECT_FALSE(none.Stop());
}

TEST_F(SoundTest, ReleaseAndInitAgain) {
    ASSERT_NE(GetSoundByName("blip.wav", 3), nullptr);
    ReleaseSound();
    EXPECT_FALSE(HasSoundDevice());
    EXPECT_EQ(GetSoundByName("blip.wav", 3), nullptr);
    EXPECT_EQ(GetSoundByName("absent.wav", 3), nullptr);
    // The caller owns what lands in the slot, and it is a different object from the one the lookup
    // by name hands out, as the last check shows.
    std::unique_ptr<CDirectXSound> slot;
    EXPECT_EQ(GetSoundByNameInto("blip.wav", 3, 0, slot), nullptr);
    // Without a device nothing is looked for, so nothing is reported.
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    ASSERT_TRUE(InitSound(nullptr));
    EXPECT_NE(GetSoundByName("blip.wav", 3), nullptr);
    EXPECT_NE(GetSoundByNameInto("blip.wav", 3, 0, slot), nullptr);
    EXPECT_NE(slot.get(), GetSoundByName("blip.wav", 3));
}

TEST_F(SoundTest, FilesThatAreNotSounds) {
    Write(kDirSounds, "fake.wav", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // A failed load is not remembered: the second lookup tries again and reports again, hence two
    // equal boxes below.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GetSoundByName("fake.wav", 1), nullptr);
    const std::string path = (Dir(kDirSounds) / "fake.wav").string();
    EXPECT_EQ(Boxes(), (std::vector<std::string>(2, "DSFileIsntWave " + path + "!")));
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(GetSoundByName("absent.wav", 3), nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"CantFindSound absent.wav!"}));
    qvplatform::ClearShownBoxes();
    // With 1 in place of 3 a missing file is passed over silently, while the file with wrong
    // contents above was reported even with 1.
    EXPECT_EQ(GetSoundByName("absent.wav", 1), nullptr);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // A wave with no samples: the buffer cannot be filled.
    Write(kDirSounds, "empty.wav", Wave(0));
    EXPECT_EQ(GetSoundByName("empty.wav", 1), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(Boxes()[0].rfind("CantLoadSound ", 0), 0u) << Boxes()[0];
}

TEST_F(SoundTest, WaveFilesPlayToTheirEnd) {
    const std::string blip = (Dir(kDirSounds) / "blip.wav").string();
    EXPECT_TRUE(PlayWaveFile(blip));
    EXPECT_FALSE(PlayWaveFile((Dir(kDirSounds) / "absent.wav").string()));
    // Without the program's device, on a device of its own.
    ReleaseSound();
    EXPECT_TRUE(PlayWaveFile(blip));
    // The device opened for that one file does not become the program's device.
    EXPECT_FALSE(HasSoundDevice());
}

// No sound device (a driver that is not there): the player hears of it once
// a run, in one box and one log line, however often the device is set up
// again (each lobby does), and play goes on without sound.
using NoSoundDevice = fx::MediaTest;

TEST_F(NoSoundDevice, IsSaidOnceAndPlayGoesOnSilently) {
    Write(kDirSounds, "blip.wav", Wave(50));
    qvtest::EnvScope env;
    // This must come before CreateDevice, since SDL picks its driver from the environment when
    // audio is opened.
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    qvtest::LogCapture log(7);
    KZ::CSoundManager sounds;
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(sounds.CreateDevice(nullptr));
        EXPECT_FALSE(sounds.HasDevice());
        // The failed lookup adds no box of its own; the single box expected after the loop covers
        // all three rounds.
        EXPECT_EQ(sounds.Get("blip.wav", 3, 0), nullptr);
        sounds.Clear();
    }
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"DSCantCreate (CSM::CC)"}));
    const std::string text = log.Text();
    std::size_t lines = 0;
    // Each search resumes one character after the last hit, so the loop counts every occurrence
    // and ends at npos.
    for (std::size_t at = text.find("DSCantCreate"); at != std::string::npos;
         at = text.find("DSCantCreate", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
    // The reason goes into the log with it, once.
    EXPECT_EQ(text.find("Sound: no audio"), text.rfind("Sound: no audio")) << text;
    // The equality above also holds when the text is missing, with npos on both sides, so its
    // presence needs a check of its own.
    EXPECT_NE(text.find("Sound: no audio"), std::string::npos) << text;
}

} // namespace
