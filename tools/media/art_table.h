#pragma once
// The authored art table (data/media/art.txt): for each card, helper,
// scenario spell, terrain kind and creature the pictures show, one or two
// icons of the icon set and a tint. A line reads
//     <kind> <key> <icon>[+<icon>] #rrggbb   [free comment after a '#' word]
// with kinds card, helper, scenario (keyed by number), terrain (by kind
// name) and creature (by monster card number or race name).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QColor>

namespace qvmedia {

struct SArtEntry {
    std::vector<std::string> icons; // one or two
    QColor tint;
    int line = 0;
};

class CArtTable {
public:
    // False with the first bad line's reason; nothing is kept then.
    bool Load(const std::filesystem::path& path, std::string* error = nullptr);
    bool Parse(const std::string& text, std::string* error = nullptr);
    // Null when the table has no entry of that kind and key.
    const SArtEntry* Find(const std::string& kind, const std::string& key) const;
    const SArtEntry* Number(int number) const; // card, helper or scenario
    const std::map<std::string, SArtEntry>& Kind(const std::string& kind) const;

private:
    std::map<std::string, std::map<std::string, SArtEntry>> m_entries;
};

// The kind under which a number's entry stands: card, helper or scenario.
std::string NumberKind(int number);

// The process-wide table, read on first use from the source tree's
// data/media/art.txt (the folder set here, else the build's source tree).
void SetMediaSourceDir(const std::filesystem::path& dir);
const CArtTable& ArtTable();

} // namespace qvmedia
