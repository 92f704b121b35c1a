#pragma once
// A player for tests: it owns the groups filed with it and the dead groups
// of its graveyard, as the kernel's player does, and records its calls.
#include <map>
#include <memory>
#include <vector>

#include "interfaces/player.h"
#include "testsupport/call_log.h"

namespace qvtest {

class FakePlayer : public CPlayer, public CallLog {
public:
    explicit FakePlayer(int house = 0);
    ~FakePlayer() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;

    int GetHouse() const override { return house; }
    int GetHouseBit() const override;
    void SetHouse(int h) override { house = h; }
    void AddGroup(CGroup* group) override;
    void RemoveGroup(CGroup* group) override;
    bool OwnsGroup(const CGroup* group) const override;
    bool IsMoving(const CGroup* group) const override;
    void BuryCreature(QVCreature* creature) override;
    void BuryGroup(CGroup* group) override;
    void AddFactorySquare(CSquare* square) override;
    void RemoveFactorySquare(CSquare* square) override;
    void AddInitiativeDelta(int amount) override { initiativeDelta += amount; }
    CSpellNode* GetSpellList() const override;
    void AttachSpell(CSpell* spell) override;
    bool ExpireSpell(CSpell* spell) override;
    bool RemoveSpellNode(CSpell* spell) override;
    bool AddTrainee(QVCreature* creature) override;
    bool RemoveTrainee(QVCreature* creature) override;
    bool SetMove(CGroup* group) override;
    void SetMoves(GroupNodeList&& moves) override;
    void AddMana(int sphere, int amount) override;
    const std::vector<CSquare*>& GetFactorySquares() const override { return factorySquares; }
    CSpellNode* GetPotents() const override { return potents; }
    void RemoveMove(CGroup* group) override;
    bool CanAffordSpell(CSpell*) const override { return affordable; }
    const std::vector<CGroup*>& GetGroups() const override { return groups; }

    // Hands a group over to the caller (the list no longer owns it).
    std::unique_ptr<CGroup> Release(CGroup* group);
    // Deletes the graveyard and the groups emptied into it.
    void PurgeGraveyard();

    int house;
    int initiativeDelta = 0;
    std::vector<CGroup*> groups;       // owned
    std::vector<CGroup*> graveyard;    // owned
    std::vector<const CGroup*> moving; // groups with a pending move
    std::vector<CSquare*> factorySquares;
    CSpellNode* spellList = nullptr;
    std::vector<QVCreature*> trainees; // in order of addition
    std::vector<CGroup*> moves;        // the moves list of the orders
    std::map<int, int> mana;           // by sphere bit
    CSpellNode* potents = nullptr;     // the test's list, cleared with the player
    bool affordable = true;
};

} // namespace qvtest
