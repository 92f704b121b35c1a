#pragma once
// Custom target algorithms of hunting groups: what squares a group hunting
// by a card's rule goes for.
class CGroup;
class CSquare;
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
