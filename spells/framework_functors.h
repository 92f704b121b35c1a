#pragma once
// Functors the spell framework gives the card layers and the kernel: the
// base of the functors applied to every square's recruiting structure, the
// terrain replacement, visits of the creatures on a square, and the mana
// choice of the cards that let a player pick a sphere.
#include <vector>

#include "spells/spell_fwd.h"

class CRecruitFactory;

// Applied to a square: the structure's operation when the square has a
// recruiting structure, else 0.
class BOnFactory {
public:
    virtual ~BOnFactory() = default;
    int operator()(CSquare* square);
    virtual int OnFactory(CRecruitFactory* structure) = 0;
};

// The kernel's structure steps, applied to every square in board order.
// The execute step of the turn (the structure phase): 1 for each structure.
class SRFExecute_ : public BOnFactory {
public:
    int OnFactory(CRecruitFactory* structure) override;
};

// The commence step; the flag is 0 right after a scenario load, else 1.
// The novices trained last turn have become recruits or mana.
class SRFCommence_ : public BOnFactory {
public:
    explicit SRFCommence_(int flag) : m_flag(flag) {}
    int OnFactory(CRecruitFactory* structure) override;
    int Flag() const { return m_flag; }

private:
    int m_flag;
};

// Whether a structure stands on the square it names: 1 when it does, 0
// (logged) when not; the kernel runs only such structures' steps.
class SFactoryLegit_ : public BOnFactory {
public:
    int OnFactory(CRecruitFactory* structure) override;
};

// Gives a square of one terrain kind another, for the owner of the spell
// it was made with; answers 1 for a square it changed, else 0.
class SReplaceTerrain {
public:
    SReplaceTerrain(int kind, int newKind, const CSpell* spell);
    int operator()(CSquare* target) const;

private:
    int m_kind;
    int m_newKind;
    CPlayer* m_owner;
};

// Visits every creature of the group on a square (none on an empty one).
class SForEachCreatureOnSquare {
public:
    virtual ~SForEachCreatureOnSquare() = default;
    void operator()(CSquare* square);
    virtual void Visit(QVCreature* creature) = 0;
};

// Appends every creature of the group on a square to its list.
struct CollectSquareCreatures {
    std::vector<QVCreature*> creatures;
    void operator()(CSquare* square);
};

// A mana choice: a player and a sphere bit (Order 1 .. World 32), or no
// player and 0 for none.
struct SManaChoice {
    CPlayer* player = nullptr;
    int sphere = 0;
    bool operator==(const SManaChoice&) const = default;
};
// Gives back the previous choice's mana, then answers the current choice,
// or asks the local player for a sphere next to the board object.
SManaChoice PickManaSphere(CSpellTarget* object, int option, SManaChoice previous,
                           SManaChoice current, CPlayer* required);
