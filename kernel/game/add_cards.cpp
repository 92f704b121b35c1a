/*
 * Carries out the add command in steps that each may end it with 0: the mode and flag check, the
 * name lookup, and the demand for exactly one match. Only then does the target receive the copies,
 * followed by the record, the log entry and the line for the player.
 */
#include "kernel/game/add_cards.h"

#include <cstdio>

#include "carddata/card_data.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "model/kernel_records.h"

namespace {

std::string TrimBlanks(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool IsAddCardsAllowed(int gameMode) {
    // The mode is tested first, so the flag cannot open any other mode.
    if (gameMode != 2 && gameMode != 3 && gameMode != 4) return false;
    return ReadRegistryFlagValue("Debug", "AllowAddCards", kFlagOff) == kFlagOn;
}

int AddCardsToDeck(int gameMode, const std::string& prefix, int count, CardDataManager& cards,
                   IAddCardsTarget& target) {
    std::string text = TrimBlanks(prefix);
    if (!IsAddCardsAllowed(gameMode)) {
        Log(2) << "#add refused in game mode " << gameMode << ": " << text << std::endl;
        return 0;
    }
    std::vector<const CardDataEntry*> found = cards.FindByName(text);
    if (found.empty()) {
        target.ShowLine("Game", "No match.");
        return 0;
    }
    if (found.size() > 1) {
        target.ShowLine("Game", "Ambiguous input, append #<i> to disambiguate:");
        // Matches are numbered from 0 in the order of the lookup, so the fourth is labelled " 3:
        // ".
        for (std::size_t i = 0; i < found.size(); ++i) {
            char label[16];
            std::snprintf(label, sizeof label, "%2d: ", static_cast<int>(i));
            target.ShowLine("", label + found[i]->record.name);
        }
        return 0;
    }
    const CardRecord& card = found.front()->record;
    for (int i = 0; i < count; ++i) target.PutOnTop(card.number);
    // The record keeps the trimmed text as it was typed, not the number of the card found.
    WriteRecordLine(SKioAddCard(text, count), 5);
    Log(2) << "#add put " << count << " " << card.name << " on the deck" << std::endl;
    target.ShowLine("Game", "Added " + std::to_string(count) + " " + card.name + ".");
    return count;
}
