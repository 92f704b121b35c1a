/*
 * Loads WAV files whole, converts them to the mixer's format and plays them through one SDL
 * device. The device manager opens the device and creates sounds; a sound registers its voice with
 * the mixer, and SDL's audio thread adds up the playing voices in the callback. Voice state and
 * the voice list are shared with that thread, so they are changed under the device lock. The
 * cached sound manager sits on top, reports failures and serves the free functions at the end. A
 * device must be initialised before sounds can be loaded.
 */
#include "graphics/sound.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"

namespace sndkit {

// One buffer's samples (16-bit stereo at the device's rate) and state. The
// state is shared with the audio thread and touched only under the
// device's lock.
struct SVoice {
    // Interleaved left and right, so frame f lies at 2 * f and 2 * f + 1. Filled before the voice
    // joins the mixer and left alone afterwards, which is why it is read without the lock.
    std::vector<std::int16_t> samples;
    // The next frame to mix; it stays below the frame count because Mix wraps it to 0 at the end.
    std::size_t frame = 0;
    bool playing = false;
    bool looping = false;
    int starts = 0;
    float gain[2] = {1.0f, 1.0f};
};

// The open device and the voices it mixes.
class CMixer {
public:
    static std::shared_ptr<CMixer> Open() {
        auto mixer = std::shared_ptr<CMixer>(new CMixer);
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &CMixer::Callback;
        // SDL keeps this plain pointer, so the device has to be closed before the mixer is freed;
        // the destructor sees to that.
        want.userdata = mixer.get();
        // No format changes are allowed (the last 0), so SDL converts for the hardware itself and
        // the callback gets 16-bit stereo at 44100 Hz.
        mixer->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &mixer->m_spec, 0);
        // The caller tells why, once.
        if (mixer->m_device == 0) return nullptr;
        // SDL opens a device paused; the callback starts running from here.
        SDL_PauseAudioDevice(mixer->m_device, 0);
        return mixer;
    }
    ~CMixer() { Close(); }
    // Sounds may outlive their device manager; once it closes the device,
    // they play nothing and never touch a device that reuses the id.
    void Close() {
        if (m_device) SDL_CloseAudioDevice(m_device);
        // A zero id makes a second Close do nothing, which matters because Release closes the
        // mixer and the destructor closes it again.
        m_device = 0;
    }
    const SDL_AudioSpec& Spec() const { return m_spec; }

    // Runs f with the audio thread held off.
    template <class F> auto Locked(F&& f) {
        // Without a device there is no audio thread to hold off.
        SDL_LockAudioDevice(m_device);
        struct Unlock {
            SDL_AudioDeviceID d;
            ~Unlock() { SDL_UnlockAudioDevice(d); }
        } unlock{m_device};
        // The result is made before the guard's destructor unlocks, so values read from a voice
        // are consistent. The guard also unlocks if f throws.
        return f();
    }
    // The list may move in memory as it grows, so the audio thread must not be walking it
    // meanwhile.
    void Add(const std::shared_ptr<SVoice>& v) {
        Locked([&] { m_voices.push_back(v); });
    }
    void Remove(const std::shared_ptr<SVoice>& v) {
        Locked([&] { std::erase(m_voices, v); });
    }

private:
    CMixer() = default;
    // SDL passes a length in bytes; a frame is two 16-bit samples, so 4096 bytes are 1024 frames.
    static void Callback(void* data, Uint8* stream, int length) {
        static_cast<CMixer*>(data)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                        static_cast<std::size_t>(length) / 4);
    }
    // Runs on the audio thread with the device lock already held by SDL, so it takes no lock
    // itself. The sums start at zero, which gives silence when nothing plays.
    void Mix(std::int16_t* out, std::size_t frames) {
        std::vector<std::int32_t> sum(frames * 2, 0);
        for (const auto& v : m_voices) {
            const std::size_t total = v->samples.size() / 2;
            // Playing is tested at each frame because a voice that is not looping ends inside the
            // block; the rest of the block then gets nothing from it. A voice without frames is
            // skipped, as it has no sample to read.
            for (std::size_t f = 0; f < frames && v->playing && total > 0; ++f) {
                sum[2 * f] += static_cast<std::int32_t>(v->samples[2 * v->frame] * v->gain[0]);
                sum[2 * f + 1] +=
                    static_cast<std::int32_t>(v->samples[2 * v->frame + 1] * v->gain[1]);
                // A looping voice goes on with frame 0 in the same block, so there is no gap. One
                // that is not looping stops already rewound, ready for the next Play.
                if (++v->frame == total) {
                    v->frame = 0;
                    if (!v->looping) v->playing = false;
                }
            }
        }
        // The sums are 32 bits wide and limited only here, so loud voices clip instead of wrapping
        // round: 30000 + 10000 gives 32767.
        for (std::size_t i = 0; i < frames * 2; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
    std::vector<std::shared_ptr<SVoice>> m_voices;
};

// The sound holds a share of the mixer, so the destructor can still take its voice out after the
// device manager has let go of it.
CSound::CSound(std::shared_ptr<CMixer> mixer, std::shared_ptr<SVoice> voice, std::int32_t fill)
    : m_mixer(std::move(mixer)), m_voice(std::move(voice)), m_fill(fill) {
    m_mixer->Add(m_voice);
}

CSound::~CSound() {
    m_mixer->Remove(m_voice);
}

// There is one buffer, so the count is 0 or 1. Looping is reported only while the voice plays,
// even if its looping flag is still set.
int CSound::CountBuffersWithStatus(std::uint32_t bits) const {
    return m_mixer->Locked([&] {
        std::uint32_t status = 0;
        if (m_voice->playing) status |= kStatusPlaying | (m_voice->looping ? kStatusLooping : 0);
        return (status & bits) ? 1 : 0;
    });
}

// Starts or continues the voice from its current frame; it does not rewind, so a caller who wants
// the beginning calls Stop first. Positive volumes count as 0, since the kit only attenuates:
// -2000 gives a gain of 0.1. The priority and frequency are not used.
std::int32_t CSound::Play(std::uint32_t priority, std::uint32_t flags, std::int32_t volume,
                          std::int32_t frequency, std::int32_t pan) {
    if (m_voice->samples.empty()) return E_FAIL;
    // Volume and pan in hundredths of a decibel of attenuation, as the kit
    // takes them; the frequency is left as recorded.
    const float level = std::pow(10.0f, std::min(0, volume) / 2000.0f);
    // Pan turns down the opposite side only: 2000 leaves the right at full level and the left at
    // 0.1. It is limited to 10000 either way.
    const float left = pan > 0 ? std::pow(10.0f, -std::min(pan, 10000) / 2000.0f) : 1.0f;
    const float right = pan < 0 ? std::pow(10.0f, std::max(pan, -10000) / 2000.0f) : 1.0f;
    // The gains and flags change together under the lock, so a block is never mixed with half of
    // the new settings.
    m_mixer->Locked([&] {
        m_voice->gain[0] = level * left;
        m_voice->gain[1] = level * right;
        m_voice->looping = (flags & kPlayLooping) != 0;
        m_voice->playing = true;
        ++m_voice->starts;
    });
    return S_OK;
}

// Rewinds as well as stopping, so the next Play begins at the first frame.
std::int32_t CSound::Stop() {
    m_mixer->Locked([&] {
        m_voice->playing = false;
        m_voice->frame = 0;
    });
    return S_OK;
}

std::size_t CSound::Position() const {
    return m_mixer->Locked([&] { return m_voice->frame; });
}

std::size_t CSound::Frames() const {
    return m_voice->samples.size() / 2;
}

int CSound::Starts() const {
    return m_mixer->Locked([&] { return m_voice->starts; });
}

CSoundDeviceManager::CSoundDeviceManager() = default;

CSoundDeviceManager::~CSoundDeviceManager() {
    Release();
}

// Closes the device explicitly, because sounds may still share the mixer and would keep it open.
// This comes before SDL's audio part is shut down. The flag pairs the shutdown with a successful
// start, so calling this twice is harmless.
void CSoundDeviceManager::Release() {
    if (m_mixer) m_mixer->Close();
    m_mixer.reset();
    if (m_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudio = false;
}

// Starts afresh each time: sounds made earlier stay with the closed mixer and are silent until
// they are created again. The level is checked last, so a bad one fails with the device left open;
// CreateDevice uses that to choose its message.
std::int32_t CSoundDeviceManager::Initialize(void* window, int level) {
    Release();
    m_error.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = std::string("no audio: ") + SDL_GetError();
        return E_NODEVICE;
    }
    // Set before the device is opened, so that Release still shuts the audio part down when the
    // opening fails.
    m_sdlAudio = true;
    m_mixer = CMixer::Open();
    if (!m_mixer) {
        m_error = std::string("can't open the audio device: ") + SDL_GetError();
        return E_NODEVICE;
    }
    // The cooperative levels of the kit: normal, priority, exclusive,
    // write-primary. All share the one mixer here.
    if (level < 1 || level > 4) return E_INVALIDARG;
    return S_OK;
}

// Two results need checking: the return value covers the file and its format, while a sound whose
// data could not be converted or came out empty is still created and carries the failure in its
// fill result. On the other failures the output is left empty.
std::int32_t CSoundDeviceManager::Create(std::unique_ptr<CSound>& out, const std::string& path,
                                         std::uint32_t flags, int algorithm3d, int buffers) {
    out.reset();
    if (!m_mixer) return E_NODEVICE;
    if (buffers != 1) return E_INVALIDARG;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        Log(2) << "Not a WAV file: " << path << ": " << SDL_GetError() << std::endl;
        return E_FAIL;
    }
    const SDL_AudioSpec& device = m_mixer->Spec();
    SDL_AudioCVT cvt;
    // A negative answer means SDL knows no conversion between the formats; 0 means none is needed,
    // and the code below works for that too.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2,
                          device.freq) < 0) {
        SDL_FreeWAV(data);
        return E_INVALIDARG;
    }
    // Whole files up to 64 MB once converted; nothing is streamed.
    constexpr std::uint64_t kMaxBytes = 64u << 20;
    // Multiplied in 64 bits so that a large length cannot wrap. A 20 MB file with a multiplier of
    // 4 counts as 80 MB and is refused.
    if (std::uint64_t(length) * std::max(1, cvt.len_mult) > kMaxBytes) {
        SDL_FreeWAV(data);
        return E_INVALIDARG;
    }
    auto voice = std::make_shared<SVoice>();
    std::int32_t fill = S_OK;
    if (length == 0) {
        fill = E_FAIL;
    } else {
        // SDL converts in place, so the buffer needs room for the largest intermediate size, not
        // just for the input.
        std::vector<Uint8> work(std::size_t(length) * std::max(1, cvt.len_mult));
        std::copy(data, data + length, work.begin());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            fill = E_FAIL;
        } else {
            // Only whole 4-byte frames are kept, so the left and right samples stay paired.
            const std::size_t frames = static_cast<std::size_t>(cvt.len_cvt) / 4;
            voice->samples.resize(frames * 2);
            std::copy_n(work.data(), frames * 4, reinterpret_cast<Uint8*>(voice->samples.data()));
            if (frames == 0) fill = E_FAIL;
        }
    }
    SDL_FreeWAV(data);
    // The constructor hands the voice to the audio thread, so this comes after the samples are
    // complete.
    out.reset(new CSound(m_mixer, std::move(voice), fill));
    return S_OK;
}

} // namespace sndkit

CDirectXSound::CDirectXSound() = default;
CDirectXSound::~CDirectXSound() = default;

// The previous sound is destroyed here, which takes its voice out of the mixer and cuts it off if
// it was playing.
void CDirectXSound::SetSound(std::unique_ptr<sndkit::CSound> sound) {
    m_sound = std::move(sound);
}

bool CDirectXSound::Play(std::uint32_t flags, std::int32_t pan) {
    if (!m_sound) return false;
    // A looping sound is never restarted; a playing one starts again.
    if (m_sound->CountBuffersWithStatus(sndkit::kStatusLooping) > 0) return false;
    // Stop rewinds the voice; without it Play would carry on from the middle.
    if (m_sound->CountBuffersWithStatus(sndkit::kStatusPlaying) > 0) m_sound->Stop();
    return m_sound->Play(0, flags, 0, -1, pan) == 0;
}

bool CDirectXSound::PlayIfEnabled(std::uint32_t flags, std::int32_t pan) {
    if (!IsSoundOn()) return false;
    return Play(flags, pan);
}

bool CDirectXSound::Stop() {
    return m_sound && m_sound->Stop() == 0;
}

namespace KZ {

CSoundManager::CSoundManager() : TDTUManager(kDirSounds) {}

CSoundManager::~CSoundManager() {
    m_map.clear();
    m_device.reset();
}

// An existing device manager is reused and initialised again, so a successful call also silences
// sounds loaded before it.
bool CSoundManager::CreateDevice(void* window, int level) {
    if (!m_device) m_device = std::make_unique<sndkit::CSoundDeviceManager>();
    if (m_device->Initialize(window, level) >= 0) return true;
    const char* key = m_device->HasDevice() ? "DSCantSetCoop" : "DSCantCreate";
    // Said once a run, in the log and on screen; every later try (each
    // lobby or game sets the device up again) fails quietly and play goes
    // on without sound.
    if (!m_toldNoDevice) {
        m_toldNoDevice = true;
        if (!m_device->LastError().empty()) Log(2) << "Sound: " << m_device->LastError() << std::endl;
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey(key) << " (CSM::CC)";
    }
    return false;
}

bool CSoundManager::HasDevice() const {
    return m_device && m_device->HasDevice();
}

// On failure the given object keeps the sound it had; on success it takes over the new one. It
// must not be null.
bool CSoundManager::Load(const std::string& name, int reportMode, unsigned long flags,
                         CDirectXSound* sound) {
    if (!HasDevice()) return false;
    const std::string path = FindFileReporting(m_folder, name, "CantFindSound", reportMode);
    if (path.empty()) return false;
    std::unique_ptr<sndkit::CSound> made;
    // The creation flags (0x8000, global focus, among them) change nothing
    // for our mixer, which plays whatever window has the focus.
    const std::int32_t result =
        m_device->Create(made, path, static_cast<std::uint32_t>(flags), 0, 1);
    // The first matching case wins, so the file that is not a WAV is tested before the general
    // creation failure. The fill result comes last because it can be read only from a sound that
    // exists.
    const char* key = nullptr;
    if (result == sndkit::E_FAIL)
        key = "DSFileIsntWave";
    else if (result < 0)
        key = "DSCreateFailed";
    else if (!made)
        key = "DSCreateNull";
    else if (made->FillResult() < 0)
        key = "CantLoadSound";
    if (key) {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey(key) << " " << path << "!";
        return false;
    }
    sound->SetSound(std::move(made));
    return true;
}

// The manager can be used again after this through CreateDevice. The record of having reported a
// missing device stays, so that message is not repeated.
void CSoundManager::Clear() {
    m_map.clear();
    m_device.reset();
}

// Blocks the calling thread until the sound ends. The sound is local, so its voice leaves the
// mixer on return.
bool CSoundManager::PlayFileToEnd(const std::string& path) {
    if (!HasDevice()) return false;
    std::unique_ptr<sndkit::CSound> sound;
    if (m_device->Create(sound, path, 0, 0, 1) < 0 || !sound || sound->FillResult() < 0)
        return false;
    if (sound->Play(0, 0, 0, -1, 0) != 0) return false;
    // The time limit ends the wait if the device stalls: 88200 frames last 2000 ms, so the limit
    // is 3000 ms. Reaching it still counts as played.
    const Uint64 limit = SDL_GetTicks64() + 1000 + sound->Frames() * 1000 / 44100;
    while (sound->CountBuffersWithStatus(sndkit::kStatusPlaying) > 0 && SDL_GetTicks64() < limit)
        SDL_Delay(10);
    return true;
}

// Built on first use, so it does not depend on the order in which source files are initialised.
CSoundManager& SoundCache() {
    static CSoundManager cache;
    return cache;
}

} // namespace KZ

bool InitSound(void* window) {
    return KZ::SoundCache().CreateDevice(window, 1);
}

void ReleaseSound() {
    KZ::SoundCache().Clear();
}

bool HasSoundDevice() {
    return KZ::SoundCache().HasDevice();
}

CDirectXSound* GetSoundByName(const std::string& name, int reportMode, unsigned long flags) {
    return KZ::SoundCache().Get(name, reportMode, flags);
}

CDirectXSound* GetSoundByNameInto(const std::string& name, int reportMode, unsigned long flags,
                                  std::unique_ptr<CDirectXSound>& slot) {
    return KZ::SoundCache().GetInto(name, reportMode, flags, slot);
}

// Blocks until the file has played, on the cache's device if there is one and otherwise on a
// device opened for this file alone.
bool PlayWaveFile(const std::string& path) {
    // Some drivers open one device only: a program that has one plays on it.
    if (KZ::SoundCache().HasDevice()) return KZ::SoundCache().PlayFileToEnd(path);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    bool played = false;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        // SDL accepts queued data only on a device opened without a callback.
        spec.callback = nullptr;
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
        if (device == 0)
            Log(2) << "Can't open a device for " << path << ": " << SDL_GetError() << std::endl;
        // SDL copies the queued data. The device is still paused here, so playing begins with the
        // whole file in the queue.
        if (device != 0 && SDL_QueueAudio(device, data, length) == 0) {
            SDL_PauseAudioDevice(device, 0);
            // Until the queue has drained, and never much longer than the
            // sound lasts.
            const int bytesPerSecond =
                std::max(1, spec.freq * spec.channels * int(SDL_AUDIO_BITSIZE(spec.format) / 8));
            // At 44100 Hz, 16-bit stereo, a second takes 176400 bytes, so 352800 bytes give a
            // limit of 3000 ms. The minimum of 1 above keeps this from dividing by zero.
            const Uint64 limit = SDL_GetTicks64() + 1000 + Uint64(length) * 1000 / bytesPerSecond;
            while (SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks64() < limit) SDL_Delay(10);
            played = true;
        }
        if (device != 0) SDL_CloseAudioDevice(device);
        SDL_FreeWAV(data);
    } else {
        Log(2) << "Can't play " << path << ": " << SDL_GetError() << std::endl;
    }
    // Pairs with the start above on each path that got past it; SDL counts the starts, so other
    // users of its audio are not cut off.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return played;
}
