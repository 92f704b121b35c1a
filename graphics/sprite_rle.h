#pragma once
// Run-length sprite bitmaps: BMP files whose 8-bit rows are run-length
// groups and whose header says compression 5 (rows in sprite_rows.h).
// CDIB keeps them compressed; CDIB::CopyFrom and CDIB::DecodeInPlace
// decode them to 5-5-5 words.
#include <cstdint>
#include <vector>

class CDIB;

// True for compression 5; false below 4. Other values are squawked ("RLE:
// biCompression is N!") and then treated as sprites.
bool IsSpriteRle(const CDIB& bitmap);

// The bytes of a sprite file holding an uncompressed 8-bit bitmap's rows;
// empty when the bitmap is not an 8-bit bitmap with plain rows.
std::vector<std::uint8_t> SpriteFileBytes(const CDIB& eightBit);
