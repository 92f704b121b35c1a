#pragma once
// The seven creature stats, the stat blocks of the unit classes and the
// stat changes some cards make.

struct StatBlock {
    int melee = 0;
    int missile = 0;
    int maxHitPoints = 0;
    int armor = 0;
    int attacks = 1;
    int level = 0;
    int houseBit = 0;

    static constexpr StatBlock Zero() { return {0, 0, 0, 0, 0, 0, 0}; }

    // Adds the first six fields and ORs the house bit.
    StatBlock& operator+=(const StatBlock& o);
    // Subtracts the first six fields and clears the house bits given.
    StatBlock& operator-=(const StatBlock& o);
    bool operator==(const StatBlock&) const = default;
};
StatBlock operator+(StatBlock a, const StatBlock& b);
StatBlock operator-(StatBlock a, const StatBlock& b);

// The class block of a unit class code, chosen by its lowest set bit
// (none, swordsman, archer, monster, novice); the zero block beyond those.
const StatBlock& RecruitClassStats(int classCode);

// The stat changes a card makes; the zero block for cards without any.
const StatBlock& CardStatDeltas(int cardNumber);
