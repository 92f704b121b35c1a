/*
 * Tests text in place against a row of fixed-width digit fields. DigitPattern checks the total
 * length once, then hands each DigitField the position where the one before it, separator
 * included, ended; the first mismatch ends the test.
 */
#include "foundation/digit_pattern.h"

bool DigitField::Matches(std::string_view text, std::size_t position) const {
    // The position is compared first: sizes are unsigned, so the subtraction would wrap for a
    // position past the end.
    if (position > text.size() || text.size() - position < static_cast<std::size_t>(Length()))
        return false;
    if (separator && text[position + width] != separator) return false;
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= lowest && value <= highest;
}

DigitPattern::DigitPattern(std::vector<DigitField> fields) : m_fields(std::move(fields)) {
    for (const DigitField& f : m_fields) m_total += f.Length();
}

bool DigitPattern::Matches(std::string_view text, std::size_t position) const {
    if (position > text.size() || text.size() - position < static_cast<std::size_t>(m_total))
        return false;
    for (const DigitField& f : m_fields) {
        if (!f.Matches(text, position)) return false;
        position += f.Length();
    }
    return true;
}

// Text that ends before or right at the pattern's end counts as having no blank.
bool DigitPattern::NoBlankAfter(std::string_view text, std::size_t position) const {
    const std::size_t from = position + m_total;
    if (from >= text.size()) return true;
    return text.find_first_of(" \t", from) == std::string_view::npos;
}

const DigitPattern& DigitPattern::LogTimeStamp() {
    // Each field is judged alone, so "2005/02/31 00:00:00" passes. The lengths add up to 5 + 3 + 3
    // + 3 + 3 + 2 = 19.
    static const DigitPattern pattern({{4, 0, 9999, '/'},
                                       {2, 1, 12, '/'},
                                       {2, 1, 31, ' '},
                                       {2, 0, 23, ':'},
                                       {2, 0, 59, ':'},
                                       {2, 0, 59, 0}});
    return pattern;
}
