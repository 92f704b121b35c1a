#pragma once
// Every pixel copy between two bitmaps ends here: one typed loop per pair of
// formats (8, 16, 24 or 32 bits to 16, 24 or 32 bits) and mode (copy, keyed
// copy, keyed mix; see the mode words in dib.h).
#include <cstdint>

class CBlitData;

// Runs the loop of the mode and format pair over the two walks. False, with
// nothing written, for another mode or an unsupported pair (an 8-bit
// target, or a depth other than 8, 16, 24, 32 on either side).
bool DispatchBlit(CBlitData& source, CBlitData& target, std::uint32_t mode);
