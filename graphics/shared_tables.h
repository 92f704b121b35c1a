#pragma once
// Fixed tables made before any window exists: the decline reasons of a
// challenge, the application kind names, the control ids of the launching
// dialog's lines and the notice of the session-key test.
#include <array>
#include <string>

#include "graphics/progress_data.h"

inline constexpr int kDeclineReasonCount = 9;
inline constexpr int kAppKindCount = 5;

// Callers pass 0..8; the keyword travels in decline messages, the text is
// shown after the other person's name.
const std::string& DeclineReasonKeyword(int reason);
const std::string& DeclineReasonText(int reason);
// The first reason whose keyword equals the text exactly; 9 for none.
int DeclineReasonOfKeyword(const std::string& text);
// Callers pass 0..4. A kind's picture is this name followed by ".bmp".
const std::string& AppKindName(int kind);

// Line i: icon 516 + i, label 508 + i, bar 500 + i.
extern const std::array<SDdxData, 8> LaunchLineIds;
extern const std::string SessionKeyTestNotice;
