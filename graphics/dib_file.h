#pragma once
// Reading picture files into bitmap blocks, checking them before use, and
// writing bitmaps back as BMP files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/dib_memory.h"

class CDIB;
struct SDibHeader;

// A block read from a file: `fileBlock` is the BMP file image (null for a
// decoded JPEG), `header` the packed bitmap (null: fileBlock + 14).
struct SDibFileRead {
    DibBlock owner;
    std::uint8_t* fileBlock = nullptr;
    std::uint8_t* header = nullptr;
    std::uint32_t byteCount = 0; // 0 when nothing was read
};

// Reads a whole BMP file ("BM") as it stands, or decodes a JPEG file
// (FF D8) to 16 bits; anything else gives a byte count of 0.
SDibFileRead ReadDibFile(std::FILE* file, std::string* error = nullptr);
SDibFileRead ReadDibMemory(const std::uint8_t* data, std::size_t length,
                           std::string* error = nullptr);

// Checks a packed bitmap that ends at `end` before anything walks it: the
// header, size, depth, compression, colour count and that the rows lie
// inside the block. Mends a wrong image size of plain rows.
bool ValidateDibBlock(SDibHeader& header, const std::uint8_t* end, std::string& error);

// The bitmap as the bytes of a BMP file (empty for an empty bitmap).
std::vector<std::uint8_t> DibFileBytes(const CDIB& dib);
// Writes bytes to a file through a temporary file and a rename, so that a
// failed write leaves an old file as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* error = nullptr);
bool SaveDibFile(const CDIB& dib, const std::string& path, std::string* error = nullptr);
