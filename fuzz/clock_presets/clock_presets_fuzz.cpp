// Any bytes as the clocks file of the Cache folder, read as the challenge
// dialogs read it: each preset a duration the dialogs show and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "chat/challenge_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/qv-clocks-fuzz-" + std::to_string(getpid()) + ".xml";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::map<std::string, std::vector<std::string>> lists = {
        {"//Grace/Duration", {}}, {"//Chess/Duration", {}}, {"//Chess/Bonus", {}}};
    KZ::ReadClockPresets(path, lists);
    std::remove(path.c_str());
    for (const auto& [key, list] : lists)
        for (const std::string& preset : list)
            if (KZ::NormaliseClockPreset(preset) != preset) std::abort();
    return 0;
}
