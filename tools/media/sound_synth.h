#pragma once
// Sound effects by synthesis: voices of tones and noise with envelopes,
// pitch glides and filters, mixed, normalised in loudness and never
// clipped. The noise comes from fixed seeds, so the
// same recipe gives the same samples on every run.
#include <cstdint>
#include <vector>

namespace qvmedia::synth {

enum class EWave { kSine, kTriangle, kSaw, kSquare, kNoise, kPluck };

// One voice: a wave from start for length seconds, its pitch gliding from
// hz to hzEnd, shaped by an attack/decay envelope and, for noise and saw,
// a low-pass or band-pass filter.
struct SVoice {
    EWave wave = EWave::kSine;
    float start = 0.f, length = 0.1f;
    float hz = 440.f, hzEnd = 0.f; // 0: no glide
    float gain = 1.f;
    float attack = 0.005f; // seconds
    float decay = 0.f;     // exponential decay time; 0: held, with a short release
    float vibrato = 0.f;   // depth as a fraction of the pitch, at 6 Hz
    float cutoff = 0.f;    // low-pass corner in Hz; 0: none
    float band = 0.f;      // band-pass centre in Hz (noise); 0: none
    std::uint32_t seed = 1;
};

class CSynth {
public:
    CSynth& Add(const SVoice& v) {
        m_voices.push_back(v);
        return *this;
    }
    // The mix at 22,050 Hz, 16-bit: loudness brought to a common level and
    // the peaks kept below full scale.
    std::vector<std::int16_t> Render(float loudness = 0.16f) const;

private:
    std::vector<SVoice> m_voices;
};

} // namespace qvmedia::synth
