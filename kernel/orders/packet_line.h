#pragma once
// Reads the numbers, separators and texts of one order-packet line. It
// reads exactly as a classic-locale istringstream would with `>> int`,
// `>> char` and getline(..., '*'), without building a stream per line.
#include <climits>
#include <string>
#include <string_view>

class SPacketLine {
public:
    explicit SPacketLine(std::string_view line) : m_text(line) {}

    // A decimal number after any blanks, with an optional sign. No digits,
    // or a number beyond int, fails the line.
    SPacketLine& Num(int& v) {
        if (!m_ok) return *this;
        if (!Begin()) {
            m_ok = false;
            return *this;
        }
        std::size_t at = m_pos;
        bool negative = false;
        if (at < m_text.size() && (m_text[at] == '-' || m_text[at] == '+'))
            negative = m_text[at++] == '-';
        const std::size_t digits = at;
        long long value = 0;
        bool over = false;
        while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9') {
            if (value <= (1LL << 40)) value = value * 10 + (m_text[at] - '0');
            else over = true;
            ++at;
        }
        if (at == m_text.size()) m_eof = true;
        if (at == digits) {
            // A lone sign is taken; nothing is stored but 0.
            m_pos = at;
            v = 0;
            Fail();
            return *this;
        }
        m_pos = at;
        if (negative) value = -value;
        if (over || value > INT_MAX || value < INT_MIN) {
            v = negative ? INT_MIN : INT_MAX;
            Fail();
            return *this;
        }
        v = static_cast<int>(value);
        return *this;
    }

    // Any one character after any blanks.
    SPacketLine& Sep() {
        if (!m_ok) return *this;
        if (!Begin()) {
            m_ok = false;
            return *this;
        }
        ++m_pos;
        return *this;
    }

    // The text up to the next '*' (which is taken) or the end of the line.
    // It does not fail the line by itself, but nothing can be read after it
    // once the line is used up.
    SPacketLine& Text(std::string& text) {
        if (!m_ok) return *this;
        if (m_fail || m_eof) {
            m_fail = true;
            return *this;
        }
        const std::size_t star = m_text.find('*', m_pos);
        if (star == std::string_view::npos) {
            text.assign(m_text.substr(m_pos));
            if (m_pos == m_text.size()) m_fail = true;
            m_eof = true;
            m_pos = m_text.size();
        } else {
            text.assign(m_text.substr(m_pos, star - m_pos));
            m_pos = star + 1;
        }
        return *this;
    }

    bool Ok() const { return m_ok; }

private:
    static bool IsBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    // Skips blanks; false (and the line failed) when nothing is left.
    bool Begin() {
        if (m_fail || m_eof) {
            m_fail = true;
            return false;
        }
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
        if (m_pos == m_text.size()) {
            m_eof = true;
            m_fail = true;
            return false;
        }
        return true;
    }
    void Fail() {
        m_fail = true;
        m_ok = false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_ok = true;   // every Num and Sep so far succeeded
    bool m_fail = false; // the stream would be failed
    bool m_eof = false;  // the stream would be at its end
};
