// Any bytes as what the server's web side reads: a costs file, and a
// request's query. Costs that read are written as cost lines and read back
// alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/http_server.h"
#include "server/server_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qvserver;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<CardCost> costs;
    std::string why;
    if (ParseCostLines(text, costs, &why)) {
        std::string lines;
        for (const CardCost& c : costs)
            lines += std::to_string(c.card) + "," + std::to_string(c.first) + "," +
                     std::to_string(c.second) + "," + std::to_string(c.house) + "," +
                     std::to_string(c.rarity) + "\n";
        std::vector<CardCost> again;
        if (!ParseCostLines(lines, again, &why) || again != costs) std::abort();
    }
    ParseQuery(text);
    PercentDecode(text, false);
    PercentDecode(text, true);
    return 0;
}
