// Hunting: a computer-driven group builds the tree of squares it can reach
// with their path costs, marks the squares worth going to under its move
// descriptor, ranks them, draws one of the best with its own randomizer and
// takes as many steps toward it as its step budget allows. Both clients run
// this identically: every order and tie-break below is fixed.
#include <algorithm>
#include <array>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "foundation/settings.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_shape.h"
#include "model/board_stats.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/hunt_rules.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/custom_targeting.h"
#include "spells/event_codes.h"
#include "spells/spell.h"

using namespace hunt_rules;

namespace {

// Path cost of one step: 1 per coordinate that changes.
int StepCost(const CSquare* a, const CSquare* b) {
    // A diagonal step changes both coordinates and costs 2: from (3, 3) to (4, 4) gives 2, to (4,
    // 3) gives 1.
    CSize d = b->GetPosition() - a->GetPosition();
    return (d.cx != 0 ? 1 : 0) + (d.cy != 0 ? 1 : 0);
}

int HomeListSize(const QVNode<CSquare>* list) {
    int n = 0;
    for (const QVNode<CSquare>* node = list; node; node = node->Next()) ++n;
    return n;
}

bool HomeListHolds(const QVNode<CSquare>* list, const CSquare* square) {
    for (const QVNode<CSquare>* node = list; node; node = node->Next())
        if (node->Value() == square) return true;
    return false;
}

std::string ListText(const std::vector<int>& list) {
    std::ostringstream out;
    out << list.size() << ": {";
    for (int entry : list) out << ' ' << entry;
    out << " }";
    return out.str();
}

BCustomTargetAlgorithm* CustomTargetAlgorithm(QVCreature* first) {
    BCustomTargetAlgorithm* algorithm = nullptr;
    // The pointer stays null unless this call fills it in, and null sends the callers back to the
    // standard target test.
    if (first) first->AlterTargetAlgorithm(ALTER_TARGET_ALGORITHM, first, &algorithm);
    return algorithm;
}

// Relaxations of one reach search, against a tree whose costs would not
// settle; the search itself never needs this many.
constexpr int kRelaxBound = 100000;

} // namespace

// --- Home and mode

int CGroup::GetHuntMode(const MoveDescriptor& descriptor, CSquare* square) {
    // Mode 1 keeps the search inside the home list and needs both a stored list and a home in the
    // descriptor. Otherwise mode 2 searches the board freely. Asking is not a pure read, since the
    // refresh may set a new home.
    if (!m_homeList || !descriptor.home) return 2;
    RefreshHomeList(square);
    return 1;
}

int CGroup::SetHuntMode(int mode) {
    // Reading the old mode can already move the home through RefreshHomeList, before the
    // comparison below.
    int previous = GetHuntMode(GetEffectiveDescriptor(), m_square);
    if (previous != mode) SetHomeSquare(mode == 1 ? m_square : nullptr);
    return previous;
}

void CGroup::RefreshHomeList(CSquare* square) {
    if (!square) square = m_square;
    // The home moves only when the group stands outside its own list. With no list nothing
    // happens, so this never switches mode 1 on.
    if (m_homeList && !HomeListHolds(m_homeList.get(), square)) SetHomeSquare(square);
}

// --- Planning

bool CGroup::PlanHuntMove() {
    MoveDescriptor descriptor = GetEffectiveDescriptor();
    int mode = GetHuntMode(descriptor, m_square);
    // The custom algorithm is prepared once here, before either pass. CollectTargets fetches it
    // again for pass 1.
    if (BCustomTargetAlgorithm* algorithm = CustomTargetAlgorithm(m_first))
        algorithm->Prepare(this);
    // Pass 1 looks for targets and pass 0 is the wider hunt, run only when pass 1 gives no square.
    // An answer equal to the group's own square counts as found, so a group that decides to wait
    // in pass 1 does not go on to pass 0.
    CSquare* target = PlanHunt(m_square, descriptor, mode, 1);
    if (!target) target = PlanHunt(m_square, descriptor, mode, 0);
    if (!target) return false;
    GetMove()->SetDestination(target);
    return true;
}

CSquare* CGroup::PlanHunt(CSquare* square, const MoveDescriptor& descriptor, int mode, int pass) {
    // Priority 9 switches off pass 1, and hunt style 0 switches off pass 0. With both set the
    // group plans nothing.
    if (pass == 1 && descriptor.priority == 9) {
        Log(5) << CreatureDisplayName(m_first) << " @" << DescribeTarget(square) << ": no priority."
               << std::endl;
        return nullptr;
    }
    if (pass == 0 && descriptor.huntStyle == 0) {
        Log(5) << CreatureDisplayName(m_first) << " @" << DescribeTarget(square)
               << ": no hunt style." << std::endl;
        return nullptr;
    }
    // The helpers below share this member tree, and the numbers in valid, priority, chosen and
    // path are indexes into it. Their order is fixed: build, collect, rank, pick, then trace the
    // path. The tree must stay in place until the answer has been read.
    std::vector<SReachNode>& tree = m_reachTree;
    int count = BuildReachTree(descriptor, mode, pass);
    std::vector<int> valid = CollectTargets(descriptor, pass);
    std::vector<int> priority;
    RankTargets(descriptor, pass, valid, priority);
    int chosen = PickAmongBest(priority);
    CSquare* intercept =
        FindIntercept(chosen >= 0 ? tree[static_cast<std::size_t>(chosen)].square : nullptr);
    std::vector<int> path;
    int step = PathToTarget(descriptor, chosen, intercept, path);
    // path[0] is the group's own square, so path[1] is the first square on the way. A shorter path
    // gives no direction to turn to.
    if (path.size() >= 2)
        FaceToward(this, intercept ? intercept : tree[static_cast<std::size_t>(path[1])].square);
    SquawkMoveCosts_(pass, count, valid, priority, chosen, path, step);
    // The square pointer is taken out before the tree is cleared; the index in step means nothing
    // afterwards.
    CSquare* answer = step >= 0 ? tree[static_cast<std::size_t>(step)].square : nullptr;
    tree.clear();
    return answer;
}

int CGroup::BuildReachTree(const MoveDescriptor& descriptor, int mode, int pass) {
    std::vector<SReachNode>& tree = m_reachTree;
    // Mode 1 gets one slot more than the home list, because the group's own square is the root
    // whether or not it is listed. Mode 2 gets 144 slots, one for each cell of a 12 by 12 board.
    int limit = mode == 1   ? (m_homeList ? HomeListSize(m_homeList.get()) + 1 : 0)
                : mode == 2 ? 144
                            : 0;
    // The vector gets its full size here and does not grow during the search, so the node
    // references held below stay valid. Slots that remain unused keep a null square, which
    // CollectTargets skips.
    tree.assign(static_cast<std::size_t>(limit), SReachNode{});
    if (limit == 0 || !m_square) return 0;
    tree[0].square = m_square;
    std::size_t used = 1;
    std::span<const CSize> slice = descriptor.neighbourhood == 1 ? SliceOrthogonal() : SliceEight();
    int relaxations = 0;

    // Lowers a node's cost through a parent and passes it on to its children.
    auto relax = [&](auto&& self, std::size_t node, std::size_t parent) -> void {
        // Calls that change nothing count toward the bound too. Once it is passed, each further
        // call returns at once and costs stay as they are.
        if (++relaxations > kRelaxBound) return;
        SReachNode& n = tree[node];
        const SReachNode& p = tree[parent];
        int step = StepCost(p.square, n.square);
        int cost = p.cost + n.penalty + step;
        // Only a strictly lower cost replaces the parent. On a tie the path found first stays,
        // which keeps the result the same on both clients. This test also ends the recursion when
        // a child list leads back to an ancestor.
        if (cost >= n.cost) return;
        n.parent = static_cast<int>(parent);
        n.cost = cost;
        n.distance = p.distance + step;
        // Relaxing changes no node's children.
        for (std::size_t k = 0; k < tree[node].children.size(); ++k)
            self(self, static_cast<std::size_t>(tree[node].children[k]), node);
    };
    // Where each board cell's square sits in the tree (-1: not yet in it).
    std::array<int, 144> at;
    // This table finds a known square by its cell instead of scanning the tree. Cell (3, 2) has
    // index 2 * 12 + 3 = 27. A square positioned outside the 12 by 12 range gets -1 and is looked
    // up by the scan below.
    at.fill(-1);
    auto cellOf = [](const CSquare* s) {
        const CPoint p = s->GetPosition();
        return p.x >= 0 && p.x < 12 && p.y >= 0 && p.y < 12 ? p.y * 12 + p.x : -1;
    };
    if (const int cell = cellOf(m_square); cell >= 0) at[static_cast<std::size_t>(cell)] = 0;

    // The tree is its own breadth-first queue: nodes appended during the loop raise used and are
    // expanded in turn.
    for (std::size_t i = 0; i < used && i < tree.size(); ++i) {
        // The reach limit applies only to pass 1 in mode 2, and a negative limit means none. It
        // stops a node from being expanded, not from being in the tree: with limit 3, a node at
        // distance 2 is still expanded and a diagonal step from it adds one at distance 4.
        if (mode == 2 && pass == 1 && descriptor.reachLimit >= 0 &&
            tree[i].distance >= descriptor.reachLimit)
            continue;
        std::vector<CSquare*> neighbours = NeighbourSquares(tree[i].square, slice);
        tree[i].children.reserve(slice.size());
        for (CSquare* next : neighbours) {
            if (mode == 1 && !HomeListHolds(m_homeList.get(), next)) continue;
            const int cell = cellOf(next);
            // A value equal to used means the square is not in the tree yet.
            std::size_t found = used;
            if (cell >= 0) {
                if (at[static_cast<std::size_t>(cell)] >= 0)
                    found = static_cast<std::size_t>(at[static_cast<std::size_t>(cell)]);
            } else {
                for (std::size_t j = 0; j < used; ++j)
                    if (tree[j].square == next) {
                        found = j;
                        break;
                    }
            }
            if (found == used) {
                // A full tree takes no more squares, but known ones can still be relaxed.
                if (used >= tree.size()) continue;
                if (cell >= 0) at[static_cast<std::size_t>(cell)] = static_cast<int>(used);
                SReachNode& node = tree[used];
                const SReachNode& parent = tree[i];
                int step = StepCost(parent.square, next);
                node.square = next;
                node.parent = static_cast<int>(i);
                // A square the group may not enter stays in the tree at 100 extra, so it can be a
                // target while paths go around it where they can. The entering test is made from
                // the group's present square, not from the parent node. An orthogonal step from
                // the root onto such a square costs 101.
                node.penalty = CanEnter(m_square, next) ? 0 : 100;
                node.cost = parent.cost + node.penalty + step;
                node.distance = parent.distance + step;
                tree[i].children.push_back(static_cast<int>(used));
                ++used;
            } else {
                // A square already known is also listed as a child here, so the child lists hold
                // cross links. Later cost drops travel along them through relax.
                tree[i].children.push_back(static_cast<int>(found));
                relax(relax, found, i);
            }
        }
    }
    if (relaxations > kRelaxBound)
        Log(2) << DescribeTarget(this) << ": reach search stopped after " << kRelaxBound
               << " relaxations" << std::endl;
    return static_cast<int>(used);
}

// --- Targets

std::vector<int> CGroup::CollectTargets(const MoveDescriptor& descriptor, int pass) {
    std::vector<SReachNode>& tree = m_reachTree;
    std::vector<int> valid;
    // A custom test replaces the standard one only in pass 1; pass 0 uses HuntTargetTest even when
    // the creature has a custom algorithm.
    BCustomTargetAlgorithm* custom = pass == 1 ? CustomTargetAlgorithm(m_first) : nullptr;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        SReachNode& node = tree[i];
        if (!node.square) continue;
        if (custom)
            node.valid = custom->IsTarget(this, node.square, &node);
        else
            node.valid = HuntTargetTest(this, descriptor, pass, node.square);
        // Indexes are added in tree order, so the root, if valid, comes first. RankTargets relies
        // on this.
        if (node.valid) valid.push_back(static_cast<int>(i));
    }
    return valid;
}

int CGroup::RankTargets(const MoveDescriptor& descriptor, int pass, const std::vector<int>& valid,
                        std::vector<int>& priority) {
    priority.clear();
    if (valid.empty()) return 0;
    const std::vector<SReachNode>& tree = m_reachTree;
    // Priority 0 leaves the ranking to a custom algorithm. Without one the list stays empty,
    // PickAmongBest gives -1 and the pass finds nothing.
    if (descriptor.priority == 0) {
        BCustomPriorityAlgorithm* ranking = nullptr;
        if (m_first) m_first->AlterPriorityAlgorithm(ALTER_PRIORITY_ALGORITHM, m_first, &ranking);
        return ranking ? ranking->Rank(this, tree, valid, priority) : 0;
    }
    std::vector<SHuntRecord> records;
    records.reserve(valid.size());
    for (int index : valid) {
        const SReachNode& node = tree[static_cast<std::size_t>(index)];
        SHuntRecord record =
            HuntPriority(pass, descriptor.priority, GetController(), m_square, node.square);
        // The record carries its tree index, so the records that survive pruning can still be
        // traced back to their nodes.
        record.index = index;
        record.cost = node.cost;
        records.push_back(record);
    }
    // In pass 0 the group's own square, at cost 0 and score 0, must not win while there are other
    // candidates, or the group would stay put. When it is the only candidate it remains valid.
    if (records.size() > 1 && records.front().pass == 0 && records.front().score == 0 &&
        records.front().cost == 0)
        records.front().valid = false;
    PruneHuntRecords(records);
    if (records.empty()) return -1;
    // Whatever survives pruning is open to the draw in PickAmongBest. PlanHunt uses only this
    // list, not the returned score.
    for (const SHuntRecord& record : records) priority.push_back(record.index);
    return records.front().score;
}

CSquare* CGroup::ChooseHopSquare(const std::vector<CSquare*>& candidates, int) {
    const MoveDescriptor descriptor = GetEffectiveDescriptor();
    std::vector<SHuntRecord> records;
    records.reserve(candidates.size());
    for (CSquare* square : candidates) {
        // There is no start square and no tree here, so index and cost are set to 0 for each
        // record and path length plays no part in the ranking.
        SHuntRecord record = HuntPriority(1, descriptor.priority, GetController(), nullptr, square);
        record.index = 0;
        record.cost = 0;
        records.push_back(record);
    }
    PruneHuntRecords(records);
    Log(7) << "ChBP(): " << records.size() << " elements:" << std::endl;
    for (const SHuntRecord& record : records) {
        Log(7) << "  " << DescribeTarget(record.square);
        if (record.score) Log(7) << ", score " << record.score;
        if (record.cost) Log(7) << ", cost " << record.cost;
        Log(7) << std::endl;
    }
    if (records.empty()) return nullptr;
    // A single candidate is returned without a draw, so no random number is used up.
    if (records.size() == 1) return records.front().square;
    auto k = static_cast<unsigned>(records.size());
    // The choice comes from the shared random source, not from the group's own randomizer.
    // SharedRandom is given the count, while Draw in PickAmongBest is given the highest index.
    return records[static_cast<std::size_t>(SharedRandom(k))].square;
}

int CGroup::PickAmongBest(const std::vector<int>& priority) {
    if (priority.empty()) return -1;
    // No number is drawn for a single candidate. A group without a randomizer takes the first
    // entry.
    if (priority.size() == 1 || !m_random) return priority.front();
    auto k = static_cast<std::uint32_t>(priority.size());
    // With three candidates this calls Draw(2), and the result is used as the index.
    return priority[m_random->Draw(k - 1, "CGroup")];
}

int CGroup::PathToTarget(const MoveDescriptor& descriptor, int chosen, CSquare* intercept,
                         std::vector<int>& path) {
    path.clear();
    // No target leaves the path empty, and -1 makes PlanHunt return null.
    if (chosen < 0) return -1;
    const std::vector<SReachNode>& tree = m_reachTree;
    // Parents lead back to the root; a tree never holds more nodes than this.
    for (int node = chosen, guard = 0; node >= 0 && guard <= static_cast<int>(tree.size());
         node = tree[static_cast<std::size_t>(node)].parent, ++guard)
        path.push_back(node);
    std::reverse(path.begin(), path.end());
    // Index 0 is the root: the group holds its ground and lets the other group come. The path is
    // already filled, since PlanHunt still needs its length to decide on facing.
    if (intercept) return 0;
    int step = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // The descriptor's neighbourhood is also the step budget. With node costs 0, 1, 2, 3 along
        // the path and a budget of 2, the answer is the node at cost 2. If the first step already
        // costs too much, as a square with the 100 penalty does, step stays 0 and the group
        // remains where it is.
        if (tree[static_cast<std::size_t>(path[i])].cost > descriptor.neighbourhood) break;
        step = path[i];
    }
    return step;
}

CSquare* CGroup::FindIntercept(CSquare* square) {
    CGroup* other = square ? square->GetGroup() : nullptr;
    // Only a group of another controller can be intercepted, and only when this group comes before
    // it under GroupPrecedes.
    if (!other || other == this || other->GetController() == GetController()) return nullptr;
    if (!GroupPrecedes(this, other)) return nullptr;
    CGroupMove* move = other->PeekMove();
    CSquare* destination = move ? move->GetDestination() : nullptr;
    // The other group must have planned a move to a square next to this group. This group's own
    // square counts as next to itself, so a direct approach is met as well.
    return destination && IsNextToPlaced(destination) ? destination : nullptr;
}

// --- The hunt dump

void CGroup::SquawkMoveCosts_(int pass, int count, const std::vector<int>& valid,
                              const std::vector<int>& priority, int chosen,
                              const std::vector<int>& path, int) {
    // The dump runs when the group's flag is set or when the setting contains the letter m. The
    // setting is read again on each call where the flag is off. This must run before PlanHunt
    // clears the tree.
    if (!m_huntDump) {
        const std::string option = ReadKeptString("Debug", "MoveCostMapper", "");
        if (option.find('m') == std::string::npos) return;
    }
    const std::vector<SReachNode>& tree = m_reachTree;
    const SReachNode* node = chosen >= 0 ? &tree[static_cast<std::size_t>(chosen)] : nullptr;
    Log(5) << "  valid   : " << ListText(valid) << std::endl;
    Log(5) << "  priority: " << ListText(priority) << std::endl;
    Log(5) << "  path    : " << ListText(path) << std::endl;
    Log(5) << "SquawkMoveCosts_: " << CreatureDisplayName(m_first) << " @"
           << DescribeTarget(m_square) << ' ' << (pass == 1 ? "TARGETS" : "HUNTS") << ' '
           << DescribeTarget(node ? node->square : nullptr) << " at distance "
           << (node ? node->distance : -1) << "." << std::endl;
    // Without a chosen node there is no cost map to draw; the lists above are still logged.
    if (!node) return;
    static MoveCostMapper mapper;
    Log(5) << mapper.Dump(tree, chosen, count) << std::endl;
}
