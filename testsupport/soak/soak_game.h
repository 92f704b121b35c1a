#pragma once
// The lock-step soak: two headless game windows of one network game in one
// process, each on a real kernel with every card set on, play games from
// random seeds with random legal orders, and after every turn compare their
// summaries, shared draws and trace lines. Some games are saved at a random
// turn and played on from fresh windows, which must sum up like the unsaved
// run. The test suite runs a short soak, tools/soak.cpp the long one.
// Plain C++: the caller makes the widget application first.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace qvsoak {

struct SSoakOptions {
    int games = 1;
    // Turns of a game at most; a game decided earlier ends there.
    int turns = 10;
    // The games' seeds are firstSeed, firstSeed + 1, ...
    std::uint32_t firstSeed = 1;
    // Percent of the games saved at a random turn and played on reloaded.
    int saveChance = 25;
    // Percent of the games whose sides push for the other Quorvel, and of
    // those in which one side concedes at a random turn: games that end
    // before the turn cap.
    int steerChance = 30;
    int concedeChance = 10;
    // The decks deal the registered cards in slices by seed, so that a run
    // of consecutive seeds puts every card into some deck; off, the decks
    // draw at random from the cards their house pays for.
    bool sweep = false;
    // A divergence stops the run; off, the run goes on to list every seed
    // that diverges.
    bool stopAtDivergence = true;
    // Each game runs in a child process of its own, so that a crash is
    // counted as its seed's failure and the run goes on.
    bool isolate = false;
    // The level of the trace lines compared and kept.
    int traceLevel = 7;
    // Where the two game logs of a divergence are written, and for a
    // reload that went on otherwise the unsaved run's two beside them
    // (none: kept in the result only).
    std::string logFolder;
    // The built home folder, whose Server/costs.txt gives the cards' costs.
    std::string homeFolder;
    // Runs in that side's game after its orders of a turn; tests use it to
    // make one client go astray.
    std::function<void(int side, int turn)> tamper;
};

struct SSoakGame {
    std::uint32_t seed = 0;
    int turns = 0;       // turns played
    bool decided = false; // the game ended before the cap
    int saveTurn = 0;    // the turn after which it was saved; 0 not saved
    bool reloaded = false;
    // The reloaded continuation summed up like the unsaved run.
    bool continuedAlike = true;
    int continuationTurn = 0; // the first turn that differed after the reload
    bool diverged = false;
    int divergedTurn = 0;
    std::string divergence; // what differed, for the report
    std::vector<std::string> logs; // the kept game logs
    // Each turn's summary (every category, without the draw count), and
    // each turn's shared draws, as the red client has them.
    std::vector<std::string> summaries;
    std::vector<int> draws;
    int casts = 0, moves = 0, recruits = 0, battles = 0;
    int tried = 0, unaffordable = 0, untargeted = 0;
    // The casts ordered, by card number.
    std::map<int, int> castCards;
    bool steered = false;  // the sides pushed for the other Quorvel
    bool conceded = false; // a side conceded
    // The game's process ended by a signal (isolated runs only).
    int crashSignal = 0;
};

struct SSoakFigures {
    int games = 0, turns = 0, decided = 0;
    int saves = 0, reloads = 0, reloadMismatches = 0;
    int divergences = 0, crashes = 0;
    std::uint32_t firstSeed = 0, lastSeed = 0;
    double seconds = 0;
    long casts = 0, moves = 0, recruits = 0, battles = 0;
    int steered = 0, conceded = 0;
    // The casts ordered, by card number, and the registered cards no game
    // cast.
    std::map<int, long> castCards;
    std::vector<int> neverCast;
    // The seeds of the games that diverged or continued differently.
    std::vector<std::uint32_t> failedSeeds;
};

// Makes the process ready once: the card sets installed, message boxes
// headless, the cards' costs loaded from the home folder.
void PrepareSoak(const SSoakOptions& options);

// One game from its seed; the same seed plays the same game.
SSoakGame PlaySoakGame(std::uint32_t seed, const SSoakOptions& options);

// The games of the options in turn; a divergence stops the run. Each
// game's line goes to `progress` when given.
SSoakFigures RunSoak(const SSoakOptions& options, std::ostream* progress);

// The games of several seed ranges: options.games from each first seed,
// each range in a process of its own, at most `jobs` at once, and each game
// in a child of that process, so that a crash is counted as its seed's.
// One figures per range, in the order of the seeds given.
std::vector<SSoakFigures> RunSoakRanges(const SSoakOptions& options,
                                        const std::vector<std::uint32_t>& firstSeeds, int jobs,
                                        std::ostream* progress);
// The figures of several ranges as one.
SSoakFigures MergeFigures(const std::vector<SSoakFigures>& ranges);
// A row per range and one for all of them, then the cards cast and the
// seeds that failed.
void PrintRangeTable(std::ostream& out, const std::vector<SSoakFigures>& ranges);

// The registered card numbers, ascending.
const std::vector<int>& SoakCards();
// Adds a game to the figures.
void CountGame(SSoakFigures& figures, const SSoakGame& game);

void PrintFigures(std::ostream& out, const SSoakFigures& figures);
void PrintGame(std::ostream& out, const SSoakGame& game);

} // namespace qvsoak
