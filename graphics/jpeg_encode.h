#pragma once
// Writing pictures as JPEG, for the tools that make art and test pictures.
#include <cstdint>
#include <vector>

class CDIB;

// The picture as a baseline JPEG (4:4:4 at quality 90 and above, else
// 4:2:0); empty when the picture cannot be converted or encoded.
std::vector<std::uint8_t> EncodeJpeg(CDIB& picture, int quality = 90);
