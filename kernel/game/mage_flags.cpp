/*
 * Turns the set flags into one text for the log, joined in table order: a word of 6 reads
 * "spells|moves", and a word without named flags reads "none".
 */
#include "kernel/game/mage_flags.h"

std::string CMageFlags::Describe() const {
    static const struct {
        int bit;
        const char* name;
    } kNames[] = {{kSummaryCompared, "sum"}, {kSpellsIn, "spells"},  {kMovesIn, "moves"},
                  {kDrawOffered, "draw"},    {kPondering, "ponder"}, {kExiting, "exit"},
                  {kReturnPosted, "rtl"}};
    std::string text;
    for (const auto& n : kNames) {
        if (!(m_word & n.bit)) continue;
        if (!text.empty()) text += '|';
        text += n.name;
    }
    return text.empty() ? "none" : text;
}
