#pragma once
// Whole-file reads and writes of files that the client and the deck editor
// share (collection, decks, saved games), each under the system-wide mutex
// named after the file's path, so one process never reads a file the other
// is halfway through writing. A store builds the new content in memory and
// replaces the file only when it is complete, so a failed store never loses
// the old content.
#include <functional>
#include <string>

namespace XQ {
class CArchive;
class CObject;
} // namespace XQ

// The details of a failed open.
struct CFileException {
    enum Cause { none = 0, generic = 1, fileNotFound = 2, badPath = 3, accessDenied = 5 };
    int m_cause = none;
    int m_lOsError = 0;
    std::string m_strFileName;
    std::string m_strError;

    // The text of the standard error box.
    std::string ErrorText() const;
};

// Mode 0 stores the object, any other mode loads it. False when the path's
// mutex was not free in time or the file could not be written or read; the
// failure is logged, and shown in a box when no exception object is given.
// A schema other than 0 is the archive's object schema. Exceptions of the
// object's serialisation pass through once the mutex is released.
bool SerializeFileLocked(XQ::CObject& object, const std::string& path, int mode,
                         CFileException* error = nullptr, int schema = 0);
// The archive's object schema, left as it was for later reads.
int ReadArchiveSchema(XQ::CArchive& archive);

// How long a caller waits for the path's mutex: 30000 ms.
int SharedFileWaitMs();
// Replaces the wait (tests); a negative value puts 30000 back.
void SetSharedFileWaitMs(int ms);

// Called with the path while a store holds the path's mutex, before the
// file is written; none by default. The deck editor's test switch holds
// the mutex there for a while.
void SetSharedFileStoreHook(std::function<void(const std::string& path)> hook);
