#pragma once
// Fixed-width digit patterns, such as the log's time stamp
// "2005/12/31 23:59:59": fields of digits within bounds, each followed by an
// optional separator.
#include <string_view>
#include <vector>

struct DigitField {
    int width = 0;
    int lowest = 0;
    int highest = 0;
    char separator = 0; // 0: none

    int Length() const { return width + (separator ? 1 : 0); }
    bool Matches(std::string_view text, std::size_t position) const;
};

class DigitPattern {
public:
    DigitPattern() = default;
    explicit DigitPattern(std::vector<DigitField> fields);

    int Count() const { return static_cast<int>(m_fields.size()); }
    int TotalLength() const { return m_total; }
    bool Matches(std::string_view text, std::size_t position = 0) const;
    // No space or tab at or after position + the total length.
    bool NoBlankAfter(std::string_view text, std::size_t position = 0) const;

    // "YYYY/MM/DD HH:MM:SS", the time stamp of log lines (length 19).
    static const DigitPattern& LogTimeStamp();

private:
    std::vector<DigitField> m_fields;
    int m_total = 0;
};
