#pragma once
// The repaired copy of a game log: record lines broken over several text
// lines are joined again, and the copy gets a name built from the game's
// date and time, both players' names and houses, and which of them wrote
// the log ("060517 alice bob AB 1.2104.txt": the red player first, 1 when
// the log's owner is red).
#include <iosfwd>
#include <string>

// Feeds a log line by line into the repaired copy and collects the parts of
// the canonical name from the lines it finishes.
class SLogCanon {
public:
    // One line of the input (not empty, without its line end); finished
    // lines go to `out`, each with a line end.
    void Feed(const std::string& line, std::ostream& out);
    // The line still being assembled, written at the end of the input.
    void Finish(std::ostream& out);
    // The canonical file name, already made safe (see SafeLogFileName).
    std::string CanonicalName() const;

    const std::string& Player() const { return m_player; }
    const std::string& Opponent() const { return m_opponent; }
    bool OwnerIsRed() const { return m_ownerIsRed; }
    int PlayerHouse() const { return m_playerHouse; }
    int OpponentHouse() const { return m_opponentHouse; }

private:
    enum class Join { kStart, kJoin, kPass };
    enum class Naming { kHeader, kHouses, kDone };

    void Emit(std::ostream& out);
    void Examine(const std::string& line);
    void ExamineHeader(const std::string& line);
    void ExamineHouses(const std::string& line);

    Join m_join = Join::kStart;
    std::string m_pending;
    std::string m_output;
    bool m_hasOutput = false;
    Naming m_naming = Naming::kHeader;
    std::string m_date;
    std::string m_time;
    std::string m_player;
    std::string m_opponent;
    bool m_ownerIsRed = false;
    int m_playerHouse = 0;
    int m_opponentHouse = 0;
};

// Writes the repaired copy of `input` to `output` and answers its canonical
// name (without folder); empty when a file cannot be opened or the copy
// could not be written whole (the partial copy is then removed).
std::string CanonifyLog(const std::string& input, const std::string& output);

// The log viewer's command: the copy is written next to the log (its name
// with "-out" before the extension), then moved to its canonical name in
// the log's folder, replacing a file of that name in one step only once the
// copy is complete. Answers the copy's path; empty when nothing was made.
std::string CanonifyLogFile(const std::string& logPath);

// A name read out of a log made fit for a file name: no folder separators,
// no control or wildcard characters, at most `limit` bytes.
std::string SafeLogFileName(const std::string& name, std::size_t limit = 200);
