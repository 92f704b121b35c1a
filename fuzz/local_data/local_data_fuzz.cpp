// Any bytes as the user's ".nld" file, read as the lobby reads it when the
// user enters. Leaving writes the file again: entering and leaving once
// more writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/lobby_session.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::EnsureWidgetApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::LobbySession session;
    {
        std::ofstream out(session.NldPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!session.Enter()) std::abort();
    session.Leave();
    const std::string written = FileText(session.NldPath());
    if (!session.Enter()) std::abort();
    session.Leave();
    if (FileText(session.NldPath()) != written) std::abort();
    return 0;
}
