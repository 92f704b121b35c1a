/*
 * Turns a player's planned orders into packet chains, and later carries out the chains of both
 * players. The MakeChain methods read the live game objects and give null instead of an empty
 * chain. Every Execute takes the same path: ResolveBoth finds the objects the packets name and
 * leaves a result in each packet, then Apply acts on the packets marked kResolved, so Apply
 * depends on resolving having run first. Moves and spells go to the agent as one list per side,
 * mana trainings and trainees are carried out for the remote side alone, and mana choices for both
 * sides.
 */
#include "kernel/orders/order_batches.h"

#include "foundation/logstream.h"
#include "interfaces/agent_facets.h"
#include "kernel/game/game_player.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell_node.h"

// Reads the results that resolving left in the packets, so it has to run after ResolveAll. Dropped
// packets do not count as refused. A null chain adds nothing.
void SBatchResult::Add(const BOrderChain* chain) {
    if (!chain) return;
    for (int i = 0; i < chain->Count(); ++i) {
        const IOrderPacket& packet = chain->PacketAt(i);
        if (packet.Result() != EResolve::kRefused) continue;
        // The test uses the count before the increment, so only the first refusal sets the cause.
        // With two local refusals and one remote, refused ends at 3 and the cause is that of the
        // first local packet.
        if (refused++ == 0) cause = packet.Refusal();
    }
}

namespace {
// Adds a refusal that belongs to a whole side and not to a single packet. It raises the count by
// one however many orders are involved, and keeps an earlier cause if there is one.
void RefuseBatch(SBatchResult& result, const std::string& cause) {
    Log(1) << "Refused orders: " << cause << std::endl;
    if (result.refused++ == 0) result.cause = cause;
}
} // namespace

// Both chains are resolved before anything is applied, so the remote packets are checked against a
// game that the local orders of this batch have not yet been applied to. Either chain may be null.
// The local chain is added first, so its cause wins when both sides have refusals.
SBatchResult COrderBatch::ResolveBoth(BOrderChain* local, BOrderChain* remote) {
    if (local) local->ResolveAll(m_agent, -1);
    if (remote) remote->ResolveAll(m_agent, 0);
    SBatchResult result;
    result.Add(local);
    result.Add(remote);
    return result;
}

// --- Moves

std::unique_ptr<CMoveChain> CMoveBatch::MakeChain(const QVNode<CGroup>* moves) const {
    if (!moves) return nullptr;
    auto chain = std::make_unique<CMoveChain>();
    // Room is taken once for all values of the list, before the first packet is placed.
    chain->Reserve(moves->CountValues());
    for (const QVNode<CGroup>* n = moves; n; n = n->Next())
        if (CGroup* group = n->Value()) chain->Emplace(group);
    // A list can have nodes without a group, so the chain may still be empty after the loop.
    if (chain->IsEmpty()) return nullptr;
    return chain;
}

SBatchResult CMoveBatch::Execute(CMoveChain* local, CMoveChain* remote) {
    SBatchResult result = ResolveBoth(local, remote);
    Apply(local, remote);
    return result;
}

namespace {
// Gives null, not an empty list, when the side has no resolved move. The group is the one Resolve
// found on this client.
GroupNodeList CollectGroups(const CMoveChain* chain) {
    GroupNodeList list;
    if (!chain) return list;
    for (int i = 0; i < chain->Count(); ++i) {
        const CMovePacket& packet = chain->At(i);
        if (packet.Result() != EResolve::kResolved || !packet.group) continue;
        if (!list) list = std::make_unique<QVNode<CGroup>>();
        list->Append(packet.group);
    }
    return list;
}

// Works as CollectGroups does, and also gives null when no spell was made. Refused and dropped
// packets are passed over even if they still hold a spell.
SpellNodeList CollectSpells(const CSpellChain* chain) {
    SpellNodeList list;
    if (!chain) return list;
    for (int i = 0; i < chain->Count(); ++i) {
        const CSpellPacket& packet = chain->At(i);
        if (packet.Result() != EResolve::kResolved || !packet.spell) continue;
        if (!list) list = std::make_unique<CSpellNode>();
        list->AddSpell(packet.spell.get());
    }
    return list;
}
} // namespace

void CMoveBatch::Apply(CMoveChain* local, CMoveChain* remote) {
    m_agent.SetMovesBoth(CollectGroups(local), CollectGroups(remote));
}

// --- Potents

// Chains are made for their first packet: most turns order no spell, mana
// training or recruit.
std::unique_ptr<CSpellChain> CSpellBatch::MakeChain(const CSpellNode* potents) const {
    std::unique_ptr<CSpellChain> chain;
    for (const CSpellNode* n = potents; n; n = n->Next()) {
        // Dead nodes can still be linked in the list; they are not sent.
        if (!n->Spell() || n->IsDead()) continue;
        if (!chain) chain = std::make_unique<CSpellChain>();
        chain->Add(std::make_unique<CSpellPacket>(n->Spell()));
    }
    return chain;
}

SBatchResult CSpellBatch::Execute(CSpellChain* local, CSpellChain* remote) {
    SBatchResult result = ResolveBoth(local, remote);
    // The spells are paid from the mana of the turn, never below nothing:
    // both clients sum the same costs against the same mana.
    for (auto [chain, side] : {std::pair{local, -1}, std::pair{remote, 0}}) {
        // Without a game player for the side there is no budget to compare with, and the sum is
        // not checked.
        auto* player = dynamic_cast<CGamePlayer*>(m_agent.PlayerFor(side));
        if (!chain || !player) continue;
        CSpellCost ordered;
        // Only spells that resolved are summed, so a packet refused for its own reasons does not
        // use up the budget.
        for (int i = 0; i < chain->Count(); ++i) {
            CSpellPacket& packet = chain->At(i);
            if (packet.Result() == EResolve::kResolved && packet.spell)
                ordered.Add(OrderedSpellCost(packet.spell.get()));
        }
        // The costs are compared as one sum, so spells that would each fit the budget alone can
        // still exceed it together.
        if (!ordered.IsCoveredBy(player->OrderBudget()))
            RefuseBatch(result, "spells that cost more mana than their sender has");
    }
    Apply(local, remote);
    return result;
}

void CSpellBatch::Apply(CSpellChain* local, CSpellChain* remote) {
    m_agent.SetSpellsBoth(CollectSpells(local), CollectSpells(remote));
}

// --- Mana trainings

std::unique_ptr<CManaChain> CManaBatch::MakeChain(CPlayer* player) const {
    if (!player) return nullptr;
    std::unique_ptr<CManaChain> chain;
    for (CSquare* square : player->GetFactorySquares()) {
        auto* keep = square ? dynamic_cast<CKeep*>(square->GetFactory()) : nullptr;
        // The structure must be a Quorvel, still belong to this player and have a novice turning
        // into mana. A null square or another kind of factory ends up here as a null keep.
        if (!keep || keep->GetOwner() != player || !keep->ManaNovice()) continue;
        if (!chain) chain = std::make_unique<CManaChain>();
        chain->Add(std::make_unique<CManaPacket>(keep));
    }
    return chain;
}

SBatchResult CManaBatch::Execute(CManaChain* local, CManaChain* remote) {
    SBatchResult result = ResolveBoth(local, remote);
    Apply(local, remote);
    return result;
}

// The packet's keep is the one Resolve bound on this client. A training that fails is logged and
// the loop goes on with the next packet.
void CManaBatch::Apply(CManaChain*, CManaChain* remote) {
    if (!remote) return;
    for (int i = 0; i < remote->Count(); ++i) {
        CManaPacket& packet = remote->At(i);
        if (packet.Result() != EResolve::kResolved || !packet.keep) continue;
        // The Quorvel chooses the novice, as for a trainee.
        if (!packet.keep->TrainManaBySlot(-1, packet.house, 1, packet.sphere))
            Log(2) << "CManaBatch: the Quorvel cannot turn a novice into "
                   << ManaName(packet.sphere) << std::endl;
    }
}

// --- Mana choices

std::unique_ptr<CManaChoiceChain> CManaChoiceBatch::MakeChain(CPlayer* player) const {
    auto* owner = dynamic_cast<CGamePlayer*>(player);
    if (!owner || owner->ManaChoices().empty()) return nullptr;
    auto chain = std::make_unique<CManaChoiceChain>();
    int index = PlayerIndexOf(owner);
    // A square lost again since its choice is left out, and of two choices
    // for one square the later holds: a legal game sends none the peer refuses.
    const auto& choices = owner->ManaChoices();
    // For choices on squares A, B, A the first is skipped because index 2 names A again, so the
    // chain holds B and then the last A. Each choice is compared with all that follow it, which is
    // fine for short queues.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        bool later = false;
        for (std::size_t j = i + 1; j < choices.size(); ++j)
            later = later || choices[j].square == choices[i].square;
        if (later || !HoldsSquareMana(choices[i].square, owner)) continue;
        chain->Add(
            std::make_unique<CManaChoicePacket>(choices[i].square, choices[i].sphere, index));
    }
    // Emptied only after the loop has read the choices, and also when every one of them was left
    // out, so no stale choice is sent next turn.
    owner->ClearManaChoices();
    if (chain->IsEmpty()) return nullptr;
    return chain;
}

SBatchResult CManaChoiceBatch::Execute(CManaChoiceChain* local, CManaChoiceChain* remote) {
    SBatchResult result = ResolveBoth(local, remote);
    Apply(local, remote);
    return result;
}

void CManaChoiceBatch::Apply(CManaChoiceChain* local, CManaChoiceChain* remote) {
    // The local choices' mana was planned with until now.
    if (auto* player = dynamic_cast<CGamePlayer*>(m_agent.PlayerFor(-1)); player && local)
        player->ClearPendingChosenMana();
    // Local choices are applied before remote ones. Resolve accepts a choice only for a square
    // whose mana its sender holds.
    for (CManaChoiceChain* chain : {local, remote}) {
        if (!chain) continue;
        for (int i = 0; i < chain->Count(); ++i) {
            CManaChoicePacket& packet = chain->At(i);
            if (packet.Result() != EResolve::kResolved) continue;
            if (!ApplySquareManaChoice(packet.square, packet.sphere, packet.holder))
                Log(2) << "CManaChoiceBatch: no mana to set for " << packet.Describe() << std::endl;
        }
    }
}

// --- Trainees

std::unique_ptr<CTrainChain>
CTrainBatch::MakeChain(const std::vector<const QVCreature*>& trainees) const {
    // The chain is created at the first recruit that is not null, so a list of nulls gives null as
    // an empty list does.
    std::unique_ptr<CTrainChain> chain;
    for (const QVCreature* recruit : trainees) {
        if (!recruit) continue;
        if (!chain) chain = std::make_unique<CTrainChain>();
        chain->Add(std::make_unique<CTrainPacket>(recruit));
    }
    return chain;
}

SBatchResult CTrainBatch::Execute(CTrainChain* local, CTrainChain* remote) {
    SBatchResult result = ResolveBoth(local, remote);
    Apply(local, remote);
    return result;
}

void CTrainBatch::Apply(CTrainChain*, CTrainChain* remote) {
    if (!remote) return;
    for (int i = 0; i < remote->Count(); ++i) {
        CTrainPacket& packet = remote->At(i);
        if (packet.Result() != EResolve::kResolved || !packet.factory) continue;
        // The factory chooses the novice; the new recruit becomes a trainee
        // of its owner and the packet refers to it from now on.
        if (m_trainer) {
            // The trainer may answer none, so the packet's recruit can be null even after a
            // resolved packet was applied.
            packet.recruit = m_trainer(*packet.factory, packet.house, packet.kind);
        } else {
            Log(2) << "CTrainBatch: the factory cannot train a recruit of class " << packet.kind
                   << ", nation " << packet.house << std::endl;
            packet.recruit = nullptr;
        }
    }
}
