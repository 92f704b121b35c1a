/*
 * Scores the squares a hunt could go for and keeps the best of them. BuildHuntEntry takes one node
 * of the scorer's source and asks ScoreCandidate for its value, which AreaScore sums from the
 * CriterionScore of each neighbouring group. PruneHuntEntries then reduces the collected entries;
 * ClearLeadValidFlag has to run before it, because the flag it clears is what the pruning reads.
 * The scorer is passed as a constant, so entries can be built in any order.
 */
#include "model/hunt_scores.h"

#include <algorithm>

#include "foundation/logstream.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell_target.h"

HuntScorer InitHuntScorer(int enabled, std::shared_ptr<const std::vector<SReachNode>> source,
                          int criterion, CPlayer* player, CSquare* excluded) {
    HuntScorer s;
    s.enabled = enabled;
    s.source = std::move(source);
    s.criterion = criterion;
    s.player = player;
    s.excluded = excluded;
    return s;
}

HuntScorer InitHuntScorer(int criterion, CPlayer* player, int flags) {
    HuntScorer s;
    // The source is empty rather than null; BuildHuntEntry finds no node in either case and leaves
    // the candidate null.
    s.source = std::make_shared<const std::vector<SReachNode>>();
    s.criterion = criterion;
    s.player = player;
    s.flags = flags;
    return s;
}

HuntScore CriterionScore(const HuntScorer& scorer, CGroup* group) {
    if (!group) return {0, 0};
    // The creatures are walked only when criterion 4 or 5 calls this, so the other criteria don't
    // pay for the copy of the list.
    auto hitPoints = [group] {
        int total = 0;
        for (QVCreature* c : CopyLivingCreatures(group)) total += c->GetHitPoints();
        return total;
    };
    switch (scorer.criterion) {
    case 1:
        return {1, group->CountLivingCreatures()};
    case 2:
        // Smaller groups must rank higher here, and the pruning prefers the larger value, hence
        // the minus: 2 creatures give -2, which beats -5.
        return {1, -group->CountLivingCreatures()};
    case 3:
        return {1, 0};
    case 4:
        return {1, hitPoints()};
    case 5:
        return {1, -hitPoints()};
    case 6:
        return {1, CountEnchantmentsInGroup(group)};
    case 7:
        return {1, -CountEnchantmentsInGroup(group)};
    case 8: {
        QVCreature* first = group->GetFirstCreature();
        return {1, first && first->IsMonster() ? 1 : 0};
    }
    default:
        return {0, 0};
    }
}

HuntScore AreaScore(const HuntScorer& scorer, CSquare* candidate, CSquare* excluded) {
    ChoiceFilter filter;
    filter.Init(scorer.player);
    SquareList around =
        SelectTargets(4, candidate, scorer.flags | SquareFilter::kGroup, &filter, nullptr);
    // No list of neighbours makes the area invalid, whereas a list holding just the excluded
    // square falls through the loop and ends as valid with sum 0.
    if (!around) return {0, 0};
    int sum = 0;
    for (CSquare* s : around->Values()) {
        if (s == excluded) continue;
        HuntScore score = CriterionScore(scorer, s->GetGroup());
        // One group without a valid score spoils the whole area; the sum so far is dropped.
        if (!score.valid) return score;
        sum += score.value;
    }
    return {1, sum};
}

HuntScore ScoreCandidate(const HuntScorer& scorer, CSquare* candidate, CSquare* excluded) {
    // The candidate is not touched on this path, so a null one also comes out valid with score 0.
    if (!scorer.enabled || scorer.criterion == 3) return {1, 0};
    return AreaScore(scorer, candidate, excluded);
}

HuntEntry BuildHuntEntry(const HuntScorer& scorer, int index) {
    HuntEntry e;
    e.enabled = scorer.enabled;
    e.index = index;
    const SReachNode* node = nullptr;
    // An index outside the source leaves the node null instead of reading past the end.
    if (scorer.source && index >= 0 && index < static_cast<int>(scorer.source->size()))
        node = &(*scorer.source)[static_cast<std::size_t>(index)];
    e.candidate = node ? node->square : nullptr;
    HuntScore score = ScoreCandidate(scorer, e.candidate, scorer.excluded);
    e.valid = score.valid;
    e.score = score.value;
    // The cost of a node not marked valid is not used; such an entry counts as cost 0.
    e.cost = node && node->valid ? node->cost : 0;
    return e;
}

void ChBP(int level, const std::vector<HuntEntry>& entries) {
    if (entries.empty()) return;
    Log(level) << "ChBP(): " << entries.size() << " elements:" << std::endl;
    for (const HuntEntry& e : entries) {
        auto& line = Log(level);
        line << DescribeTarget(e.candidate);
        // Zero scores and costs are left out of the line, so their absence in the log means 0.
        if (e.score != 0) line << ", score " << e.score;
        if (e.cost != 0) line << ", cost " << e.cost;
        line << std::endl;
    }
}

bool ClearLeadValidFlag(std::vector<HuntEntry>& entries) {
    // A lone entry keeps its flag, or the pruning would leave nothing to choose.
    if (entries.size() < 2) return false;
    HuntEntry& lead = entries.front();
    if (lead.enabled || lead.score != 0 || lead.cost != 0) return false;
    lead.valid = 0;
    return true;
}

void PruneHuntEntries(std::vector<HuntEntry>& entries) {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const HuntEntry& e) { return !e.valid; }),
        entries.end());
    if (entries.empty()) return;
    std::stable_sort(entries.begin(), entries.end(), [](const HuntEntry& a, const HuntEntry& b) {
        return a.score != b.score ? a.score > b.score : a.cost < b.cost;
    });
    // Both values are copied out before the erase, so the comparison does not lean on an element
    // of the list being changed.
    const int score = entries.front().score, cost = entries.front().cost;
    entries.erase(
        std::find_if(entries.begin(), entries.end(),
                     [&](const HuntEntry& e) { return e.score != score || e.cost != cost; }),
        entries.end());
    auto position = [](const HuntEntry& e) {
        // An entry without a square gets the position (-1, -1), which lets it be sorted without
        // following a null pointer.
        return e.candidate ? e.candidate->GetPosition() : CPoint(-1, -1);
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const HuntEntry& a, const HuntEntry& b) {
        const CPoint p = position(a), q = position(b);
        return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
}
