#pragma once
// The plain records that configure a progress line: the dialog controls it
// binds, its colours and its text format.
#include <cstdint>
#include <string>

// Control ids of one progress line: icon, label and bar.
struct SDdxData {
    std::int32_t iconId = 0;
    std::int32_t labelId = 0;
    std::int32_t progressId = 0;
    bool operator==(const SDdxData&) const = default;
};

// A colour that was never set (the control's default applies).
inline constexpr std::uint32_t kUnsetColour = 0xFF000000u;

struct SColorsData {
    std::uint32_t text = kUnsetColour;
    std::uint32_t bar = kUnsetColour;
    std::uint32_t background = kUnsetColour;
    bool operator==(const SColorsData&) const = default;
};

// Mode 1 the text itself, 2 the percentage, 3 the text as a format of the
// position, 4 as a format of the percentage; any other mode shows nothing.
struct SFormatData {
    int mode = 2;
    std::string text;
    bool operator==(const SFormatData&) const = default;
};
