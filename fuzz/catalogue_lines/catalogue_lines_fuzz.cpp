// Any text as catalogue lines: each line as a card data line, a costs
// line, a collection line and a card text line, into tables of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CardDataManager table;
    CCardCollection collection;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        table.ApplyCardDataLine(line);
        table.ApplyCostLine(line);
        collection.ApplyCollectionLine(line);
    }
    collection.Total();
    table.Checksum();
    for (const auto& [number, entry] : table.Entries()) CardDataManager::CardDataLine(entry);
    // The card text reader reads files.
    static const std::string path = "/tmp/qv-catalogue-fuzz-" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    table.LoadCardTextFile(path);
    std::remove(path.c_str());
    return 0;
}
