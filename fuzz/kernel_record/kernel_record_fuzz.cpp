// Any text as game-log lines, each read as a kernel record the way the log
// viewer reads one. A record that reads is written again as a log line;
// that line reads back as a record that writes the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "model/kernel_records.h"

namespace {

// The record as the log writes it: after a time stamp.
std::string LineOf(const RKio& record) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "2026/12/17 03:54:38  " << record;
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::unique_ptr<RKio> record = ParseKernelRecordLine(line);
        if (!record) continue;
        const std::string written = LineOf(*record);
        std::unique_ptr<RKio> again = ParseKernelRecordLine(written);
        if (!again || again->Keyword() != record->Keyword() || LineOf(*again) != written)
            std::abort();
    }
    return 0;
}
