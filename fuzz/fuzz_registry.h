#pragma once
// The fuzz targets known to the replay test.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qvfuzz {

struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
    int (*init)(int*, char***); // null when the target has none
    std::vector<std::string> folders; // from the source root
};

const std::vector<Target>& Targets();

// How gtest names a target in test listings.
inline void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

} // namespace qvfuzz
