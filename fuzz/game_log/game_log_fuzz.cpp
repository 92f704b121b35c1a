// Any bytes as a game log opened in the log viewer: the reader steps
// through it to its end, handing over each turn's gathered orders, and
// nothing in the log can stop it or make it read without end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/string_list.h"
#include "shell/logviewer/log_viewer.h"

namespace {

// Keeps what the reader writes and drops what it forwards.
struct Sheet : ILogViewer {
    void Refresh() override {}
    int GameTurn() override { return -1; }
    std::string& LogPath() override { return path; }
    std::string& Started() override { return texts[0]; }
    std::string& GameChannel() override { return texts[1]; }
    std::string& World() override { return texts[2]; }
    std::string& Ranking() override { return texts[3]; }
    std::string& Terms() override { return texts[4]; }
    std::string& Clock() override { return texts[5]; }
    int& Seed() override { return numbers[0]; }
    std::string& ServerAddress() override { return texts[6]; }
    std::string& ServerVersion() override { return texts[7]; }
    std::string& ServerPort() override { return texts[8]; }
    int& ServerReady() override { return numbers[1]; }
    std::string& Motd() override { return texts[9]; }
    int& Turn() override { return numbers[2]; }
    std::string& Result() override { return texts[10]; }
    std::string& Protocol() override { return texts[11]; }
    void ClockState(int, int, int) override {}
    void AddCard(const SKioAddCard&) override {}
    void CastPotent(const SKioCastPotent&) override {}
    void TrainMana(const SKioTrainMana&) override {}
    void TrainRecruit(const SKioTrainRecruit&) override {}
    void MoveGroup(const SKioMoveGroup&) override {}
    void ChooseMana(const SKioChooseMana&) override {}

    std::string path;
    std::string texts[12];
    int numbers[3] = {0, 0, -1};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sheet sheet;
    sheet.path = "/tmp/qv-gamelog-fuzz-" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(sheet.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        CLogViewer viewer(sheet);
        // Every stop reads at least one line.
        for (std::size_t steps = 0;; ++steps) {
            if (steps > size + 2) std::abort();
            viewer.Step();
            if (viewer.LastStop().empty()) break;
            if (viewer.LastStop() == "ORDERS" && viewer.BothReady())
                viewer.DeliverTurn([](const QVStringList&, int) {});
        }
    }
    std::remove(sheet.path.c_str());
    return 0;
}
