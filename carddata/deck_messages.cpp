/*
 * Words the deck tools' warnings and shows or logs them. The text builders stand apart from the
 * box and the log, so a caller can have the size wording without showing anything. The two cost
 * limits are read from the settings at each call, and the number passed along is the default.
 */
#include "carddata/deck_messages.h"

#include <cctype>
#include <sstream>

#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "foundation/version_info.h"

std::string MinimumSizeText(int required, int deckSize, int checkMode) {
    std::ostringstream text;
    text << "Playing " << GetProductName() << " requires a deck of at least ";
    PutPlural(text, required, "card");
    text << "."
         << " This deck has only ";
    PutPlural(text, deckSize, "card");
    text << ".";
    if (checkMode == 2) text << " Do you want to save this deck anyway?";
    return text.str();
}

int MinimumSizeMessage(int required, int deckSize, int checkMode) {
    // Any other mode gets the same answer as a user who declines, before any text is built or
    // shown.
    if (checkMode != 2 && checkMode != 3) return IDNO;
    const std::string text = MinimumSizeText(required, deckSize, checkMode);
    return ShowSquawkBox(text, checkMode == 2 ? MB_YESNO : MB_OK);
}

std::string IncompatibilityTitle(const std::string& what) {
    std::string title = what + " Incompatibility Error";
    // toupper is defined for unsigned char values, hence the inner cast. With an empty `what` the
    // first character is the suffix's space, so title[0] exists.
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

std::string IncompatibilityMessage(const std::string& what, const std::string& ownName,
                                   int ownValue, const std::string& otherName, int otherValue,
                                   char direction, std::string text) {
    if (text.empty()) text = LookupMessage("Incompatibility_" + what);
    std::ostringstream body;
    body << ownName << "'s " << what << " is not compatible with " << otherName << "'s " << what
         << ".";
    const bool differ = ownValue != otherValue;
    if (differ) {
        body << "\r\n" << ownValue << ": " << ownName << "'s " << what << ".";
        body << "\r\n" << otherValue << ": " << otherName << "'s " << what << ".";
    }
    // One player can be singled out only when the values differ: with own 5 and other 7, '<' names
    // the own player and '>' the other. Equal values fall through to the plain "Please".
    if (direction != 0 && differ) {
        std::string who = "Both players";
        if (direction == '<') who = ownValue < otherValue ? ownName : otherName;
        if (direction == '>') who = ownValue > otherValue ? ownName : otherName;
        body << "\r\n" << who << ", please";
    } else {
        body << "\r\nPlease";
    }
    body << " " << text;
    const std::string shown = body.str();
    KZ::SSquawktLogSentry(1, IncompatibilityTitle(what), MB_ICONERROR) << shown;
    return shown;
}

int MaxSymCostCard() {
    return SRegistry(nullptr, "Debug").Query("MaxSymCostCard", 9);
}

int MaxSymCostTown() {
    return SRegistry(nullptr, "Debug").Query("MaxSymCostTown", 8);
}
