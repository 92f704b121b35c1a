#include "kernel/orders/orders.h"

#include <sstream>
#include <vector>

#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "foundation/text_helpers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/kernel_records.h"
#include "model/qv_node.h"
#include "spells/spell.h"
#include "spells/spell_node.h"

namespace {

// "(address number name) @holder", the holder the spell's kind designates.
std::string PotentTrace(CSpell* spell) {
    std::string place = DescribeTarget(TargetOfSpellByKindEx(spell));
    return SpellTraceText(spell, spell->GetNumber(), spell->GetName(), &place);
}

std::string Plural(long n, const std::string& noun) {
    std::ostringstream out;
    PutPlural(out, n, noun);
    return out.str();
}

// Withdraws a potent: the kernel withdraws the local player's with a refund
// and records the withdrawal; other orders (a spell filed for the other
// side) cancel their own, or the orders would carry a spell aimed at
// nothing, which the exchange refuses.
void WithdrawPotent(CSpell* spell, COrders& orders) {
    IFWKernel* kernel = CurrentGame() ? CurrentGame()->Kernel() : nullptr;
    const int slot = kernel ? kernel->HandIndexOf(spell) : -1;
    if (kernel && kernel->CancelPotent(spell)) {
        LogKernelRecord(SKioCastPotent(spell->GetName(), slot, {}, true));
        return;
    }
    orders.CancelPotent(spell);
}

} // namespace

COrders::COrders() = default;

COrders::~COrders() = default;

// --- Potents.

bool COrders::AddPotent(CSpell* spell) {
    if (!spell || (m_potents && m_potents->FindNode(spell))) return false;
    CSpellNode* head = m_potents.release();
    CSpellNode::Append(head, spell);
    m_potents.reset(head);
    ListSpellOrders();
    return true;
}

bool COrders::FileSpell(CSpell* spell) {
    if (!AddPotent(spell)) return false;
    spell->SetInPlay(true);
    return true;
}

bool COrders::HasPotent(const CSpell* spell) const {
    return spell && m_potents && m_potents->FindNode(spell);
}

bool COrders::CancelPotent(CSpell* spell) {
    if (!spell) return false;
    SSpellHold hold(spell);
    Log(5) << "Cancelling " << PotentTrace(spell) << std::endl;
    bool found = HasPotent(spell);
    if (!found) {
        Log(5) << "  not found!" << std::endl;
    } else {
        if (CSpellTarget* holder = TargetOfSpellByKindEx(spell)) holder->RemovePending(spell);
        CSpellNode* head = m_potents.release();
        CSpellNode::Remove(head, spell);
        m_potents.reset(head);
        // Out of play, the spell lets go of its target.
        spell->SetInPlay(false);
    }
    ListSpellOrders();
    return found;
}

void COrders::ClearSpellOrders() {
    Log(5) << "CO::CSO(): clearing potents" << std::endl;
    ListSpellOrders();
    while (m_potents) {
        CSpell* spell = m_potents->Spell();
        if (spell && CancelPotent(spell)) continue;
        // A node that holds no live spell cannot be cancelled: drop it.
        CSpellNode* head = m_potents.release();
        CSpellNode* next = head->Next();
        CSpellNode::DeleteNode(head);
        m_potents.reset(next);
    }
}

void COrders::ListSpellOrders() {
    Log(5) << "Potent: {" << std::endl;
    std::vector<SpellRef> lost;
    for (CSpellNode* n = m_potents.get(); n; n = n->Next()) {
        CSpell* spell = n->Spell();
        if (!spell || n->IsDead()) continue;
        Log(5) << "  " << PotentTrace(spell) << std::endl;
        if (!TargetOfSpellByKindEx(spell)) lost.emplace_back(spell);
    }
    Log(5) << "}" << std::endl;
    if (lost.empty()) return;
    Log(2) << "CO::LSO_(): " << Plural(static_cast<long>(lost.size()), "spell")
           << " have null target!" << std::endl;
    // The withdrawal cancels through the kernel, which lists the potents
    // again: that inner listing only traces, and each spell of the snapshot
    // is checked again before it is withdrawn, so each is withdrawn once.
    if (m_withdrawing) return;
    m_withdrawing = true;
    for (const SpellRef& spell : lost) {
        bool stillOrdered = m_potents && m_potents->FindNode(spell.get());
        if (stillOrdered && !TargetOfSpellByKindEx(spell.get())) WithdrawPotent(spell.get(), *this);
    }
    m_withdrawing = false;
}

void COrders::SetPotents(SpellNodeList&& potents) {
    m_potents = std::move(potents);
}

int COrders::CountPotents() const {
    return CSpellNode::Count(m_potents.get());
}

// --- Moves.

bool COrders::SetMove(CGroup* group) {
    if (!group) return false;
    RemoveMove(group);
    if (group->GetMove()->Stays() && !group->IsBot()) return false;
    if (!m_moves) {
        m_moves = std::make_unique<QVNode<CGroup>>(group);
        return true;
    }
    for (QVNode<CGroup>* n = m_moves.get(); n; n = n->Next()) {
        if (!n->Value()) {
            n->SetValue(group);
            return true;
        }
    }
    m_moves->Append(group);
    return true;
}

void COrders::RemoveMove(CGroup* group) {
    if (!m_moves || !group) return;
    QVNode<CGroup>* head = m_moves.release();
    m_moves.reset(head->Remove(group));
}

bool COrders::IsMoving(const CGroup* group) const {
    if (!group) return false;
    for (QVNode<CGroup>* n = m_moves.get(); n; n = n->Next())
        if (n->Value() == group) return true;
    return false;
}

void COrders::SetMoves(GroupNodeList&& moves) {
    m_moves = std::move(moves);
}

int COrders::CountMoves() const {
    return m_moves ? static_cast<int>(m_moves->Values().size()) : 0;
}

// --- Trainees.

bool COrders::AddTrainee(QVCreature* creature) {
    return creature && m_trainees.Add(creature);
}

bool COrders::RemoveTrainee(QVCreature* creature) {
    return m_trainees.Remove(creature);
}

void COrders::ClearTrainees() {
    m_trainees = TraineeSet();
}

bool COrders::SendOrders(IOrderSubmitter* agent, const std::string& nick) {
    // A second send in the same turn keeps the list the first one froze.
    if (!m_trainees.IsEmpty() || m_trainees.Ordered().empty()) {
        m_trainees.LayOut([](const QVCreature* creature) {
            CGroup* group = creature ? creature->GetGroup() : nullptr;
            return group ? group->GetInstanceIndex() : 0;
        });
    }
    Log(5) << "CO::SO(): Sending "
           << Plural(static_cast<long>(m_trainees.Ordered().size()), "trainee") << ", "
           << Plural(CountPotents(), "spell") << ", " << Plural(CountMoves(), "move") << "."
           << std::endl;
    if (!agent) {
        Log(2) << "CO::SO(): no game agent" << std::endl;
        return false;
    }
    return agent->SubmitOrders(m_trainees.Ordered(), m_potents.get(), m_moves.get(), nick);
}
