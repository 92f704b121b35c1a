#pragma once
// The catalogue as the build installs it, for the card sets' catalogue
// tests: the registries' cards with one set's text file and the server's
// cost lines applied, each line expected to take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "carddata/card_data.h"

namespace qvtest {

// A file under the build's home folder (QV_BUILD_HOME, or the current one).
inline std::string Installed(const std::string& relative) {
    const char* home = std::getenv("QV_BUILD_HOME");
    return std::string(home ? home : ".") + "/" + relative;
}

struct InstalledCatalogue : ::testing::Test {
    explicit InstalledCatalogue(const std::string& textFile) {
        table.FillFromRegistries();
        texts = table.LoadCardTextFile(Installed(textFile));
        std::ifstream costs(Installed("Server/costs.txt"));
        std::string line;
        while (std::getline(costs, line))
            if (line.rfind("**", 0) != 0 && !line.empty())
                EXPECT_TRUE(table.ApplyCostLine(line)) << line;
    }
    CardDataManager table;
    int texts = 0;
};

} // namespace qvtest
