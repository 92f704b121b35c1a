#pragma once
// Record lines: typed lines of the log and of game logs, written as
// ":" noun " " keyword " :" body, and read back by the log viewer.
#include <iosfwd>
#include <string>

namespace XQ {

class RLio {
public:
    virtual ~RLio();
    virtual const std::string& Noun() const = 0;
    virtual const std::string& Keyword() const = 0;
    // Reads the rest of the line after the head; false when it is malformed.
    virtual bool ReadBody(std::istream& in) = 0;
    virtual void WriteBody(std::ostream& out) const = 0;
};

// The record's head and body, without an end of line.
std::ostream& operator<<(std::ostream& out, const RLio& record);

} // namespace XQ

// Writes the record as one log line at `level` (only when the line is
// enabled).
void WriteRecordLine(const XQ::RLio& record, int level);
