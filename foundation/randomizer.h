#pragma once
// The random source of the game rules: a decimal linear congruential
// generator whose state is one number below 100000000. Both clients of a
// game draw from randomizers seeded alike in the same order, so every value
// here must be computed exactly as written; rule code never uses another
// source of randomness.
#include <cstdint>
#include <string_view>

#include "foundation/instance_index.h"

class QVRandomizer : public KZ::TInstanceIndex<QVRandomizer> {
public:
    // Bounds of Draw: kRaw asks for the advanced state itself; any bound at
    // or above kFirstUnadvanced (unsigned) returns the state unadvanced.
    static constexpr std::uint32_t kRaw = 0xFFFFFFFFu;
    static constexpr std::uint32_t kFirstUnadvanced = 200000;
    static constexpr std::uint32_t kModulus = 100000000;
    static constexpr std::uint32_t kMultiplier = 31415821;

    explicit QVRandomizer(std::uint32_t seed);
    ~QVRandomizer() override;
    QVRandomizer(const QVRandomizer&) = delete;
    QVRandomizer& operator=(const QVRandomizer&) = delete;

    // Advances and returns the new state (0..99999999); not traced.
    std::uint32_t Next();
    // A value in 0..n (see kRaw and kFirstUnadvanced for the other bounds).
    // Counts the draw and writes one trace line tagged with `name`.
    std::uint32_t Draw(std::uint32_t n, std::string_view name);
    // Replaces the state; returns the previous one. The draw count stays.
    std::uint32_t Reseed(std::uint32_t seed);

    std::uint32_t GetState() const { return m_state; }
    int GetDrawCount() const { return m_drawCount; }

    // (a x b) mod 100000000 in 32-bit arithmetic through 4-digit halves.
    static std::uint32_t MulMod(std::uint32_t a, std::uint32_t b);

private:
    void Trace(std::string_view tag, std::string_view detail) const;
    // The trace line of a draw, kept out of Draw's own path (traces are off in play).
    [[gnu::cold, gnu::noinline]] void TraceDraw(std::uint32_t result, std::uint32_t n,
                                                bool bounded, std::string_view name) const;

    std::uint32_t m_state;
    int m_drawCount = 0;
};
