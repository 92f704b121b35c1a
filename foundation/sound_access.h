#pragma once
// The process-wide sound manager as the game screen and the shell reach it:
// a device, and a cache of sounds by file name. The sound engine plugs in
// through ISoundService; until it does, a silent service answers, so every
// caller works (without sound) on a machine or build that has none.
#include <cstdint>
#include <memory>
#include <string>

namespace KZ {

// One loaded sound.
class ISound {
public:
    virtual ~ISound();
    virtual bool Play(std::uint32_t flags) = 0;
    virtual bool Stop() = 0;
};

// The device and the factory of sounds.
class ISoundService {
public:
    virtual ~ISoundService();
    // Creates the device on first use and sets its cooperative level for
    // the window (a QWidget*, or none); reports its own failures.
    virtual bool CreateDevice(void* window, int level) = 0;
    virtual bool HasDevice() const = 0;
    virtual void ReleaseDevice() = 0;
    // A new sound from a file, or none.
    virtual std::unique_ptr<ISound> MakeSound(const std::string& fileName, std::uint32_t param,
                                              std::uint32_t arg) = 0;
};

// Installs the service (none puts the silent one back); empties the cache.
void SetSoundService(std::unique_ptr<ISoundService> service);
ISoundService& GetSoundService();

} // namespace KZ

bool CreateSoundDevice(void* window);
bool HasSoundDevice();
// Destroys every cached sound and the device.
void ReleaseSounds();
// The cached sound of the file, made and cached on first request; none when
// it cannot be made (nothing is cached, so the next request tries again).
KZ::ISound* FindOrLoadSound(const std::string& fileName, std::uint32_t param, std::uint32_t arg);
// Fills an empty slot with a new sound that is not cached; the slot owns it.
KZ::ISound* LoadSoundInto(const std::string& fileName, std::uint32_t param, std::uint32_t arg,
                          std::unique_ptr<KZ::ISound>& slot);
