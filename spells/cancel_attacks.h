#pragma once
// Helpers that cancel attacks in a battle: one creature's attacks in one
// round (4261), or the attacks of every other creature of a group for the
// battle (4262, which spreads its child 4263 over the group). Also the cast
// of a made helper on behalf of another spell.
#include <string>
#include <vector>

#include "spells/spell.h"

// Casts the helper on the group for the parent, its enchant flag cleared;
// answers the helper, or none when the cast was refused.
CSpell* CastAsHelper(CSpell* spell, CGroup* group, CSpell* parent);
// Sets the seed and casts the spell on the target for the parent.
CSpell* CastWithSeed(CSpell* spell, int seed, CSpellTarget* target, CSpell* parent);

// Cancels its creature's attacks in one combat round: the first round of a
// battle it is present at, else the round after the one it was cast in.
class HCancelAttacks : public QVCreatureSpell {
public:
    static constexpr int kNumber = 4261;
    explicit HCancelAttacks(CPlayer* owner);

    int GetNumber() const override { return kNumber; }
    void Execute() override;
    int OnBeginCombat() override;
    int OnNewCombatRound(int round) override;
    void OnEndCombat() override;
    void AlterAttacksPerTurn(int* value) override;
    void GetCounter(int& value, std::string& label) const override;
    void GetExtraText(std::string& text) const override;

    // More of the same: the next round is cancelled too.
    void AddQuantity(int quantity);
    CSpell* Clone() const;

    int GetQuantity() const { return m_quantity; }
    int GetCurrentRound() const { return m_round; }
    int GetRoundToActIn() const { return m_actRound; }

private:
    int m_quantity = 1;
    int m_round;
    int m_actRound = 0;
};

class HCancelOtherAttacks;

// The copy on each creature of the group; it cancels the attacks of every
// creature but the mother's.
class HCancelOtherAttacksChild : public CInfectiousCreatureSpell {
public:
    static constexpr int kNumber = 4263;
    HCancelOtherAttacksChild(CPlayer* owner, HCancelOtherAttacks* mother);
    ~HCancelOtherAttacksChild() override;

    int GetNumber() const override { return kNumber; }
    void Execute() override;
    void Undo() override;
    CSpell* GetMother() const override;
    void AlterAttacksPerTurn(int* value) override;
    CInfectiousCreatureSpell* NewInstance() const override;

    HCancelOtherAttacks* GetMotherSpell() const;

private:
    // Held: a child outliving its mother still finds it.
    XQ::TRefPtr<CSpell> m_mother;
};

// Cancels the other creatures' attacks for the battle; ends with the
// battle, with its creature, or when its last child is gone.
class HCancelOtherAttacks : public QVCreatureSpell {
public:
    static constexpr int kNumber = 4262;
    explicit HCancelOtherAttacks(CPlayer* owner);
    ~HCancelOtherAttacks() override;

    int GetNumber() const override { return kNumber; }
    bool IsMother() const override { return true; }
    void Execute() override;
    void Undo() override;
    void OnEndCombat() override;
    void OnRemoveMinionFromGame(QVCreature* creature) override;
    CSpell* Clone() const;

    // Children in the order they were cast (never by address: both clients
    // end them in the same order); no child twice.
    bool AddChild(HCancelOtherAttacksChild* child);
    // Removes the child; the mother ends when none is left. False when the
    // child was not there.
    bool RemoveChild(HCancelOtherAttacksChild* child, bool expireWhenEmpty);
    const std::vector<HCancelOtherAttacksChild*>& Children() const { return m_children; }

private:
    std::vector<HCancelOtherAttacksChild*> m_children;
};

// Enters the factories of helpers 4261, 4263 and 4262, in this order.
void RegisterCancelAttackHelpers();
