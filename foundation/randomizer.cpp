/*
 * Steps a decimal generator and turns its state into bounded values. Next does the one multiply,
 * add and modulo; Draw picks how its result is read from the state and counts the call. Tracing
 * only reads the state and the count, so switching it on leaves the sequence unchanged.
 */
#include "foundation/randomizer.h"

#include <cstdio>
#include <string>

#include "foundation/logstream.h"

namespace {
constexpr int kTraceLevel = 6;

bool TraceOn() {
    return LogStream().GetThreshold() >= kTraceLevel;
}
} // namespace

QVRandomizer::QVRandomizer(std::uint32_t seed) : m_state(seed) {
    if (TraceOn()) Trace("@", {});
}

QVRandomizer::~QVRandomizer() {
    if (TraceOn()) Trace(" ~", {});
}

std::uint32_t QVRandomizer::MulMod(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t a0 = a % 10000, a1 = a / 10000;
    const std::uint32_t b0 = b % 10000, b1 = b / 10000;
    // The product of the high halves is a multiple of 100000000 and drops out, and the cross terms
    // matter only in their low four digits. For 12345678 x 10002 the cross sum is 5678 + 2468 =
    // 8146, t is 81460000, and adding 5678 x 2 = 11356 gives 81471356.
    const std::uint32_t t = ((a0 * b1 + a1 * b0) % 10000) * 10000;
    return (a0 * b0 + t) % kModulus;
}

std::uint32_t QVRandomizer::Next() {
    // Same value as MulMod (the tests check it), in one 64-bit product.
    const auto m = static_cast<std::uint32_t>(std::uint64_t{m_state} * kMultiplier % kModulus);
    // The added 1 moves a state of 0 on to 1; the second modulo wraps 99999999 + 1 to 0.
    m_state = (m + 1) % kModulus;
    return m_state;
}

std::uint32_t QVRandomizer::Draw(std::uint32_t n, std::string_view name) {
    std::uint32_t result;
    bool bounded = false;
    if (n == kRaw) {
        // Tested first, since kRaw also lies above kFirstUnadvanced.
        result = Next();
    } else if (n >= kFirstUnadvanced) {
        result = m_state;
    } else {
        const std::uint32_t high = Next() / 10000;
        // Scales the upper four digits, 0..9999, to 0..n: with n = 5 and state 73120000, 6 x 7312
        // = 43872 gives 4. The largest product, 200000 x 9999, still fits 32 bits. A bound of 0
        // yields 0 but advances the state all the same.
        result = ((n + 1) * high) / 10000;
        bounded = true;
    }
    ++m_drawCount;
    if (TraceOn()) TraceDraw(result, n, bounded, name);
    return result;
}

void QVRandomizer::TraceDraw(std::uint32_t result, std::uint32_t n, bool bounded,
                             std::string_view name) const {
    if (!bounded) {
        Trace("()", {});
        return;
    }
    std::string detail =
        ": " + std::to_string(result) + " of " + std::to_string(n) + " (" + std::string(name) + ")";
    Trace("()", detail);
}

std::uint32_t QVRandomizer::Reseed(std::uint32_t seed) {
    const std::uint32_t old = m_state;
    m_state = seed;
    if (TraceOn()) Trace("=", {});
    return old;
}

void QVRandomizer::Trace(std::string_view tag, std::string_view detail) const {
    char head[64];
    std::snprintf(head, sizeof head, "%-2.*sQVRandomizer(%4d, %3d, %10u)",
                  static_cast<int>(tag.size()), tag.data(), GetInstanceIndex(), m_drawCount,
                  static_cast<unsigned>(m_state));
    std::string line(head);
    line.append(detail);
    LogLine(kTraceLevel, line);
}
