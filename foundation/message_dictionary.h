#pragma once
// The message dictionary: the texts the program shows in squawks, by
// message id, loaded at start-up from "Quorvel Messages.xml" in the Cache
// folder. An XML file holds one <text label="id">message</text> element per
// entry. A file of another extension is read as lines:
//
//     // comment
//     .text CantInitSockets Error: one-line message
//     .text LongOne
//     first line
//     second line            (joined with "\r\n")
#include <istream>
#include <map>
#include <string>

class MessageDictionary {
public:
    // Report modes for a missing file: 2 logs, 3 squawks, others are silent.
    bool Load(int kind, const std::string& name, int mode);
    // Writes the map as XML (root element, one element per entry with the id
    // in `attribute`); the old file stays until the new one is complete.
    bool Save(int kind, const std::string& name, const std::string& root,
              const std::string& element, const std::string& attribute);
    // Reads the line format.
    void ReadLines(std::istream& in);

    std::string Lookup(const std::string& id) const;
    std::map<std::string, std::string>& Entries() { return m_map; }
    const std::map<std::string, std::string>& Entries() const { return m_map; }

private:
    std::map<std::string, std::string> m_map;
};

MessageDictionary& TheMessageDictionary();
// The text of the id, or the empty text.
std::string LookupMessage(const std::string& id);
// Loads GetProductName() + " Messages.xml" from the Cache folder, squawking
// when it is missing.
bool LoadMessageDictionary();
