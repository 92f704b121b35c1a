#pragma once
// The recipes of the generated sounds: each interface and game cue by its
// number, and each card's short chime.
#include <cstdint>
#include <vector>

namespace qvmedia::synth {

// Cue 1..40 of the sound cue table: 0.1 to 0.6 seconds.
std::vector<std::int16_t> CueSound(int id);
// A card's sound: a short phrase in its house's key, at most 0.3 seconds.
std::vector<std::int16_t> CardSound(int number, int house);

} // namespace qvmedia::synth
