/*
 * Rebuilds and reads back the lines of a message. Incoming text arrives as whole lines or as
 * pieces joined onto the last line, while the remaining-line count and the partial flag track how
 * far the message has come. Writers append at the tail, and the reader walks the same lines from
 * the front.
 */
#include "foundation/string_list.h"

#include <sstream>

QVStringList::QVStringList(int type, bool multiLine, int linesLeft) : m_multiLine(multiLine) {
    m_lines.reserve(10);
    Reset(type, linesLeft, 0, 0);
}

QVStringList::QVStringList(const QVStringList& other) {
    m_lines.reserve(10);
    *this = other;
}

// Reset must run first because it clears the urgent and partial flags, which are copied after it.
// Without the self-check, a list assigned to itself would lose both.
QVStringList& QVStringList::operator=(const QVStringList& other) {
    if (this == &other) return *this;
    Reset(other.m_type, other.m_linesLeft, other.m_seq, other.m_max);
    m_multiLine = other.m_multiLine;
    m_urgent = other.m_urgent;
    m_partial = other.m_partial;
    m_lines = other.m_lines;
    return *this;
}

void QVStringList::Reset(int type, int linesLeft, int seq, int max) {
    m_type = type;
    m_linesLeft = linesLeft;
    m_seq = seq;
    m_max = max;
    m_urgent = false;
    m_partial = false;
    if (type == 0) m_lines.clear();
}

void QVStringList::AddCompleteLine(const std::string& line) {
    m_lines.push_back(line);
    --m_linesLeft;
    m_partial = false;
}

// With marker '*', the pieces "ab" and "c*" leave the line "abc" and a false flag. The
// remaining-line count is not touched here.
bool QVStringList::AppendPart(const std::string& text, char marker) {
    if (text.empty()) return m_partial;
    // A piece with no line to continue starts one.
    if (m_lines.empty()) m_lines.emplace_back();
    std::string& last = m_lines.back();
    last += text;
    if (last.back() == marker) {
        last.pop_back();
        m_partial = false;
        return false;
    }
    m_partial = true;
    return true;
}

QVStringList& AppendLine(QVStringList& list, const std::string& line) {
    list.AddTail(line);
    return list;
}

QVStringList& AppendStreamLine(QVStringList& list, std::ostringstream& out) {
    list.AddTail(out.str());
    out.str(std::string());
    return list;
}

namespace {
const std::string& EmptyLine() {
    static const std::string empty;
    return empty;
}
} // namespace

// The reference points to m_line, so the next call changes the text behind it.
const std::string& SListReader::Next() {
    if (AtEnd()) return EmptyLine();
    m_line = m_list->Lines()[m_pos++];
    return m_line;
}

SListReader& SListReader::Read(std::string& line) {
    line = Next();
    return *this;
}

SListReader& SListReader::ReadInto(std::istringstream& in) {
    in.str(Next());
    in.clear();
    return *this;
}
