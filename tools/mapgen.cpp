// mapgen: builds tutorial maps from their text sources and writes each as
// a saved game, the form the game loads a tutorial from.
//
//   mapgen OUTDIR SOURCE.txt...   writes OUTDIR/<source name>.map for each
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "cards/card_sets.h"
#include "kernel/records/saved_game.h"

namespace {

constexpr const char* kUsage = "usage: mapgen OUTDIR SOURCE.txt...\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage
                  << "Builds each tutorial map source into OUTDIR/<source name>.map, a saved\n"
                     "game as the game loads a tutorial from. The build runs it into the home\n"
                     "folder's maps folder.\n";
        return 0;
    }
    if (argc < 3) {
        std::cerr << kUsage;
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
    // A map may put a card's spell on a recruit.
    InstallCardSets();
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path source = argv[i];
        const fs::path target = out / (source.stem().string() + ".map");
        std::string error;
        if (!BuildScenarioMapFile(source.string(), target.string(), error)) {
            // The reader's errors name the file already; the others get it here.
            if (error.find(source.string()) == std::string::npos)
                error = source.string() + ": " + error;
            std::cerr << "mapgen: " << error << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
