#pragma once
// The card test of single-sphere cards: a card passes when its catalogue
// cost has a positive count in exactly one of the six spheres. The house
// stored with a deck card is not looked at.
#include "interfaces/kernel_types.h" // IDeckTest

class SCardMonoCost : public IDeckTest {
public:
    bool operator()(int number) const;
    bool Test(int card, int /*house*/) const override { return (*this)(card); }
};
