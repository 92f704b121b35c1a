#pragma once
// The client's two palettes: a table of named colours (index 0 black ...
// 137 white, in ascending order of their RGB value) and a short table of
// interface colours. Windows ask for colours by index, never by value.
#include <cstdint>
#include <string>
#include <vector>

using COLORREF = std::uint32_t;

// Red in the low byte, as the platform's colour values.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct SColourEntry {
    COLORREF value = 0;
    std::string name;
};

const std::vector<SColourEntry>& NamedColourTable();
const std::vector<SColourEntry>& UIColourTable();

// Black for an index outside the table.
COLORREF GetColourByIndex(int index);
std::vector<COLORREF> GetColoursByIndex(const std::vector<int>& indices);
COLORREF GetUIColourByIndex(int index);
std::vector<COLORREF> GetUIColoursByIndex(const std::vector<int>& indices);
