// boardgen: generates a new game's board from a seed, a realm and the
// layout option, as a client of either side would, and prints it as that
// client's player sees it.
//
//   boardgen [--seed N] [--realm 0..6] [--view red|blue] [--mirrored]
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "kernel/game/board_generation.h"
#include "model/square.h"
#include "model/square_array.h"
#include "testsupport/fake_board_game.h"

namespace {

constexpr const char* kUsage =
    "usage: boardgen [--seed N] [--realm 0..6] [--view red|blue] [--mirrored]\n";

// A bad command line ends with exit code 2 and the usage on stderr, so stdout never carries
// anything but a board or the help.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

int Help() {
    std::cout << kUsage
              << "Prints the board a new game generates from the seed (0..99999999, default\n"
                 "1234567), the realm (default 0) and the layout (point-symmetric, or\n"
                 "--mirrored), as the red or blue player sees it.\n";
    return 0;
}

// Takes the whole text as a decimal number: `end != text` turns down text without digits, `*end ==
// '\0'` a tail as in "12x". A number too big for long comes back from strtol as the limit of long
// and fails the range check. `value` is overwritten even on failure ("7" for the realm leaves 7
// there), so a caller must give up on false.
bool ReadNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    long seed = 1234567, realm = 0;
    bool red = true, mirrored = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (arg == "--seed" && hasValue) {
            // The increment steps over the value, so that the loop doesn't read it as an option; a
            // repeated option overrides the earlier one.
            if (!ReadNumber(argv[++i], 0, 99999999, seed)) return Usage();
        } else if (arg == "--realm" && hasValue) {
            if (!ReadNumber(argv[++i], 0, 6, realm)) return Usage();
        } else if (arg == "--view" && hasValue) {
            const std::string view = argv[++i];
            if (view != "red" && view != "blue") return Usage();
            red = view == "red";
        } else if (arg == "--mirrored") {
            mirrored = true;
        } else {
            return Usage();
        }
    }
    // The casts of the seed lose nothing, as ReadNumber held it to 0..99999999.
    qvtest::FakeBoardGame game(red, static_cast<std::uint32_t>(seed));
    CreateTerrainRandomizer(static_cast<std::uint32_t>(seed));
    const int options = mirrored ? kBoardMirrored : 0;
    const int used = CreateBoard(*game.board, red, static_cast<int>(realm), options);
    int towns = 0;
    // Squares that belong to a Quorvel are left out of the town count, though they may have a
    // structure.
    for (CSquare* square : BoardSquares(game.board.get()))
        if (square->HasStructure() && !square->IsQuorvelPart()) ++towns;
    std::cout << "seed " << seed << " realm " << realm << " (" << used << ") "
              << (mirrored ? "mirrored" : "point-symmetric") << " towns " << towns << " view "
              << (red ? "red" : "blue") << "\n"
              << BoardPicture(*game.board, red);
    return 0;
}
