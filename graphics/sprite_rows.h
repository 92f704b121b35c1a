#pragma once
// The rows of run-length sprite files. Each row is a run of groups that
// together give at least `width` pixels; pixels past the width are dropped.
// A control byte c of 0..128 is followed by c index bytes; 129..255 by
// c - 128 pairs (index, count). Rows lie back to back, first the bottom row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes `rows` rows of |width| pixels into 5-5-5 words, row r of the data
// into the target's r-th row in memory. A negative width mirrors each row.
// Fails, with the reason in `error` when given, when the data ends before
// the last row or a pixel names an index at or past `colourCount`; the
// target may then be partly written.
bool DecodeSpriteRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
                      std::size_t sourceBytes, std::int32_t width, std::int32_t rows,
                      const std::uint8_t* colourTable, std::uint32_t colourCount,
                      std::string* error = nullptr);

// Encodes 8-bit rows (memory order, `stride` bytes apart) in the same form:
// runs of three or more equal pixels as repeat pairs, the rest as literals.
std::vector<std::uint8_t> EncodeSpriteRows(const std::uint8_t* rowsData, std::size_t stride,
                                           std::int32_t width, std::int32_t rows);
