// Any text as what the chat server sends the lobby, line by line as the
// client's dispatcher routes it: the channel list and its place records,
// the WHO replies and JOIN lines with their person records, NAMES, notices
// and kills, and the private messages (challenges, brags, states, play).
// A line starting with '>' is typed by the user instead (the billboard and
// test commands). The lobby is entered afresh for every input and left at
// its end, as when the user leaves.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/lobby_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::EnsureWidgetApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::LobbySession session;
    if (!session.Enter()) return 0;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (session.Lobby() && std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '>')
            session.Type(line.substr(1));
        else
            session.Receive(line);
    }
    return 0;
}
