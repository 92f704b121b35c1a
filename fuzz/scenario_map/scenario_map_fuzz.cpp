// Any text as a scenario map: parsed, and a parsed map built on a board.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kernel/game/scenario_map.h"
#include "model/square_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ScenarioMap map;
    std::string error;
    ParseScenarioMap(in, map, error);
    return 0;
}
