#pragma once
// The scores with which a hunting group ranks the squares it could go for,
// and the pruning that keeps the best of them in a fixed order.
#include <memory>
#include <vector>

class CGroup;
class CPlayer;
class CSquare;
struct SReachNode;

// A score: whether it counts, and its value.
struct HuntScore {
    unsigned char valid = 0;
    int value = 0;
    bool operator==(const HuntScore&) const = default;
};

// What ranks the candidates of one hunt: the candidates (the nodes of the
// hunt's reach search), the criterion 1..8, the player whose groups are
// scored, the filter flags and a square left out.
struct HuntScorer {
    int enabled = 1;
    std::shared_ptr<const std::vector<SReachNode>> source;
    int criterion = 0;
    CPlayer* player = nullptr;
    int flags = 0;
    CSquare* excluded = nullptr;
};

// One scored candidate.
struct HuntEntry {
    int enabled = 1;
    int index = 0;
    CSquare* candidate = nullptr;
    unsigned char valid = 0;
    int score = 0;
    int cost = 0;
};

HuntScorer InitHuntScorer(int enabled, std::shared_ptr<const std::vector<SReachNode>> source,
                          int criterion, CPlayer* player, CSquare* excluded);
// Enabled, with a new empty source.
HuntScorer InitHuntScorer(int criterion, CPlayer* player, int flags);

// 1 +living creatures, 2 -, 3 zero, 4 +hit points, 5 -, 6 +enchantments,
// 7 -, 8 1 for a monster-led group; others not valid.
HuntScore CriterionScore(const HuntScorer& scorer, CGroup* group);
// The sum over the groups on the orthogonal neighbours of the candidate
// that pass the scorer's flags (the excluded square left out); not valid
// when no neighbour qualifies or a group's score is not valid.
HuntScore AreaScore(const HuntScorer& scorer, CSquare* candidate, CSquare* excluded);
// (valid, 0) for a disabled scorer or criterion 3; else AreaScore.
HuntScore ScoreCandidate(const HuntScorer& scorer, CSquare* candidate, CSquare* excluded);
// Candidate n of the source, scored, with its cost.
HuntEntry BuildHuntEntry(const HuntScorer& scorer, int index);
// "ChBP(): " count " elements:" and one line per entry.
void ChBP(int level, const std::vector<HuntEntry>& entries);
// A lead entry of a disabled scorer with score and cost 0 stops counting
// when others follow.
bool ClearLeadValidFlag(std::vector<HuntEntry>& entries);
// The valid entries with the best score and, among them, the lowest cost,
// ordered by their squares' positions (row, then column).
void PruneHuntEntries(std::vector<HuntEntry>& entries);
