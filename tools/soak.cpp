// quorvel-soak: the long lock-step soak. Plays games of two headless game
// windows in one process from consecutive seeds and prints its figures.
//
//   quorvel-soak [--games N] [--turns N] [--seed S] [--save-chance P]
//                [--steer-chance P] [--concede-chance P] [--sweep] [--trace-level L]
//                [--logs DIR] [--home DIR] [--card-counts FILE] [--keep-going]
//                [--isolate] [--quiet] [--ranges S1,S2,... [--jobs J]]
//
// One game with --seed S and --games 1 replays that seed's game exactly.
// --ranges plays N games from each first seed given, each range in a
// process of its own (J at once, 4 unless said) and each game isolated,
// goes on past failures, and ends with one table of the ranges.
// --card-counts writes each registered card's number and how often it was
// cast, a line each. --sweep deals the registered cards to the decks in slices by seed, so
// that a run of consecutive seeds puts every card into play. The exit
// status is 0 when no game diverged or crashed and every reloaded game
// went on as the unsaved one did.
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "testsupport/scratch_folders.h"
#include "testsupport/soak/soak_game.h"

namespace {

int Usage() {
    std::cerr << "usage: quorvel-soak [--games N] [--turns N] [--seed S] [--save-chance P]\n"
                 "                    [--steer-chance P] [--concede-chance P] [--sweep]\n"
                 "                    [--trace-level L] [--logs DIR] [--home DIR]\n"
                 "                    [--card-counts FILE] [--keep-going] [--isolate] [--quiet]\n"
                 "                    [--ranges S1,S2,... [--jobs J]]\n";
    return 2;
}

// The user's folders point into a temporary folder, as in the test
// binaries: the games write settings and logs of their own.
std::filesystem::path MakeScratchRoot() {
    return qvtest::PointUserFoldersAtScratch("qvsoak");
}

} // namespace

int main(int argc, char** argv) {
    qvsoak::SSoakOptions options;
    options.games = 300;
    options.turns = 20;
    options.logFolder = "soak-logs";
    bool quiet = false;
    std::string cardCounts;
    std::vector<std::uint32_t> ranges;
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](long& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = std::strtol(argv[++i], &end, 10);
            return end && *end == 0;
        };
        long n = 0;
        if (arg == "--games" && value(n) && n > 0) {
            options.games = static_cast<int>(n);
        } else if (arg == "--turns" && value(n) && n > 0) {
            options.turns = static_cast<int>(n);
        } else if (arg == "--seed" && value(n) && n >= 0) {
            options.firstSeed = static_cast<std::uint32_t>(n);
        } else if (arg == "--save-chance" && value(n) && n >= 0 && n <= 100) {
            options.saveChance = static_cast<int>(n);
        } else if (arg == "--steer-chance" && value(n) && n >= 0 && n <= 100) {
            options.steerChance = static_cast<int>(n);
        } else if (arg == "--concede-chance" && value(n) && n >= 0 && n <= 100) {
            options.concedeChance = static_cast<int>(n);
        } else if (arg == "--sweep") {
            options.sweep = true;
        } else if (arg == "--trace-level" && value(n)) {
            options.traceLevel = static_cast<int>(n);
        } else if (arg == "--logs" && i + 1 < argc) {
            options.logFolder = argv[++i];
        } else if (arg == "--card-counts" && i + 1 < argc) {
            cardCounts = argv[++i];
        } else if (arg == "--home" && i + 1 < argc) {
            options.homeFolder = argv[++i];
        } else if (arg == "--isolate") {
            options.isolate = true;
        } else if (arg == "--keep-going") {
            options.stopAtDivergence = false;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--jobs" && value(n) && n > 0 && n <= 64) {
            jobs = static_cast<int>(n);
        } else if (arg == "--ranges" && i + 1 < argc) {
            std::istringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ',')) {
                char* end = nullptr;
                const unsigned long seed = std::strtoul(item.c_str(), &end, 10);
                if (item.empty() || !end || *end || seed > 0xFFFFFFFFul) return Usage();
                ranges.push_back(static_cast<std::uint32_t>(seed));
            }
            if (ranges.empty()) return Usage();
        } else {
            return Usage();
        }
    }
    // The built home folder is the one this program lies in (home/bin).
    if (options.homeFolder.empty()) {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
        if (!ec) options.homeFolder = self.parent_path().parent_path().string();
    }
    options.logFolder = std::filesystem::absolute(options.logFolder).string();
    std::filesystem::path root = MakeScratchRoot();
    if (root.empty()) {
        std::cerr << "quorvel-soak: cannot make a scratch folder\n";
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int rc = 0;
    {
        QApplication app(argc, argv);
        qvsoak::PrepareSoak(options);
        qvsoak::SSoakFigures figures;
        if (ranges.empty()) {
            figures = qvsoak::RunSoak(options, quiet ? nullptr : &std::cout);
            qvsoak::PrintFigures(std::cout, figures);
        } else {
            options.isolate = true;
            options.stopAtDivergence = false;
            const std::vector<qvsoak::SSoakFigures> table =
                qvsoak::RunSoakRanges(options, ranges, jobs, quiet ? nullptr : &std::cout);
            figures = qvsoak::MergeFigures(table);
            qvsoak::PrintRangeTable(std::cout, table);
        }
        if (!cardCounts.empty()) {
            std::ofstream out(cardCounts);
            for (int card : qvsoak::SoakCards()) {
                auto it = figures.castCards.find(card);
                out << card << ' ' << (it == figures.castCards.end() ? 0 : it->second) << '\n';
            }
            if (!out) std::cerr << "quorvel-soak: cannot write " << cardCounts << "\n";
        }
        rc = figures.divergences || figures.reloadMismatches || figures.crashes ? 1 : 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
