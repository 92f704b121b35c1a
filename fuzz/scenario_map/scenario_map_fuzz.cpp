// Any text as a scenario map: parsed, and a parsed map built on a board and
// written as the tutorial map the map tool writes, which a fresh game then
// loads as the game window loads one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "interfaces/game_context.h"
#include "kernel/game/scenario_map.h"
#include "kernel/game/scratch_game.h"
#include "kernel/records/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ScenarioMap map;
    std::string error;
    if (!ParseScenarioMap(in, map, error)) return 0;
    static const std::string path = "/tmp/qv-scenario-fuzz-" + std::to_string(getpid()) + ".map";
    const bool written = WriteScenarioMap(map, path, error);
    bool loaded = true;
    if (written) {
        SScratchGame game{"fuzz"};
        SGameSentry scope(game.Context());
        loaded = LoadScenarioMap(path, game.Kernel(), &game.Deck());
    }
    std::remove(path.c_str());
    // A board that was built and written loads.
    if (!loaded) std::abort();
    return 0;
}
