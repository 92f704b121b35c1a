#pragma once
// System-wide named mutexes, shared by every process of the user: a lock
// file per name in the user's runtime folder, held with flock. A process
// that dies releases its locks. Like the system mutexes they stand in for,
// they are recursive for the thread that owns them.
#include <string>

namespace qvplatform {

// The folder of the lock files: $XDG_RUNTIME_DIR/quorvel, else
// $TMPDIR/quorvel-<uid> (/tmp without TMPDIR); made private to the user
// (mode 0700). Empty when it cannot be made or belongs to someone else.
std::string RuntimeFolder();
// $TMPDIR/quorvel-<uid>, the folder used when there is no runtime folder.
std::string FallbackRuntimeFolder();
// When XDG_RUNTIME_DIR is unset, makes the fallback folder and points
// XDG_RUNTIME_DIR at it, so that Qt finds a runtime folder of ours and says
// nothing. False when it cannot be made.
bool UseOwnRuntimeFolderWhenUnset();

class NamedMutex {
public:
    explicit NamedMutex(std::string name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file cannot be made; Lock then always fails.
    bool IsValid() const { return !m_lockPath.empty(); }
    const std::string& Name() const { return m_name; }
    const std::string& LockFilePath() const { return m_lockPath; }

    // Waits at most `timeoutMs` milliseconds (negative: without limit).
    bool Lock(int timeoutMs = -1);
    // Releases one Lock of this object.
    void Unlock();
    int HeldCount() const { return m_held; }

private:
    std::string m_name;
    std::string m_lockPath;
    int m_held = 0;
};

} // namespace qvplatform
