#pragma once
// Wrappers of the operating system for the rest of the program: pumped
// waits, named mutexes, machine facts, folder and file operations, numbered
// file names, file enumeration, socket addresses and error texts.
// Paths use "/"; a "\" in a path given here is taken as "/".
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/record_line.h"

namespace qvplatform {
class NamedMutex;
}

// --- message pump and waits ------------------------------------------------

void CloseMainWindow();
void PumpMessages();
// Pumps for `seconds`; 0 returns at once.
void WaitPumping(std::int64_t seconds);

class IWaitCondition {
public:
    virtual ~IWaitCondition();
    virtual bool Holds() = 0;
};
// Pumps until the condition holds (true) or the time is up (false); the
// time is checked first, so 0 seconds gives false at once.
bool WaitPumpingUntil(std::int64_t seconds, IWaitCondition& condition);
bool WaitPumpingUntil(std::int64_t seconds, const std::function<bool()>& condition);

// --- system facts ----------------------------------------------------------

// The named mutex of a path ("\" replaced by "/"); null when the system
// refuses. Shared files are opened while it is held.
std::unique_ptr<qvplatform::NamedMutex> CreatePathMutex(const std::string& path);
// The system's text for the calling thread's last error (errno); empty
// when there is none.
std::string LastErrorText();

struct SScreenSize {
    int cx = 0;
    int cy = 0;
};
// The primary screen's size; 0 x 0 when no screen is known.
SScreenSize GetScreenSize();
std::string ScreenSizeText();
// A stable number of the file system that holds the current folder.
std::uint32_t GetVolumeSerial();
std::string PlatformName(int platformId);
// "Linux-" and the kernel release.
std::string WindowsVersionText();
std::string GetHostName();

// "(  3,  14)" / "640x480" and their readers.
void WritePoint(std::ostream& o, long x, long y);
void WriteSize(std::ostream& o, long cx, long cy);
bool ReadPoint(std::istream& in, long& x, long& y);
bool ReadSize(std::istream& in, long& cx, long& cy);

// --- folders and files -----------------------------------------------------

// The user's own data folder ($XDG_DATA_HOME/quorvel, else
// ~/.local/share/quorvel), made when missing. It is the root that the
// folder table calls the Windows folder; nothing is ever written to a
// system folder.
// The user's XDG folder of a kind: the variable `xdgVariable` when it holds
// an absolute path, else `homeRelative` below $HOME (or /tmp); then quorvel.
std::string UserXdgFolder(const char* xdgVariable, const char* homeRelative);
std::string GetWindowsFolder();
const std::string& WindowsFolder();
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);
// The folder that holds a file chosen in a file dialog.
std::string DialogFolder(const std::string& chosenPath);

bool IsDirectory(const std::string& path);
bool IsPlainFile(const std::string& path);
bool IsDotsName(const std::string& path);
bool IsRealDirectory(const std::string& path);
// 3 real folder, 2 folder reached through "." or "..", 1 plain file, 0 none.
int PathKind(const std::string& path);
bool MkDirectory(const std::string& path);
// Makes the folder and its missing ancestors; answers how many it made.
int MkDirPath(const std::string& path);
bool DeletePath(const std::string& path);
// Fails when the target exists.
bool MovePath(const std::string& from, const std::string& to);
// Replaces the target (atomically where the system allows).
bool ReplacePath(const std::string& from, const std::string& to);
// folder + "/" + name + NN + suffix + ".txt" for the first NN of 01..count
// that is free, else the oldest (lowest number among equals), deleted.
// An empty folder means the user's data folder.
std::string NumberedFileName(int count, const std::string& name, const std::string& folder,
                             const std::string& suffix);

struct SFoundFile {
    std::string name;  // file name
    std::string path;  // full path
    std::string title; // file name without extension
};
using FindAcceptTest = std::function<bool(const std::string& path)>;
using FindNameGetter = std::function<std::string(const SFoundFile&)>;
std::string FoundFileName(const SFoundFile& f);
std::string FoundFilePath(const SFoundFile& f);
std::string FoundFileTitle(const SFoundFile& f);
// Appends the entries matching a wildcard pattern (folder part included);
// answers the list's size.
int FindFiles(const std::string& pattern, const FindAcceptTest& accept,
              const FindNameGetter& getName, std::vector<std::string>& list);
// The same for each of the ";"-separated patterns in `folder`.
int FindFilesInList(const std::string& folder, const std::string& patterns,
                    const FindAcceptTest& accept, const FindNameGetter& getName,
                    std::vector<std::string>& list);

// --- sockets ---------------------------------------------------------------

struct SocketAddress {
    std::string address; // dotted IPv4
    int port = 0;
    bool IsEmpty() const { return address.empty(); }
};

bool IsSocketOpen(int socket);
SocketAddress GSN_s(int socket);
SocketAddress GPN_s(int socket);
bool LogSocketConnected(int socket);
// Socket error codes are the WSA numbers (10004..10101).
std::string SocketErrorName(unsigned code);
std::string SocketErrorDescription(unsigned code);
std::string SocketErrorText(unsigned code);
// The WSA number of an errno value (the value itself when none fits).
unsigned SocketErrorFromErrno(int err);
unsigned ReportSocketError(const std::string& text, unsigned code, int level);
unsigned LogSocketError(const std::string& text, unsigned code);

namespace XQ {

class RWio : public RLio {
public:
    const std::string& Noun() const override;
};

// A socket error as a record line: context text and error text.
class SWioSocketError : public RWio {
public:
    SWioSocketError() = default;
    // Code 0 takes the thread's last error.
    SWioSocketError(std::string text, unsigned code);
    const std::string& Keyword() const override;
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;

    std::string m_text;
    std::uint32_t m_code = 0;
};

} // namespace XQ

// --- start-up --------------------------------------------------------------

unsigned SeedRunTimeRandom();
