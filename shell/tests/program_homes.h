#pragma once
// Home folders for the built programs started by the tests: the programs
// and pictures of the build, with Cache, Decks and Logs of their own.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace qvtest {

// The QV_TIME_SCALE the tests give the programs they start: every timer
// and animation of the game runs, in its order, at a twentieth of its
// interval (a battle's attacks, the zooms, the countdowns), and so do the
// input script's pace and sleeps. Settings stay a new user's; only the
// environment carries it.
inline constexpr const char* kProgramTimeScale = "0.05";

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) std::filesystem::copy_file(from, to);
}

// A client home beside the test's: its own Cache, Decks and Logs, the
// programs, pictures and help pages of the build.
inline void MakeClientHome(const std::filesystem::path& built, const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    for (const char* d : {"bin", "Cache", "Decks"}) fs::create_directories(home / d);
    LinkOrCopy(built / "bin" / "quorvel", home / "bin" / "quorvel");
    for (const char* d : {"bitmaps", "images", "sounds", "maps"})
        fs::create_directory_symlink(built / "bin" / d, home / "bin" / d);
    fs::create_directory_symlink(built / "Help", home / "Help");
    for (const auto& e : fs::directory_iterator(built / "Cache"))
        if (fs::is_regular_file(e.path()))
            LinkOrCopy(e.path(), home / "Cache" / e.path().filename());
}

// The local server, as ./run starts it, in `home` with the seeded login
// "guest" (its password from QV_SEED_PASSWORD, which the caller sets): its
// process (0 when it did not start) and the port it wrote ("" when none
// came within 10 s).
struct SLocalServer {
    long pid = 0;
    std::string port;
};
inline SLocalServer StartLocalServer(const std::filesystem::path& built,
                                     const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    fs::create_directories(home / "Server");
    const fs::path portFile = home / "Server" / "port";
    SLocalServer server;
    server.pid = qvplatform::SpawnProcess(
        (built / "bin" / "quorvel-server").string(),
        {"--home", home.string(), "--port", "0", "--chat-port", "0", "--port-file",
         portFile.string(), "--costs", (built / "Server" / "costs.txt").string(), "--seed-login",
         "guest", "--quiet"});
    if (server.pid <= 0) return server;
    for (int i = 0; i < 500 && server.port.empty(); ++i) {
        std::istringstream(ReadFile(portFile)) >> server.port;
        if (server.port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return server;
}

// The lines of the text that hold any of the words; the scripts' own
// lines (which quote what they wait for) never count.
inline std::vector<std::string> LinesWith(const std::string& text,
                                          const std::vector<std::string>& words) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Script: ") != std::string::npos) continue;
        for (const std::string& w : words)
            if (line.find(w) != std::string::npos) {
                found.push_back(line);
                break;
            }
    }
    return found;
}

// Every log of a home, in name order, each after a "==== NAME" line.
inline std::string AllLogs(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    std::string all;
    if (!fs::exists(home / "Logs")) return all;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(home / "Logs")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) all += "==== " + f.filename().string() + "\n" + ReadFile(f);
    return all;
}

} // namespace qvtest
