#pragma once
// The record a board choice is filtered by: a reference square for the
// position tests, the player for the own and enemy tests, extra flags and
// the spell number that bit 0x100 of the extra flags rejects.
class CPlayer;
class CSquare;

struct ChoiceFilter {
    CSquare* reference = nullptr;
    CPlayer* player = nullptr;
    int extraFlags = 0;
    int spellNumber = 0;

    // Empty but for the player.
    void Init(CPlayer* forPlayer) { *this = ChoiceFilter{nullptr, forPlayer, 0, 0}; }
};
