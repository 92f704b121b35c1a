#pragma once
// A player of a game as the model, the spells and the cards reach it: red
// (colour index 0), blue (1) or neutral (2). The game kernel's player derives
// from it and owns what is listed here (its groups, graveyard, structure
// squares and spells); the model only files into and asks these lists.
#include <vector>

#include "foundation/object.h"
#include "interfaces/kernel_types.h"

class CDeadSquare;

class CPlayer : public XQ::CObject {
public:
    ~CPlayer() override = default;

    // The square every group stands on while it is off the board.
    static CDeadSquare* GetDeadSquare();

    // House index 1..12 and its house bit.
    virtual int GetHouse() const = 0;
    virtual int GetHouseBit() const = 0;
    virtual void SetHouse(int house) = 0;

    // The groups list, which owns its groups; a null group is ignored.
    virtual void AddGroup(CGroup* group) = 0;
    // Takes the group off the move orders and the groups list (not deleted).
    virtual void RemoveGroup(CGroup* group) = 0;
    virtual bool OwnsGroup(const CGroup* group) const = 0;
    // The groups list in filing order.
    virtual const std::vector<CGroup*>& GetGroups() const = 0;
    // The group has a move among the player's pending orders.
    virtual bool IsMoving(const CGroup* group) const = 0;

    // A creature that left play: the player makes a dead group for it,
    // links the creature to it and keeps it in its graveyard.
    virtual void BuryCreature(QVCreature* creature) = 0;
    // An emptied group joins the graveyard (once).
    virtual void BuryGroup(CGroup* group) = 0;

    // The squares of the player's structures, in the order gained.
    virtual void AddFactorySquare(CSquare* square) = 0;
    virtual void RemoveFactorySquare(CSquare* square) = 0;
    virtual void AddInitiativeDelta(int amount) = 0;

    // The spells the player owns (the head of the list, null when empty):
    // add once; mark dead and undo; unlink without undoing.
    virtual CSpellNode* GetSpellList() const = 0;
    virtual void AttachSpell(CSpell* spell) = 0;
    virtual bool ExpireSpell(CSpell* spell) = 0;
    virtual bool RemoveSpellNode(CSpell* spell) = 0;

    // The squares of the player's structures, in the order gained.
    virtual const std::vector<CSquare*>& GetFactorySquares() const = 0;
    // The pending orders: the potents (head of the list, null when none);
    // a group's move dropped from the moves (SetMove files one).
    virtual CSpellNode* GetPotents() const = 0;
    virtual void RemoveMove(CGroup* group) = 0;
    // Every sphere of the mana left holds the spell's effective cost.
    virtual bool CanAffordSpell(CSpell* spell) const = 0;

    // Kept by the kernel's player; these defaults keep nothing.
    // The player's mana of one sphere bit changes by the amount.
    virtual void AddMana(int sphere, int amount) {}
    // The player's income of one sphere bit, as the next collection would
    // count it.
    virtual int ManaIncome(int sphere) { return 0; }
    // The spell joins the player's orders and is cast in its next spell
    // phase; false when the player keeps no orders.
    virtual bool FileSpell(CSpell* spell) { return false; }
    // The orders of the turn being planned: recruits trained this turn, and
    // the list of groups with somewhere to go (re-filing a group moves it to
    // the end; a null list drops them all).
    virtual bool AddTrainee(QVCreature* creature) { return false; }
    virtual bool RemoveTrainee(QVCreature* creature) { return false; }
    virtual bool SetMove(CGroup* group) { return false; }
    virtual void SetMoves(GroupNodeList&& moves) {}
};
