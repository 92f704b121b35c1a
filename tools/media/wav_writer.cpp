/*
 * WavBytes wraps samples in a 44-byte header for mono 16-bit PCM, and ToneSamples makes such
 * samples from a list of tones played one after another, in integer arithmetic throughout.
 */
#include "tools/media/wav_writer.h"

#include <algorithm>

std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto put = [&](std::uint32_t v, int bytes) {
        // Lowest byte first, whatever the byte order of the machine.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The size leaves out the tag and itself: 44 - 8 = 36.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(kWaveRate, 4);
    put(kWaveRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

std::vector<std::int16_t> ToneSamples(const std::vector<STone>& tones, int amplitude) {
    std::vector<std::int16_t> out;
    for (const STone& tone : tones) {
        const int n = kWaveRate * tone.ms / 1000;
        // About 5 ms, or a quarter of a short tone; the minimum of 1 still forces both end samples
        // to 0.
        const int fade = std::max(1, std::min(n / 4, kWaveRate / 200));
        // A triangle wave from integer phase steps: the same samples everywhere.
        const std::int64_t period = tone.frequency > 0 ? kWaveRate * 1000LL / tone.frequency : 0;
        for (int i = 0; i < n; ++i) {
            int v = 0;
            if (period > 0) {
                // Phase and period count thousandths of a sample, so 440 Hz keeps a period of
                // 50.113 samples. A frequency of 0 leaves silence.
                const std::int64_t phase = (i * 1000LL) % period;
                const std::int64_t tri = 4 * phase * amplitude / period; // 0..4A
                v = static_cast<int>(tri < 2LL * amplitude ? tri - amplitude : 3LL * amplitude - tri);
            }
            const int edge = std::min(i, n - 1 - i);
            if (edge < fade) v = v * edge / fade;
            out.push_back(static_cast<std::int16_t>(v));
        }
    }
    return out;
}
