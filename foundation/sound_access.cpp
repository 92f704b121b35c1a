/*
 * Gives the process one sound service and one cache of sounds by file name, both held in a
 * function-local static. The free functions pass device calls on to the service and keep the
 * sounds it makes either in the cache or in a slot the caller owns. The service pointer is never
 * null, because a silent service takes the place of a missing one.
 */
#include "foundation/sound_access.h"

#include <map>

namespace KZ {

ISound::~ISound() = default;
ISoundService::~ISoundService() = default;

namespace {

class CSilentSound : public ISound {
public:
    bool Play(std::uint32_t) override { return true; }
    bool Stop() override { return true; }
};

class CSilentSoundService : public ISoundService {
public:
    bool CreateDevice(void*, int) override { return m_device = true; }
    bool HasDevice() const override { return m_device; }
    void ReleaseDevice() override { m_device = false; }
    std::unique_ptr<ISound> MakeSound(const std::string&, std::uint32_t, std::uint32_t) override {
        return std::make_unique<CSilentSound>();
    }

private:
    bool m_device = false;
};

// The service is declared first, so at exit the cache is destroyed before the service that made
// its sounds.
struct SSoundManager {
    std::unique_ptr<ISoundService> service = std::make_unique<CSilentSoundService>();
    std::map<std::string, std::unique_ptr<ISound>> cache;
};

SSoundManager& Manager() {
    static SSoundManager manager;
    return manager;
}

} // namespace

void SetSoundService(std::unique_ptr<ISoundService> service) {
    SSoundManager& m = Manager();
    // The old sounds go while their service still exists. Pointers handed out earlier by
    // FindOrLoadSound dangle from here on.
    m.cache.clear();
    m.service = service ? std::move(service) : std::make_unique<CSilentSoundService>();
}

ISoundService& GetSoundService() {
    return *Manager().service;
}

} // namespace KZ

bool CreateSoundDevice(void* window) {
    return KZ::GetSoundService().CreateDevice(window, 1);
}

bool HasSoundDevice() {
    return KZ::GetSoundService().HasDevice();
}

void ReleaseSounds() {
    KZ::SSoundManager& m = KZ::Manager();
    m.cache.clear();
    m.service->ReleaseDevice();
}

KZ::ISound* FindOrLoadSound(const std::string& fileName, std::uint32_t param, std::uint32_t arg) {
    auto& cache = KZ::Manager().cache;
    auto it = cache.find(fileName);
    // A hit ignores param and arg: the sound keeps the values of the request that first made it.
    if (it != cache.end() && it->second) return it->second.get();
    std::unique_ptr<KZ::ISound> sound = KZ::GetSoundService().MakeSound(fileName, param, arg);
    if (!sound) return nullptr;
    KZ::ISound* result = sound.get();
    cache[fileName] = std::move(sound);
    return result;
}

KZ::ISound* LoadSoundInto(const std::string& fileName, std::uint32_t param, std::uint32_t arg,
                          std::unique_ptr<KZ::ISound>& slot) {
    // A filled slot keeps its sound even when fileName differs; empty it first to load another.
    if (!slot) slot = KZ::GetSoundService().MakeSound(fileName, param, arg);
    return slot.get();
}
