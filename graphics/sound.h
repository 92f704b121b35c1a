#pragma once
// Sounds: whole WAV files, each loaded into one static buffer and played by
// our own mixer on an SDL audio device. KZ::CSoundManager is the name-keyed
// cache of sounds and owns the device; CDirectXSound plays and stops one.
//
// The mixer stands in for the sound kit that the rest of the program was
// shaped around: a device manager, a sound of one buffer, play flags
// (1 = looping), buffer status bits (1 playing, 4 looping) and results
// (0 success, negative failure, E_FAIL for a file that is not WAV).
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/media_cache.h"

namespace sndkit {

inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t E_NODEVICE = static_cast<std::int32_t>(0x88780078);
inline constexpr std::uint32_t kStatusPlaying = 1;
inline constexpr std::uint32_t kStatusLooping = 4;
inline constexpr std::uint32_t kPlayLooping = 1;

struct SVoice;
class CMixer;

// One sound of one static buffer.
class CSound {
public:
    ~CSound();
    // Negative when filling the buffer from the file failed.
    std::int32_t FillResult() const { return m_fill; }
    // How many buffers (here: 0 or 1) have any of the status bits.
    int CountBuffersWithStatus(std::uint32_t bits) const;
    std::int32_t Play(std::uint32_t priority, std::uint32_t flags, std::int32_t volume,
                      std::int32_t frequency, std::int32_t pan);
    // Stops and rewinds.
    std::int32_t Stop();
    // Frames played since the last start, and frames in the buffer (tests).
    std::size_t Position() const;
    std::size_t Frames() const;
    int Starts() const;

private:
    friend class CSoundDeviceManager;
    CSound(std::shared_ptr<CMixer> mixer, std::shared_ptr<SVoice> voice, std::int32_t fill);
    std::shared_ptr<CMixer> m_mixer;
    std::shared_ptr<SVoice> m_voice;
    std::int32_t m_fill;
};

// The device and the factory of sounds.
class CSoundDeviceManager {
public:
    CSoundDeviceManager();
    ~CSoundDeviceManager();
    // Releases any device, opens the default one and sets the cooperative
    // level (1..4); 0 on success.
    std::int32_t Initialize(void* window, int level);
    bool HasDevice() const { return m_mixer != nullptr; }
    // Why the last Initialize found no device (empty after a success).
    const std::string& LastError() const { return m_error; }
    // E_FAIL for a file SDL cannot read as WAV.
    std::int32_t Create(std::unique_ptr<CSound>& out, const std::string& path, std::uint32_t flags,
                        int algorithm3d, int buffers);

private:
    void Release();
    std::shared_ptr<CMixer> m_mixer;
    bool m_sdlAudio = false;
    std::string m_error;
};

} // namespace sndkit

class CDirectXSound {
public:
    CDirectXSound();
    virtual ~CDirectXSound();
    void SetSound(std::unique_ptr<sndkit::CSound> sound);
    sndkit::CSound* Sound() const { return m_sound.get(); }
    bool Play(std::uint32_t flags = 0, std::int32_t pan = 0);
    // Only when the option Sound reads "on".
    bool PlayIfEnabled(std::uint32_t flags = 0, std::int32_t pan = 0);
    bool Stop();

private:
    std::unique_ptr<sndkit::CSound> m_sound;
};

namespace KZ {

class CSoundManager : public TDTUManager<int, CDirectXSound, unsigned long> {
public:
    CSoundManager();
    ~CSoundManager() override;
    bool CreateDevice(void* window, int level = 1);
    bool HasDevice() const;
    bool Load(const std::string& name, int reportMode, unsigned long flags,
              CDirectXSound* sound) override;
    // Every sound, then the device.
    void Clear() override;
    // Plays a WAV file (not cached) on this device and waits for its end.
    bool PlayFileToEnd(const std::string& path);

private:
    std::unique_ptr<sndkit::CSoundDeviceManager> m_device;
    // Whether the player was told that the device could not be had.
    bool m_toldNoDevice = false;
};

CSoundManager& SoundCache();

} // namespace KZ

bool InitSound(void* window);
void ReleaseSound();
bool HasSoundDevice();
CDirectXSound* GetSoundByName(const std::string& name, int reportMode, unsigned long flags = 0);
CDirectXSound* GetSoundByNameInto(const std::string& name, int reportMode, unsigned long flags,
                                  std::unique_ptr<CDirectXSound>& slot);

// Plays a WAV file to its end on a device of its own; false when it cannot.
bool PlayWaveFile(const std::string& path);
