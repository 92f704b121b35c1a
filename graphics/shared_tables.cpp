/*
 * Holds constant tables indexed by small integers, with accessors that return references into
 * them. The keyword and text tables share the reason as their index, so a new reason needs an
 * entry at the same place in both.
 */
#include "graphics/shared_tables.h"

namespace {
const std::array<std::string, kDeclineReasonCount> kKeywords = {
    "NONE",   "DECLINE_ALL",      "YOU'RE_MUTED", "I'M_BUSY", "VERSION_MISMATCH",
    "MANUAL", "CANCELED_COUNTER", "WRONG_SENDER", "CLUCK"};
// Raising the count without adding an entry still compiles and leaves an empty string at the end.
const std::array<std::string, kDeclineReasonCount> kTexts = {
    "None",
    "has auto-decline on",
    "has muted you",
    "is busy",
    "has an incompatible version",
    "has declined your challenge",
    "countered your challenge, then cancelled",
    "is no longer challenging you",
    "stands still as you withdraw your challenge"};
const std::array<std::string, kAppKindCount> kAppKinds = {"2Browser", "2Quillmark", "2Fenwarden",
                                                          "2Player", "2Server"};

constexpr std::array<SDdxData, 8> MakeLaunchLineIds() {
    std::array<SDdxData, 8> ids{};
    for (int i = 0; i < 8; ++i) ids[i] = SDdxData{516 + i, 508 + i, 500 + i};
    return ids;
}
} // namespace

// Built at compile time, so initialisers in other source files can read it whatever order they run
// in.
constinit const std::array<SDdxData, 8> LaunchLineIds = MakeLaunchLineIds();
const std::string SessionKeyTestNotice = "Unable to test with current session key.";

const std::string& DeclineReasonKeyword(int reason) {
    return kKeywords[reason];
}

const std::string& DeclineReasonText(int reason) {
    return kTexts[reason];
}

// The answer for an unknown keyword is one past the tables, so test for it before using it as an
// index.
int DeclineReasonOfKeyword(const std::string& text) {
    for (int i = 0; i < kDeclineReasonCount; ++i)
        if (kKeywords[i] == text) return i;
    return kDeclineReasonCount;
}

const std::string& AppKindName(int kind) {
    return kAppKinds[kind];
}
