#pragma once
// The game window's side of the "#add" command: finds the cards named by a
// prefix and puts copies on top of the local player's deck. It runs only
// where no opponent is at risk and only when the Debug flag AllowAddCards
// is "on"; every use is logged.
#include <string>

class CardDataManager;

class IAddCardsTarget {
public:
    virtual ~IAddCardsTarget() = default;
    // One copy of the card on top of the local player's deck.
    virtual void PutOnTop(int card) = 0;
    // A line in the own chat pane only (the caller's "Game" lines).
    virtual void ShowLine(const std::string& title, const std::string& text) = 0;
};

// Tutorial (2), replay (3) and a game against the computer (4), with the
// Debug flag on; never a network game.
bool IsAddCardsAllowed(int gameMode);

// Answers how many copies were put on the deck. Lines: "No match.";
// "Added " count " " name "."; or, for several matches, "Ambiguous input,
// append #<i> to disambiguate:" and one line " i: name" per match.
int AddCardsToDeck(int gameMode, const std::string& prefix, int count, CardDataManager& cards,
                   IAddCardsTarget& target);
