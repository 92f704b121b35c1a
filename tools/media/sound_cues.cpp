/*
 * Each sound is a list of voices: small helpers build an SVoice by value, others wrap it to add a
 * glide, filter, vibrato or attack, and the result goes into a CSynth local to the call. Nothing
 * is sampled until the closing Render, which scales the whole mix to one loudness, so gains in a
 * recipe set the balance between its voices. CueSound picks a fixed recipe by number, while
 * CardSound derives notes and timing from a hash.
 */
#include "tools/media/sound_cues.h"

#include <cmath>

#include "tools/media/sound_synth.h"

namespace qvmedia::synth {

namespace {

using W = EWave;

// A note's frequency: semitones from A4.
float Note(int semitones) { return 440.f * std::pow(2.f, semitones / 12.f); }

// The fields not set here keep their defaults: a 5 ms attack, no glide and no filter. A decay of 0
// holds the tone until the short release at its end.
SVoice Tone(W wave, float start, float length, float hz, float decay, float gain = 1.f) {
    SVoice v;
    v.wave = wave;
    v.start = start;
    v.length = length;
    v.hz = hz;
    v.decay = decay;
    v.gain = gain;
    return v;
}

// A band of 0 skips the band-pass and leaves white noise, which the recipes here pass through Low.
// Voices with equal seeds draw the same random sequence, so layers meant to sound independent need
// different ones.
SVoice Noise(float start, float length, float band, float decay, float gain = 1.f, std::uint32_t seed = 1) {
    SVoice v;
    v.wave = W::kNoise;
    v.start = start;
    v.length = length;
    v.band = band;
    v.decay = decay;
    v.gain = gain;
    v.seed = seed;
    return v;
}

SVoice Glide(SVoice v, float to) {
    v.hzEnd = to;
    return v;
}

SVoice Low(SVoice v, float cutoff) {
    v.cutoff = cutoff;
    return v;
}

SVoice Vibrato(SVoice v, float depth) {
    v.vibrato = depth;
    return v;
}

SVoice Attack(SVoice v, float attack) {
    v.attack = attack;
    return v;
}

// A metallic strike: inharmonic partials and a burst of bright noise.
void Clash(CSynth& s, float at, float base, float length) {
    // Higher partials are both weaker and shorter. With length 0.45, k = 1 gets gain 0.5 and decay
    // 0.225 s, k = 5.93 about 0.08 and 0.065 s, so the strike starts bright and ends near its base
    // pitch.
    for (float k : {1.f, 2.41f, 3.77f, 5.93f})
        s.Add(Tone(W::kSine, at, length, base * k, length / (1.f + k), 0.5f / k));
    s.Add(Noise(at, 0.06f, 4000.f, 0.02f, 0.8f, 7));
}

// A whoosh: band-passed noise whose centre sweeps.
void Whoosh(CSynth& s, float at, float length, float from, float to, std::uint32_t seed) {
    // Six slices with fixed centres make up the sweep. Each lasts 1.8 steps and fades in over 0.8,
    // so one reaches full level as the one before ends. From 600 to 1800 the centres are 600, 800,
    // 1000, 1200, 1400 and 1600: the end value is not reached, and the last slice runs about 13 %
    // past length.
    const int steps = 6;
    for (int i = 0; i < steps; ++i) {
        const float t = at + length * i / steps;
        s.Add(Attack(Noise(t, length / steps * 1.8f, from + (to - from) * i / steps, 0.f, 0.5f, seed + i),
                     length / steps * 0.8f));
    }
}

void Melody(CSynth& s, W wave, float at, const std::vector<int>& notes, float step, float decay,
            float gain = 0.6f) {
    // Notes last 1.6 steps, so each rings into the next.
    for (std::size_t i = 0; i < notes.size(); ++i)
        s.Add(Tone(wave, at + step * i, step * 1.6f, Note(notes[i]), decay, gain));
}

} // namespace

// An id without a case gets the soft click, so the result is never empty.
std::vector<std::int16_t> CueSound(int id) {
    CSynth s;
    switch (id) {
    case 1: // bell
        for (float k : {1.f, 2.76f, 5.4f, 8.93f}) s.Add(Tone(W::kSine, 0, 0.6f, 880.f * k, 0.35f / k, 0.6f / k));
        break;
    case 2: // boink
        s.Add(Glide(Tone(W::kSine, 0, 0.18f, 620, 0.08f), 180));
        break;
    case 3: // ta-ta
        Melody(s, W::kTriangle, 0, {-2, 3}, 0.12f, 0.1f);
        break;
    case 4: // chitter
        for (int i = 0; i < 7; ++i) s.Add(Glide(Tone(W::kSine, i * 0.055f, 0.04f, 1500.f + 120 * (i % 3), 0.02f), 2300));
        break;
    case 5: // yeek
        s.Add(Vibrato(Glide(Tone(W::kTriangle, 0, 0.3f, 800, 0.2f), 1700), 0.04f));
        break;
    case 6: // bark
        for (float at : {0.f, 0.22f}) {
            s.Add(Low(Glide(Tone(W::kSaw, at, 0.12f, 340, 0.06f), 220), 1400));
            s.Add(Noise(at, 0.1f, 900, 0.04f, 0.5f, 3));
        }
        break;
    case 7: // yowl
        s.Add(Vibrato(Glide(Tone(W::kTriangle, 0, 0.55f, 480, 0.f), 820), 0.06f));
        s.Add(Vibrato(Glide(Tone(W::kSine, 0.25f, 0.3f, 820, 0.15f), 380), 0.05f));
        break;
    case 8: // fanfare
        // The offset follows the semitone, so the chord is rolled: starts at 0, 0.08 and 0.14 s,
        // the last together with the melody's first note.
        for (int n : {0, 4, 7}) s.Add(Low(Tone(W::kSaw, 0.f + n * 0.02f, 0.12f, Note(n + 3), 0.1f, 0.4f), 2500));
        Melody(s, W::kSaw, 0.14f, {3, 7, 10, 15}, 0.1f, 0.2f, 0.45f);
        break;
    case 9: // select
        s.Add(Noise(0, 0.02f, 3000, 0.01f, 0.6f, 9));
        s.Add(Tone(W::kSine, 0.01f, 0.1f, 1320, 0.04f));
        break;
    case 10: // forest: rustle and a bird
        Whoosh(s, 0, 0.25f, 2500, 3500, 10);
        s.Add(Glide(Tone(W::kSine, 0.18f, 0.08f, 2600, 0.04f), 3400));
        s.Add(Glide(Tone(W::kSine, 0.28f, 0.08f, 2800, 0.04f), 3600));
        break;
    case 11: // mountain: a rumble and a knock
        s.Add(Low(Noise(0, 0.4f, 0, 0.15f, 1.f, 11), 200));
        s.Add(Tone(W::kSine, 0.02f, 0.15f, 110, 0.05f));
        break;
    case 12: // swamp: bubbles
        // i * 7 % 5 runs 0, 2, 4, 1, 3, which scatters the start pitches as 220, 340, 460, 280 and
        // 400 Hz.
        for (int i = 0; i < 5; ++i) s.Add(Glide(Tone(W::kSine, i * 0.07f, 0.06f, 220.f + 60 * (i * 7 % 5), 0.03f), 520));
        break;
    case 13: // volcano
        s.Add(Low(Noise(0, 0.45f, 0, 0.2f, 1.f, 13), 260));
        for (int i = 0; i < 6; ++i) s.Add(Noise(0.05f + i * 0.06f, 0.015f, 3000, 0.005f, 0.5f, 30 + i));
        break;
    case 14: // water: splash and drops
        s.Add(Noise(0, 0.3f, 1800, 0.1f, 0.8f, 14));
        s.Add(Glide(Tone(W::kSine, 0.2f, 0.06f, 900, 0.03f), 1800));
        break;
    case 15: // a blow that misses
        Whoosh(s, 0, 0.22f, 600, 1800, 15);
        break;
    case 16: // bounce off armour
        s.Add(Low(Noise(0, 0.05f, 0, 0.03f, 1.f, 16), 400));
        Clash(s, 0.03f, 900, 0.2f);
        break;
    case 17: // a sword's clash
        Clash(s, 0, 1200, 0.45f);
        Clash(s, 0.01f, 1630, 0.35f);
        break;
    case 18: // an arrow that misses
        Whoosh(s, 0, 0.16f, 2500, 4500, 18);
        s.Add(Low(Noise(0.16f, 0.05f, 0, 0.02f, 0.6f, 19), 800));
        break;
    case 19: // an arrow that hits
        Whoosh(s, 0, 0.12f, 2500, 4500, 19);
        s.Add(Glide(Tone(W::kTriangle, 0.12f, 0.15f, 240, 0.06f), 160));
        s.Add(Low(Noise(0.12f, 0.05f, 0, 0.02f, 0.8f, 20), 900));
        break;
    case 20: // crunching
        for (int i = 0; i < 4; ++i) s.Add(Low(Noise(i * 0.11f, 0.07f, 0, 0.03f, 1.f, 40 + i), 1200));
        break;
    case 21: // a saw's rasp
        for (int i = 0; i < 3; ++i) s.Add(Low(Glide(Tone(W::kSaw, i * 0.16f, 0.14f, 120, 0.f), 180), 3000));
        break;
    case 22: // a wail
        s.Add(Attack(Vibrato(Glide(Tone(W::kSine, 0, 0.6f, 700, 0.f), 1100), 0.05f), 0.1f));
        s.Add(Noise(0, 0.6f, 2000, 0.3f, 0.2f, 22));
        break;
    case 23: // a bard's tunes on a lute
    case 24:
    case 25: {
        static const std::vector<int> tunes[3] = {{0, 4, 7, 12}, {2, 5, 9, 5}, {-3, 0, 3, 7}};
        for (std::size_t i = 0; i < 4; ++i) {
            // id - 23 is 0 to 2, as no other label leads here. The loop reads four notes, so a
            // tune must have at least that many. Decay stays 0 because the plucked string dies
            // away by itself.
            SVoice v = Tone(W::kPluck, 0.1f * i, 0.3f, Note(tunes[id - 23][i]), 0.f, 0.7f);
            s.Add(v);
        }
        break;
    }
    case 26: // a mountain rises
        s.Add(Low(Glide(Noise(0, 0.55f, 0, 0.f, 1.f, 26), 0), 240));
        s.Add(Glide(Tone(W::kSine, 0, 0.5f, 60, 0.3f), 110));
        break;
    case 27: // a swamp spreads
        for (int i = 0; i < 7; ++i) s.Add(Glide(Tone(W::kSine, i * 0.06f, 0.07f, 180.f + 40 * (i * 5 % 7), 0.04f), 420));
        s.Add(Low(Noise(0, 0.5f, 0, 0.3f, 0.4f, 27), 500));
        break;
    case 28: // water floods
        s.Add(Attack(Noise(0, 0.55f, 900, 0.f, 0.9f, 28), 0.2f));
        s.Add(Attack(Low(Noise(0, 0.55f, 0, 0.f, 0.6f, 29), 400), 0.15f));
        break;
    case 29: // a fiery hit
        s.Add(Attack(Noise(0, 0.35f, 1200, 0.12f, 0.9f, 30), 0.02f));
        s.Add(Low(Noise(0, 0.1f, 0, 0.04f, 0.8f, 31), 500));
        for (int i = 0; i < 5; ++i) s.Add(Noise(0.05f + i * 0.05f, 0.01f, 5000, 0.004f, 0.5f, 32 + i));
        break;
    case 30: // glass breaks
        for (int i = 0; i < 6; ++i) s.Add(Tone(W::kSine, i * 0.025f, 0.25f, 2200.f + 530 * i, 0.06f, 0.4f));
        s.Add(Noise(0, 0.2f, 6000, 0.06f, 0.7f, 33));
        break;
    case 31: // a creaking maw
        s.Add(Low(Vibrato(Glide(Tone(W::kSaw, 0, 0.45f, 90, 0.f), 60), 0.12f), 900));
        break;
    case 32: // a somersault
        Whoosh(s, 0, 0.3f, 500, 2000, 34);
        Whoosh(s, 0.3f, 0.2f, 2000, 600, 35);
        break;
    case 33: // bagpipes: a drone and a tune
        s.Add(Low(Tone(W::kSaw, 0, 0.6f, Note(-21), 0.f, 0.35f), 1500));
        Melody(s, W::kSquare, 0.02f, {0, 2, 4, 7, 4}, 0.1f, 0.f, 0.35f);
        break;
    case 34: // a drum roll
        // Gain climbs from 0.4 to 0.95 over twelve strokes, and the closing thump lands at 0.48 s,
        // where a thirteenth would.
        for (int i = 0; i < 12; ++i) s.Add(Low(Noise(i * 0.04f, 0.05f, 0, 0.02f, 0.4f + i * 0.05f, 50 + i), 1800));
        s.Add(Tone(W::kSine, 0.48f, 0.12f, 90, 0.06f));
        break;
    case 35: // an organ chord
        for (int n : {-12, -5, 0, 4, 7}) {
            s.Add(Attack(Tone(W::kSine, 0, 0.55f, Note(n), 0.f, 0.4f), 0.05f));
            s.Add(Attack(Tone(W::kSine, 0, 0.55f, 2 * Note(n), 0.f, 0.15f), 0.05f));
        }
        break;
    case 36: // striders hop
        for (int i = 0; i < 3; ++i) s.Add(Glide(Tone(W::kSine, i * 0.12f, 0.1f, 300.f + 120 * i, 0.05f), 700.f + 120 * i));
        break;
    case 37: // a fire wyrm's roar
        s.Add(Attack(Low(Noise(0, 0.55f, 0, 0.25f, 1.f, 37), 700), 0.05f));
        s.Add(Low(Vibrato(Glide(Tone(W::kSaw, 0, 0.5f, 110, 0.3f), 70), 0.08f), 800));
        break;
    case 38: // an implosion
        // The noise swells for 0.3 s, and the falling tone starts just as it peaks.
        s.Add(Attack(Low(Noise(0, 0.4f, 0, 0.f, 1.f, 38), 300), 0.3f));
        s.Add(Glide(Tone(W::kSine, 0.3f, 0.25f, 160, 0.1f), 40));
        break;
    case 39: // picks in a mine
        for (int i = 0; i < 3; ++i) Clash(s, i * 0.17f, 1900.f + 150 * i, 0.12f);
        break;
    case 40: // a shattering
        Clash(s, 0, 700, 0.4f);
        for (int i = 0; i < 5; ++i) s.Add(Tone(W::kSine, 0.03f + i * 0.03f, 0.25f, 1800.f + 420 * i, 0.05f, 0.3f));
        s.Add(Noise(0, 0.3f, 3500, 0.1f, 0.8f, 40));
        break;
    default: // a soft click
        s.Add(Noise(0, 0.03f, 2500, 0.01f, 0.6f, 99));
        s.Add(Tone(W::kSine, 0, 0.1f, 880, 0.03f, 0.5f));
        break;
    }
    return s.Render();
}

std::vector<std::int16_t> CardSound(int number, int house) {
    // A shimmer of three notes of the house's scale, their order and
    // spacing from the card's number, over a soft breath of noise.
    static const int scale[7] = {0, 2, 4, 7, 9, 12, 14};
    // The products wrap modulo 2^32. Card 1 of house 0 gives 2654435761, whose remainder by 3 is
    // 1, so its step is 0.07 s.
    const std::uint32_t h = static_cast<std::uint32_t>(number) * 2654435761u ^ static_cast<std::uint32_t>(house) * 40503u;
    // Houses 0 to 12 get roots -9 to 3; house 13 shares the root of house 0.
    const int root = -9 + (house % 13);
    CSynth s;
    const float step = 0.06f + 0.01f * float(h % 3);
    for (int i = 0; i < 3; ++i) {
        // Shifts of 4, 7 and 10 read different parts of the hash. Card 1 of house 0 yields indices
        // 2, 6 and 3, so offsets 4, 14 and 7 above the root; a note may repeat.
        const int n = root + scale[(h >> (3 * i + 4)) % 7];
        // Later notes are shorter by their own delay, so all three end at 0.3 s whatever the step.
        s.Add(Tone(i % 2 ? W::kTriangle : W::kSine, step * i, 0.3f - step * i, Note(n + 12), 0.08f, 0.6f));
    }
    s.Add(Noise(0, 0.2f, 3000.f + 500.f * float(house % 5), 0.06f, 0.15f, h));
    return s.Render(0.14f);
}

} // namespace qvmedia::synth
