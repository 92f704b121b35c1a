#pragma once
// RIFF PCM wave files: mono, 16-bit, 22,050 Hz, and short tone sequences.
#include <cstdint>
#include <vector>

inline constexpr int kWaveRate = 22050;

struct STone {
    int frequency; // Hz; 0 is a rest
    int ms;
};

std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples);
// The tones one after another, each with a short fade at both ends so that
// no tone clicks; the amplitude is in 0..32767.
std::vector<std::int16_t> ToneSamples(const std::vector<STone>& tones, int amplitude = 9000);
