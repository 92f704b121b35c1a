// Any text as the configuration site's answer, read line by line as the
// client reads it: the servers it names are usable addresses, and a
// notice it gives is answered as a cautious user would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "carddata/server_host_pool.h"
#include "platform/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    XQ::ServerHostPool pool;
    std::size_t pos = 0;
    pool.HandleConfigAnswer([&](std::string& line) {
        if (pos >= body.size()) return false;
        std::size_t end = body.find('\n', pos);
        if (end == std::string::npos) end = body.size();
        line.assign(body, pos, end - pos);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        pos = end + 1;
        return true;
    });
    for (int kind : {XQ::kWebServers, XQ::kLobbyServers})
        for (int i = 0; i < pool.Count(kind); ++i) {
            const XQ::ServerAddress address = pool.Get(kind, i);
            XQ::ServerAddress::FromRecordText(address.RecordText());
        }
    qvplatform::ClearShownBoxes();
    return 0;
}
