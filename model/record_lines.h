#pragma once
// The game log's line format: a record line is ":" noun " " keyword " :"
// body, written after the log's time stamp. These read such lines back,
// test and shorten time stamps, and write board positions in record bodies.
#include <iosfwd>
#include <string>

#include "foundation/geometry.h"
#include "foundation/record_line.h"

// The five texts a parsed line fills; all empty at first.
struct SRecordHolder {
    std::string noun;
    std::string keyword;
    std::string body;
    std::string date;
    std::string time;
};

// Writes ":" noun " " keyword " " ":" and the record's body; the caller ends
// the line.
void WriteRecordLine(std::ostream& out, const XQ::RLio& record);

// Splits a line, with or without its time stamp; false when it holds no
// record header (noun, keyword and body are then left as they were).
bool ParseRecordLine(const std::string& line, SRecordHolder& holder);
// Reads ":" noun keyword [":" body]; false when the text does not start with
// ":" or lacks a noun or keyword.
bool ReadRecordHeader(std::istream& in, SRecordHolder& holder);
// The record's ReadBody on a stream of the body text.
bool ReadRecordBody(const std::string& body, XQ::RLio& record);

// The current local time as "%Y/%m/%d %H:%M:%S" and two blanks; nothing when
// the time cannot be had.
void WriteLogTimePrefix(std::ostream& out);
// The line begins with a valid "YYYY/MM/DD HH:MM:SS" stamp.
bool IsTimeStamped(const std::string& line);
// Nothing but blanks and tabs from the 20th character on (or a shorter line).
bool NothingAfterStamp(const std::string& line);
// "2006/05/17" gives "060517"; "21:04:33" gives "2104".
std::string CompactDate(const std::string& date);
std::string CompactTime(const std::string& time);

// Board positions in record bodies: "<" x ", " y ">", each number at least
// two characters, zero-filled: (3, 11) is <03, 11>.
std::string PositionText(CPoint position);
void WritePosition(std::ostream& out, CPoint position);
// Reads a character, a number, a character, a number and a character.
bool ReadPosition(std::istream& in, CPoint& position);
