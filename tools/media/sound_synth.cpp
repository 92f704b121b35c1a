/*
 * Render sizes one float buffer to the latest voice end, lets RenderVoice add each voice into it,
 * then measures the sum and converts it to 16 bits with a single gain. Oscillator, filter and
 * random state are local to a voice, so voices do not disturb one another and Render can be
 * repeated.
 */
#include "tools/media/sound_synth.h"

#include <algorithm>
#include <cmath>

#include "tools/media/wav_writer.h"

namespace qvmedia::synth {

namespace {

constexpr float kPi = 3.14159265358979f;

// A xorshift generator: a state of 0 would stay 0 for good, hence the + 1 where RenderVoice seeds
// it.
struct SRandom {
    std::uint32_t s;
    float Next() { // -1 .. 1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 8388608.f - 1.f;
    }
};

float Envelope(const SVoice& v, float t) {
    if (t < 0.f || t >= v.length) return 0.f;
    float e = v.attack > 0.f ? std::min(1.f, t / v.attack) : 1.f;
    // Decay counts from the end of the attack, so the peak is reached in full before the fall
    // begins.
    if (v.decay > 0.f) e *= std::exp(-(t - std::min(t, v.attack)) / v.decay);
    const float release = std::min(0.02f, v.length / 4.f);
    if (v.length - t < release) e *= (v.length - t) / release;
    return e;
}

void RenderVoice(const SVoice& v, std::vector<float>& out) {
    const int first = static_cast<int>(v.start * kWaveRate);
    const int n = static_cast<int>(v.length * kWaveRate);
    SRandom random{v.seed * 2654435761u + 1u};
    float phase = 0.f, low = 0.f, bandLow = 0.f, bandBand = 0.f;
    // The plucked string: a delay line of noise, averaged as it circulates.
    std::vector<float> line;
    std::size_t at = 0;
    if (v.wave == EWave::kPluck) {
        // The line holds one period: 440 Hz gives 50 samples. The floor of 20 Hz bounds its size,
        // and two cells are the least the averaging needs.
        line.resize(std::max<std::size_t>(2, static_cast<std::size_t>(kWaveRate / std::max(20.f, v.hz))));
        for (float& s : line) s = random.Next();
    }
    const float lowK = v.cutoff > 0.f ? 1.f - std::exp(-2.f * kPi * v.cutoff / kWaveRate) : 1.f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kWaveRate;
        const float k = static_cast<float>(i) / std::max(1, n);
        // Equal times give equal pitch ratios: 800 to 1700 Hz passes about 1166 halfway. A gliding
        // voice needs hz above 0.
        float hz = v.hzEnd > 0.f ? v.hz * std::pow(v.hzEnd / v.hz, k) : v.hz;
        if (v.vibrato > 0.f) hz *= 1.f + v.vibrato * std::sin(2.f * kPi * 6.f * t);
        // Phase is accumulated, not computed from t, so a changing pitch causes no jumps in the
        // wave.
        phase += hz / kWaveRate;
        phase -= std::floor(phase);
        float s = 0.f;
        switch (v.wave) {
        case EWave::kSine: s = std::sin(2.f * kPi * phase); break;
        case EWave::kTriangle: s = 4.f * std::abs(phase - 0.5f) - 1.f; break;
        case EWave::kSaw: s = 2.f * phase - 1.f; break;
        case EWave::kSquare: s = phase < 0.5f ? 0.7f : -0.7f; break;
        case EWave::kNoise: s = random.Next(); break;
        case EWave::kPluck: {
            const std::size_t next = (at + 1) % line.size();
            s = line[at];
            line[at] = 0.498f * (line[at] + line[next]);
            at = next;
            break;
        }
        }
        if (v.band > 0.f) {
            // A state-variable band-pass around the centre.
            const float f = 2.f * std::sin(kPi * std::min(v.band, 8000.f) / kWaveRate);
            bandLow += f * bandBand;
            const float high = s - bandLow - 0.5f * bandBand;
            bandBand += f * high;
            s = bandBand * 1.5f;
        }
        if (v.cutoff > 0.f) {
            low += lowK * (s - low);
            s = low;
        }
        const int index = first + i;
        // The buffer length is rounded but start and length are truncated separately, so samples
        // outside it are dropped here.
        if (index >= 0 && index < static_cast<int>(out.size())) out[index] += s * v.gain * Envelope(v, t);
    }
}

} // namespace

std::vector<std::int16_t> CSynth::Render(float loudness) const {
    float end = 0.f;
    for (const SVoice& v : m_voices) end = std::max(end, v.start + v.length);
    std::vector<float> mix(static_cast<std::size_t>(std::lround(end * kWaveRate)), 0.f);
    for (const SVoice& v : m_voices) RenderVoice(v, mix);
    double sum = 0.0;
    float peak = 0.f;
    for (float s : mix) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    const float rms = static_cast<float>(std::sqrt(sum / std::max<std::size_t>(1, mix.size())));
    // Silence keeps gain 0 and avoids a division by zero. With rms 0.2 and loudness 0.16 the gain
    // is 0.8; a peak of 1.5 would reach 1.2, so it drops to 0.6.
    float gain = rms > 0.f ? loudness / rms : 0.f;
    // Never past 90 % of full scale, whatever the loudness asks.
    if (peak * gain > 0.9f) gain = 0.9f / peak;
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    for (float s : mix)
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.f, 1.f) * 32767.f)));
    return out;
}

} // namespace qvmedia::synth
