#pragma once
// Order batches: each makes one kind of chain from a player's orders when
// the orders are submitted, and at execution resolves both players' chains
// of that kind (the local one for side -1, the remote one for side 0) and
// applies them through the order agent. Refused packets are not applied;
// Execute answers how many there were and the first cause.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/orders/order_packets.h"

class CRecruitFactory;
class CSpellNode;
class QVCreature;
template <class T> class QVNode;

struct SBatchResult {
    int refused = 0;
    std::string cause;
    void Add(const BOrderChain* chain);
};

class COrderBatch {
public:
    explicit COrderBatch(IOrderAgent& agent) : m_agent(agent) {}
    virtual ~COrderBatch() = default;
    COrderBatch(const COrderBatch&) = delete;
    COrderBatch& operator=(const COrderBatch&) = delete;

protected:
    // Resolves the local chain for side -1 and the remote chain for side 0.
    SBatchResult ResolveBoth(BOrderChain* local, BOrderChain* remote);
    IOrderAgent& m_agent;
};

class CMoveBatch : public COrderBatch {
public:
    using COrderBatch::COrderBatch;
    // One packet per group of the list, in order; null for an empty list.
    std::unique_ptr<CMoveChain> MakeChain(const QVNode<CGroup>* moves) const;
    SBatchResult Execute(CMoveChain* local, CMoveChain* remote);
    // The groups found, per side, become the players' moves.
    virtual void Apply(CMoveChain* local, CMoveChain* remote);
};

class CSpellBatch : public COrderBatch {
public:
    using COrderBatch::COrderBatch;
    std::unique_ptr<CSpellChain> MakeChain(const CSpellNode* potents) const;
    // Also refuses a side's spells whose costs together exceed the mana
    // its player has for the turn.
    SBatchResult Execute(CSpellChain* local, CSpellChain* remote);
    // The spells made, per side, become the players' potents.
    virtual void Apply(CSpellChain* local, CSpellChain* remote);
};

// The Quorvels' mana trainings: the ordering client has made them when it
// planned the turn; the other client turns a novice of each Quorvel into
// mana when the orders are applied, just after the trainees.
class CManaBatch : public COrderBatch {
public:
    using COrderBatch::COrderBatch;
    // One packet per Quorvel of the player that turns a novice into mana,
    // in the order of its structures; null when none does.
    std::unique_ptr<CManaChain> MakeChain(CPlayer* player) const;
    SBatchResult Execute(CManaChain* local, CManaChain* remote);
    // Only the remote trainings are made: the local ones exist already.
    virtual void Apply(CManaChain* local, CManaChain* remote);
};

// The spheres the players' users chose for squares' mana: applied on both
// clients when the orders are, after the trainings and before the spells
// are paid, so that the mana they grant is in both budgets.
class CManaChoiceBatch : public COrderBatch {
public:
    using COrderBatch::COrderBatch;
    // One packet per queued choice of the player, which are then no longer
    // queued; null when there are none.
    std::unique_ptr<CManaChoiceChain> MakeChain(CPlayer* player) const;
    SBatchResult Execute(CManaChoiceChain* local, CManaChoiceChain* remote);
    virtual void Apply(CManaChoiceChain* local, CManaChoiceChain* remote);
};

// Trains a recruit at the factory for a remote trainee (house bit, kind
// word); answers the new recruit, filed as a trainee of the factory's owner,
// or none.
using FTrainRecruit = std::function<QVCreature*(CRecruitFactory&, int houseBit, int kind)>;

class CTrainBatch : public COrderBatch {
public:
    using COrderBatch::COrderBatch;
    // Without a trainer the remote trainees are logged and not made.
    void SetTrainer(FTrainRecruit trainer) { m_trainer = std::move(trainer); }
    std::unique_ptr<CTrainChain> MakeChain(const std::vector<const QVCreature*>& trainees) const;
    SBatchResult Execute(CTrainChain* local, CTrainChain* remote);
    // Only the remote trainees are made: the local ones exist already.
    virtual void Apply(CTrainChain* local, CTrainChain* remote);

private:
    FTrainRecruit m_trainer;
};
