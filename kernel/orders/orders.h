#pragma once
// One player's pending orders for the turn being planned: the recruits
// trained this turn (trainees), the spells ordered and already paid for
// (potents) and the groups whose planned move is to be carried out. Each
// player owns one; the turn's end hands the three lists to the game agent,
// and the exchanged orders later replace the potents and moves of both
// players.
#include <memory>
#include <string>
#include <vector>

#include "foundation/numbered_set.h"
#include "interfaces/kernel_types.h"

using TraineeSet = NumberedSet;

// Takes a player's orders at the end of a turn (the game agent). The lists
// stay the orders' own; the submitter only reads them.
class IOrderSubmitter {
public:
    virtual ~IOrderSubmitter() = default;
    // The trainees in the order they are sent; `nick` is empty for the
    // local player's own orders.
    virtual bool SubmitOrders(const std::vector<const QVCreature*>& trainees,
                              const CSpellNode* potents, const QVNode<CGroup>* moves,
                              const std::string& nick) = 0;
};

class COrders {
public:
    COrders();
    virtual ~COrders();
    COrders(const COrders&) = delete;
    COrders& operator=(const COrders&) = delete;

    // --- Potents, in the order they were added; each at most once.
    bool AddPotent(CSpell* spell);
    // A spell the game orders for the player (a lesson's opponent spell): a
    // potent like the player's own, in play while it waits, sent with the
    // player's orders and cast in the next spell phase.
    bool FileSpell(CSpell* spell);
    bool HasPotent(const CSpell* spell) const;
    // Takes the spell off its holder's pending spells and out of the list,
    // and out of play.
    bool CancelPotent(CSpell* spell);
    // Cancels every potent (no refund: this is the orders' own cancel).
    void ClearSpellOrders();
    // Traces the potents and withdraws, with a refund, each one whose
    // target has gone.
    void ListSpellOrders();
    void SetPotents(SpellNodeList&& potents);
    CSpellNode* GetPotents() const { return m_potents.get(); }
    int CountPotents() const;

    // --- Moves: a group stands in the list while it has somewhere to go or
    // moves by itself; re-filing a group moves it to the end.
    bool SetMove(CGroup* group);
    void RemoveMove(CGroup* group);
    bool IsMoving(const CGroup* group) const;
    void SetMoves(GroupNodeList&& moves);
    QVNode<CGroup>* GetMoves() const { return m_moves.get(); }
    int CountMoves() const;

    // --- Trainees, numbered in the order they were added.
    bool AddTrainee(QVCreature* creature);
    bool RemoveTrainee(QVCreature* creature);
    void ClearTrainees();
    TraineeSet& GetTrainees() { return m_trainees; }
    const TraineeSet& GetTrainees() const { return m_trainees; }

    // Freezes the trainees in (group number, order of addition) and hands
    // the three lists to the submitter; its answer.
    bool SendOrders(IOrderSubmitter* agent, const std::string& nick);

private:
    TraineeSet m_trainees;
    SpellNodeList m_potents;
    GroupNodeList m_moves;
    // Set while withdrawn potents are being cancelled: the cancel path
    // lists the potents again, and must not withdraw a second time.
    bool m_withdrawing = false;
};
