// Any text as game-record lines: each line split into its record, its
// time stamp shortened and tested, positions read from its body.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "model/record_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        SRecordHolder holder;
        ParseRecordLine(line, holder);
        IsTimeStamped(line);
        NothingAfterStamp(line);
        CompactDate(holder.date);
        CompactTime(holder.time);
        std::istringstream body(holder.body);
        CPoint p;
        while (ReadPosition(body, p)) PositionText(p);
        std::istringstream header(line);
        SRecordHolder second;
        ReadRecordHeader(header, second);
    }
    return 0;
}
