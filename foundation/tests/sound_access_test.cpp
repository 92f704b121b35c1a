/*
 * Checks the sound cache and the life of the sound device against a fake service that counts what
 * it makes and what is still alive. FindOrLoadSound keeps its sounds in a shared cache, while
 * LoadSoundInto puts one in a slot owned by the caller. ReleaseSounds empties the cache and gives
 * up the device. The last test installs no service and uses the silent sounds that stand in for
 * one.
 */
#include "foundation/sound_access.h"

#include <gtest/gtest.h>

namespace {

class CountingSound : public KZ::ISound {
public:
    // The counter belongs to the fixture and is also written by the destructor, so it must outlive
    // every sound.
    explicit CountingSound(int* alive) : m_alive(alive) { ++*m_alive; }
    ~CountingSound() override { --*m_alive; }
    bool Play(std::uint32_t) override { return true; }
    bool Stop() override { return true; }

private:
    int* m_alive;
};

// A service whose sounds fail for names starting with "missing".
class FakeService : public KZ::ISoundService {
public:
    FakeService(int* made, int* alive) : m_made(made), m_alive(alive) {}
    // Succeeds for level 1 alone, so a true result from CreateSoundDevice also shows which level
    // it asked for.
    bool CreateDevice(void*, int level) override { return m_device = (level == 1); }
    bool HasDevice() const override { return m_device; }
    void ReleaseDevice() override { m_device = false; }
    std::unique_ptr<KZ::ISound> MakeSound(const std::string& name, std::uint32_t,
                                          std::uint32_t) override {
        // Counted before the name is looked at, so failed attempts count too.
        ++*m_made;
        if (name.rfind("missing", 0) == 0) return nullptr;
        return std::make_unique<CountingSound>(m_alive);
    }

private:
    bool m_device = false;
    int* m_made;
    int* m_alive;
};

class SoundAccessTest : public ::testing::Test {
protected:
    void SetUp() override { KZ::SetSoundService(std::make_unique<FakeService>(&made, &alive)); }
    void TearDown() override { KZ::SetSoundService(nullptr); }
    int made = 0;
    int alive = 0;
};

TEST_F(SoundAccessTest, CacheMakesEachSoundOnceAndRetriesFailures) {
    KZ::ISound* a = FindOrLoadSound("sounds/click.wav", 0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FindOrLoadSound("sounds/click.wav", 0, 1), a);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(FindOrLoadSound("missing.wav", 0, 1), nullptr);
    EXPECT_EQ(FindOrLoadSound("missing.wav", 0, 1), nullptr);
    // One call for the click and two for the missing file: a failure is not remembered, so each
    // request tries again.
    EXPECT_EQ(made, 3);

    std::unique_ptr<KZ::ISound> slot;
    KZ::ISound* own = LoadSoundInto("sounds/click.wav", 0, 1, slot);
    EXPECT_NE(own, a);
    // A filled slot is returned as it is, whatever name is asked for. That is why made stands at 4
    // and not 5.
    EXPECT_EQ(LoadSoundInto("other.wav", 0, 1, slot), own);
    EXPECT_EQ(made, 4);
    slot.reset();
    // The slot's sound is gone and the cached click remains.
    EXPECT_EQ(alive, 1);
}

TEST_F(SoundAccessTest, DeviceLifeAndRelease) {
    EXPECT_FALSE(HasSoundDevice());
    EXPECT_TRUE(CreateSoundDevice(nullptr));
    EXPECT_TRUE(HasSoundDevice());
    FindOrLoadSound("a.wav", 0, 1);
    FindOrLoadSound("b.wav", 0, 1);
    EXPECT_EQ(alive, 2);
    ReleaseSounds();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(HasSoundDevice());
    EXPECT_TRUE(CreateSoundDevice(nullptr));
}

TEST(SilentSoundTest, WorksWithoutAnEngine) {
    EXPECT_TRUE(CreateSoundDevice(nullptr));
    KZ::ISound* s = FindOrLoadSound("fanfare.wav", 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Play(0));
    ReleaseSounds();
    // ReleaseSounds drops the device in the silent case as well.
    EXPECT_FALSE(HasSoundDevice());
}

} // namespace
