#pragma once
// The catalogue as the build installs it, for the card sets' catalogue
// tests: the registries' cards with one set's text file and the server's
// cost lines applied, each line expected to take. Also the installed files
// read line by line, for checks that must see every line (a number that
// stands twice, a code the table would fold away).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/card_data.h"

namespace qvtest {

// A file under the build's home folder (QV_BUILD_HOME, or the current one).
inline std::string Installed(const std::string& relative) {
    const char* home = std::getenv("QV_BUILD_HOME");
    return std::string(home ? home : ".") + "/" + relative;
}

// The installed joined costs file.
inline std::string InstalledCosts() {
    return Installed("Server/costs.txt");
}

// Every installed card text file, in name order.
inline std::vector<std::string> InstalledTextFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Installed("Cache"), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("CardText-", 0) == 0 && e.path().extension() == ".txt")
            files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One numbered line of a catalogue file: its number, its text code (a card
// text file's letter; 0 for a cost line), and where it stands.
struct CatalogueLine {
    int number = 0;
    char code = 0;
    std::string file;
    int line = 0;
    std::string text;
};

// The lines of a text: comment ("**") and empty lines left out, line ends cut.
inline std::vector<std::string> ContentLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.rfind("**", 0) != 0) lines.push_back(line);
    }
    return lines;
}

// The cost lines of a costs text, sorted.
inline std::vector<std::string> CostLines(const std::string& text) {
    std::vector<std::string> lines = ContentLines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The numbered lines of one catalogue file. A card text line is
// "number<TAB>code<TAB>text", a cost line "number,..."; a line whose number
// does not read is kept with number -1, so that a check sees it.
inline std::vector<CatalogueLine> ReadCatalogueLines(const std::string& path, bool texts) {
    std::vector<CatalogueLine> lines;
    std::ifstream in(path, std::ios::binary);
    int at = 0;
    for (std::string line; std::getline(in, line);) {
        ++at;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        CatalogueLine l;
        l.file = std::filesystem::path(path).filename().string();
        l.line = at;
        l.text = line;
        std::size_t end = line.find_first_not_of("0123456789");
        const std::size_t digits = end == std::string::npos ? line.size() : end;
        l.number = digits == 0 || digits > 6 ? -1 : std::stoi(line.substr(0, digits));
        if (texts) {
            if (end == std::string::npos || line[end] != '\t' || end + 1 >= line.size())
                l.number = -1;
            else
                l.code = line[end + 1];
        }
        lines.push_back(l);
    }
    return lines;
}

inline std::vector<CatalogueLine> InstalledTextLines() {
    std::vector<CatalogueLine> all;
    for (const std::string& file : InstalledTextFiles()) {
        std::vector<CatalogueLine> lines = ReadCatalogueLines(file, true);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

inline std::vector<CatalogueLine> InstalledCostLines() {
    return ReadCatalogueLines(InstalledCosts(), false);
}

// "CardText-X.txt:12" for a failure message.
inline std::string Where(const CatalogueLine& l) {
    return l.file + ":" + std::to_string(l.line);
}

struct InstalledCatalogue : ::testing::Test {
    explicit InstalledCatalogue(const std::string& textFile) {
        table.FillFromRegistries();
        texts = table.LoadCardTextFile(Installed(textFile));
        std::ifstream costs(InstalledCosts());
        std::string line;
        while (std::getline(costs, line)) {
            if (line.rfind("**", 0) != 0 && !line.empty()) {
                EXPECT_TRUE(table.ApplyCostLine(line)) << line;
            }
        }
    }
    CardDataManager table;
    int texts = 0;
};

} // namespace qvtest
