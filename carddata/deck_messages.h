#pragma once
// The deck tools' messages to the user: the minimum deck size, the
// incompatibility of the two players' programs or card data, and the two
// display limits of mana costs kept in the settings.
#include <string>

#include "foundation/geometry.h"

// "Playing Quorvel requires a deck of at least 30 cards. ..." Check mode 2
// (saving) asks Yes or No, 3 (playing) tells with OK; any other mode shows
// nothing and answers No.
int MinimumSizeMessage(int required, int deckSize, int checkMode);
std::string MinimumSizeText(int required, int deckSize, int checkMode);

// Shows (and logs at level 1) why the two players cannot play together:
// `what` is "version" or "checksum"; `direction` '<' asks the player with
// the lower value, '>' the higher one, any other non-zero character both;
// an empty `text` is the dictionary's "Incompatibility_" + what. Answers
// the text shown.
std::string IncompatibilityMessage(const std::string& what, const std::string& ownName,
                                   int ownValue, const std::string& otherName, int otherValue,
                                   char direction, std::string text);
std::string IncompatibilityTitle(const std::string& what);

// Debug settings: the largest cost total drawn one symbol per unit on a
// card (default 9) and on a town (default 8).
int MaxSymCostCard();
int MaxSymCostTown();
// Where a town's cost strip begins, and the strip redrawn when a cost changes.
inline constexpr CPoint kTownCostOrigin{6, 2};
inline constexpr CSize kTownCostStripSize{180, 21};
