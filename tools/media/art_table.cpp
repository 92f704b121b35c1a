/*
 * Turns the text of the art table into entries grouped by kind and key, and answers look-ups in
 * them. Load reads the whole file and hands it to Parse, which gathers the entries aside and moves
 * them into the table only after the last line has passed; a failure leaves the table empty.
 * ArtTable shares one table across the process and loads it again when the folder given to
 * SetMediaSourceDir leads to another path.
 */
#include "tools/media/art_table.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace qvmedia {

namespace {

const std::set<std::string>& Kinds() {
    static const std::set<std::string> kinds{"card", "helper", "scenario", "terrain", "creature"};
    return kinds;
}

} // namespace

// The higher bound is tested first: 4095 is a card, 4096 and 8191 are helpers, 8192 is a scenario.
std::string NumberKind(int number) {
    if (number >= 8192) return "scenario";
    if (number >= 4096) return "helper";
    return "card";
}

bool CArtTable::Load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path.string() + ": cannot be opened";
        m_entries.clear();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (Parse(text.str(), error)) return true;
    if (error) *error = path.string() + ": " + *error;
    return false;
}

bool CArtTable::Parse(const std::string& text, std::string* error) {
    std::map<std::string, std::map<std::string, SArtEntry>> entries;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        m_entries.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind, key, icons, tint;
        // Blank lines and comment lines are skipped after being counted, so error messages keep
        // the file's own line numbers.
        if (!(words >> kind) || kind[0] == '#') continue;
        if (!Kinds().count(kind)) return fail("unknown kind \"" + kind + "\"");
        if (!(words >> key >> icons >> tint)) return fail("needs a key, icons and a tint");
        SArtEntry entry;
        entry.line = number;
        std::size_t from = 0;
        // For "a+b" the loop stores "a" and the line after it stores "b". For "a+" that last piece
        // is empty and is refused below.
        for (std::size_t plus; (plus = icons.find('+', from)) != std::string::npos; from = plus + 1)
            entry.icons.push_back(icons.substr(from, plus - from));
        entry.icons.push_back(icons.substr(from));
        for (const std::string& icon : entry.icons)
            if (icon.empty()) return fail("an empty icon name");
        if (entry.icons.size() > 2) return fail("more than two icons");
        // Qt also accepts colour names and other hex lengths, hence the tests for seven characters
        // and a leading '#'.
        if (tint.size() != 7 || tint[0] != '#' || !QColor::isValidColorName(QString::fromStdString(tint)))
            return fail("the tint is not #rrggbb");
        entry.tint = QColor(QString::fromStdString(tint));
        // emplace leaves an existing key alone and reports it, so a repeated line is an error
        // instead of replacing the first.
        if (!entries[kind].emplace(key, entry).second) return fail(kind + " " + key + " twice");
    }
    m_entries = std::move(entries);
    return true;
}

// The pointer leads into the table's own map, so it must not be kept across another Load or Parse.
const SArtEntry* CArtTable::Find(const std::string& kind, const std::string& key) const {
    auto k = m_entries.find(kind);
    if (k == m_entries.end()) return nullptr;
    auto e = k->second.find(key);
    return e == k->second.end() ? nullptr : &e->second;
}

const SArtEntry* CArtTable::Number(int number) const {
    return Find(NumberKind(number), std::to_string(number));
}

const std::map<std::string, SArtEntry>& CArtTable::Kind(const std::string& kind) const {
    static const std::map<std::string, SArtEntry> none;
    auto k = m_entries.find(kind);
    return k == m_entries.end() ? none : k->second;
}

namespace {

std::filesystem::path& SourceSlot() {
    static std::filesystem::path dir;
    return dir;
}

} // namespace

void SetMediaSourceDir(const std::filesystem::path& dir) { SourceSlot() = dir; }

const CArtTable& ArtTable() {
    static std::unique_ptr<CArtTable> table;
    static std::filesystem::path loadedFrom;
    std::filesystem::path dir = SourceSlot();
#ifdef QV_MEDIA_SOURCE_DIR
    if (dir.empty()) dir = QV_MEDIA_SOURCE_DIR;
#endif
    const auto path = dir / "data" / "media" / "art.txt";
    // The path is remembered even when loading fails, so the error is printed once and the empty
    // table stays until the path changes. A reload destroys the old table and with it any
    // reference a caller still holds.
    if (!table || loadedFrom != path) {
        table = std::make_unique<CArtTable>();
        loadedFrom = path;
        std::string error;
        if (!table->Load(path, &error)) std::fprintf(stderr, "art table: %s\n", error.c_str());
    }
    return *table;
}

} // namespace qvmedia
