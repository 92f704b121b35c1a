/*
 * Loads or stores an object through an archive while holding a mutex made for the file's path.
 * SerializeFileLocked takes the mutex, then either serialises into memory and saves the result, or
 * reads the whole file and serialises from it. A failed save or load goes through one lambda that
 * turns errno into a CFileException. The wait time and the store hook are process-wide settings in
 * function-local statics, created on first use.
 */
#include "foundation/shared_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/system_helpers.h"
#include "foundation/version_info.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"

namespace {
constexpr int kDefaultWaitMs = 30000;

std::function<void(const std::string&)>& StoreHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

int& WaitMs() {
    static int ms = kDefaultWaitMs;
    return ms;
}

std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The raw error number is kept beside the coarser cause, so EROFS and EACCES both read as
// accessDenied but still differ in m_lOsError.
void FillFromErrno(CFileException& e, int err, const std::string& path, const std::string& what) {
    e.m_lOsError = err;
    e.m_strFileName = path;
    e.m_strError = what;
    switch (err) {
    case ENOENT:
        e.m_cause = CFileException::fileNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        e.m_cause = CFileException::accessDenied;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
        e.m_cause = CFileException::badPath;
        break;
    default:
        e.m_cause = CFileException::generic;
    }
}

// Releases the mutex on every way out, exceptions included.
struct SHeld {
    qvplatform::NamedMutex* mutex = nullptr;
    ~SHeld() {
        if (mutex) mutex->Unlock();
    }
};
} // namespace

std::string CFileException::ErrorText() const {
    switch (m_cause) {
    case fileNotFound:
        return m_strFileName + " was not found.";
    case accessDenied:
        return m_strFileName + " could not be accessed.";
    case badPath:
        return m_strFileName + " contains an invalid path.";
    default:
        return "An unexpected error occurred while accessing " + m_strFileName + ".";
    }
}

int SharedFileWaitMs() {
    return WaitMs();
}
void SetSharedFileStoreHook(std::function<void(const std::string&)> hook) {
    StoreHook() = std::move(hook);
}

// Zero is kept, while -1 becomes 30000. With a wait of zero any failed Lock counts as a timeout,
// since no elapsed time is below it.
void SetSharedFileWaitMs(int ms) {
    WaitMs() = ms < 0 ? kDefaultWaitMs : ms;
}

int ReadArchiveSchema(XQ::CArchive& archive) {
    const int schema = archive.GetObjectSchema();
    archive.SetObjectSchema(schema);
    return schema;
}

bool SerializeFileLocked(XQ::CObject& object, const std::string& path, int mode,
                         CFileException* error, int schema) {
    CFileException local;
    CFileException& fe = error ? *error : local;
    const std::string file = Slashed(path);

    std::unique_ptr<qvplatform::NamedMutex> mutex = CreatePathMutex(path);
    SHeld held; // after the mutex, so it lets go before the mutex goes
    if (mutex) {
        // The clock tells two kinds of failed Lock apart. With a wait of 30000, a failure after
        // 30000 ms gives up; one after 5 ms means the lock itself did not work, and the call goes
        // on without it.
        const auto begin = std::chrono::steady_clock::now();
        if (mutex->Lock(WaitMs())) {
            held.mutex = mutex.get();
        } else if (std::chrono::steady_clock::now() - begin >=
                   std::chrono::milliseconds(WaitMs())) {
            Log(2) << "Timed out waiting for: " << path << std::endl;
            return false;
        }
    }
    if (!held.mutex) Log(2) << "Going on without the lock of: " << path << std::endl;

    auto failedOpen = [&](int err, const std::string& what) {
        FillFromErrno(fe, err, file, what);
        Log(2) << "Couldn't open in mode " << mode << ": " << path << std::endl;
        if (!error)
            qvplatform::MessageBox(fe.ErrorText(), GetProductName(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    };

    if (mode == 0) {
        if (held.mutex && StoreHook()) StoreHook()(path);
        XQ::CArchive ar;
        if (schema != 0) ar.SetObjectSchema(schema);
        // Serialising comes before the save, so an exception here leaves the file on disk as it
        // was.
        object.Serialize(ar);
        std::string why;
        // Cleared so that an errno left by earlier work is not reported. If the save fails without
        // setting one, EIO stands in and ends up as the generic cause.
        errno = 0;
        if (!ar.SaveToFile(file, &why)) return failedOpen(errno ? errno : EIO, why);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    errno = 0;
    if (!XQ::CArchive::LoadFile(file, bytes, &why)) return failedOpen(errno ? errno : EIO, why);
    XQ::CArchive ar(std::move(bytes));
    if (schema != 0) ar.SetObjectSchema(schema);
    object.Serialize(ar);
    return true;
}
