// mapgen: builds tutorial maps from their text sources and writes each as
// a saved game, the form the game loads a tutorial from.
//
//   mapgen OUTDIR SOURCE.txt...   writes OUTDIR/<source name>.map for each
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "kernel/saved_game.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: mapgen OUTDIR SOURCE.txt...\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    // The maps must not depend on the settings of whoever builds them (a
    // debug scenario number there would be written into every map).
    const fs::path settings = out / ".mapgen-settings";
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path source = argv[i];
        const fs::path target = out / (source.stem().string() + ".map");
        std::string error;
        if (!BuildScenarioMapFile(source.string(), target.string(), error)) {
            std::cerr << "mapgen: " << source.string() << ": " << error << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
