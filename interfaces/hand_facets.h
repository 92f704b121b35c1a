#pragma once
// The game window's facets for the hand and the whirlpool (the discard pile).
#include "interfaces/kernel_types.h"

class IHand {
public:
    virtual ~IHand() = default;
    // The next card of the deck; (0, 0) when it is empty.
    virtual SDeckEntry NextCard() = 0;
    virtual void CardDrawn(CSpell* spell, int slot) = 0;
    virtual void PutButtonBack(CSpell* spell) = 0;
};

class IWhirlpool {
public:
    virtual ~IWhirlpool() = default;
    // False, with the reasons in `reason`, when the spell may not be discarded.
    virtual bool CanDiscard(CSpell* spell, std::string& reason) = 0;
    virtual void SetPendingDiscard(CSpell* spell) = 0;
};
