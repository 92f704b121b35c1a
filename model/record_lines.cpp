/*
 * Writes game log records as text lines and reads them back. A line is parsed in two stages:
 * ParseRecordLine takes off an optional time stamp and passes the same stream on to
 * ReadRecordHeader, which leaves the body as plain text until ReadRecordBody gives it to a record
 * object. The stamp helpers work on fixed columns of a 19-character stamp instead of parsing
 * words.
 */
#include "model/record_lines.h"

#include <ctime>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::istream& in) {
    while (IsBlank(in.peek())) in.get();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void WriteRecordLine(std::ostream& out, const XQ::RLio& record) {
    out << ':' << record.Noun() << ' ' << record.Keyword() << ' ' << ':';
    record.WriteBody(out);
}

bool ReadRecordHeader(std::istream& in, SRecordHolder& holder) {
    if (in.peek() != ':') return false;
    in.get();
    SkipBlanks(in);
    std::string noun, keyword;
    if (!(in >> noun)) return false;
    SkipBlanks(in);
    // The keyword runs to the next blank, so the blank written before the second colon is needed:
    // without it the colon would become part of the keyword.
    if (!(in >> keyword)) return false;
    SkipBlanks(in);
    // The holder changes only once both words are read, which keeps it intact on failure. Without
    // a second colon the body stays empty and the header still counts as read.
    holder.noun = noun;
    holder.keyword = keyword;
    holder.body.clear();
    if (in.peek() == ':') {
        in.get();
        std::getline(in, holder.body);
    }
    return true;
}

bool ParseRecordLine(const std::string& line, SRecordHolder& holder) {
    std::istringstream in(line);
    // A leading digit marks a stamp. Otherwise date and time are not touched, so a reused holder
    // keeps its earlier ones.
    if (!line.empty() && IsDigit(line[0])) {
        in >> holder.date;
        SkipBlanks(in);
        in >> holder.time;
        SkipBlanks(in);
    }
    return ReadRecordHeader(in, holder);
}

bool ReadRecordBody(const std::string& body, XQ::RLio& record) {
    std::istringstream in(body);
    return record.ReadBody(in);
}

void WriteLogTimePrefix(std::ostream& out) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local) == 0) return;
    out << text << "  ";
}

bool IsTimeStamped(const std::string& line) {
    struct Field {
        std::size_t width;
        int low, high;
        char separator; // '\0' for none
    };
    // Fields start at columns 0, 5, 8, 11, 14 and 17: each step adds the width and one for the
    // separator. Ranges are tested field by field, without regard to the length of the month.
    static const Field fields[] = {{4, 0, 9999, '/'}, {2, 1, 12, '/'}, {2, 1, 31, ' '},
                                   {2, 0, 23, ':'},   {2, 0, 59, ':'}, {2, 0, 59, '\0'}};
    if (line.size() < 19) return false;
    std::size_t at = 0;
    for (const Field& f : fields) {
        if (at + f.width > line.size()) return false;
        if (f.separator) {
            if (at + f.width >= line.size() || line[at + f.width] != f.separator) return false;
        }
        int value = 0;
        for (std::size_t i = 0; i < f.width; ++i) {
            char c = line[at + i];
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value < f.low || value > f.high) return false;
        at += f.width + (f.separator ? 1 : 0);
    }
    return true;
}

bool NothingAfterStamp(const std::string& line) {
    for (std::size_t i = 19; i < line.size(); ++i)
        if (!IsBlank(static_cast<unsigned char>(line[i]))) return false;
    return true;
}

std::string CompactDate(const std::string& date) {
    std::string out;
    for (std::size_t i : {2u, 3u, 5u, 6u, 8u, 9u})
        if (i < date.size()) out += date[i];
    return out;
}

std::string CompactTime(const std::string& time) {
    std::string out;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (i < time.size()) out += time[i];
    return out;
}

void WritePosition(std::ostream& out, CPoint position) {
    // The fill character stays set on a stream, unlike the width, so it is put back for later
    // output.
    char fill = out.fill('0');
    out << '<' << std::setw(2) << position.x << ", " << std::setw(2) << position.y << '>';
    out.fill(fill);
}

std::string PositionText(CPoint position) {
    std::ostringstream out;
    WritePosition(out, position);
    return out.str();
}

bool ReadPosition(std::istream& in, CPoint& position) {
    char open = 0, comma = 0, close = 0;
    int x = 0, y = 0;
    if (!(in >> open >> x >> comma >> y >> close)) return false;
    position = CPoint(x, y);
    return true;
}
