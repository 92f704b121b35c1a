#pragma once
// Custom target algorithms of hunting groups: what squares a group hunting
// by a card's rule goes for.
#include <vector>

class CGroup;
class CSquare;
class CSquareArray;
struct SReachNode;

class BCustomTargetAlgorithm {
public:
    virtual ~BCustomTargetAlgorithm() = default;
    // Called before a hunt.
    virtual void Prepare(CGroup* group);
    // True without a node, or when the node's penalty is below 100.
    virtual bool IsUsable(CGroup* group, const SReachNode* node);
    virtual bool IsTarget(CGroup* group, CSquare* square, const SReachNode* node) = 0;
};

// A card's own ranking of a hunting group's targets: fills the priority
// list with node indices of the reach tree, best first; answers the best
// score.
class BCustomPriorityAlgorithm {
public:
    virtual ~BCustomPriorityAlgorithm() = default;
    virtual int Rank(CGroup* group, const std::vector<SReachNode>& tree,
                     const std::vector<int>& valid, std::vector<int>& priority) = 0;
};

// Targets are the usable squares of a set.
class BSquaresTargeting : public BCustomTargetAlgorithm {
public:
    bool IsTarget(CGroup* group, CSquare* square, const SReachNode* node) override;
    virtual bool ContainsSquare(CGroup* group, CSquare* square);
};

// The board's edge squares (its outermost ring).
class CEdgeTargeting : public BSquaresTargeting {
public:
    // The current game's instance, its list brought up to date first.
    static CEdgeTargeting& Instance();
    // Rebuilds the list when the kernel's board is not the one it was
    // built for; answers whether it did.
    bool Refresh();
    bool ContainsSquare(CGroup* group, CSquare* square) override;
    const std::vector<CSquare*>& Squares() const { return m_squares; }

private:
    const CSquareArray* m_board = nullptr;
    std::vector<CSquare*> m_squares;
};
