#pragma once
// Files that replace others: flushed to the disk before the rename that puts
// them in place, and the temporary files a killed run left beside them
// removed later.
#include <string>
#include <vector>

// Flushes the file at `path` to the disk. False when it cannot.
bool SyncFileToDisk(const std::string& path);
// Flushes the folder holding `path`, so that a rename into it lasts.
bool SyncFolderOf(const std::string& path);

// The temporary files a writer makes beside `<name>`: "<name>.tmp<pid>",
// "<name>.tmp-<pid>" and "<name>.new-<pid>" (with SQLite's "-journal",
// "-wal" and "-shm" after it). Answers the pid, or 0 when `file` is none.
long TemporaryFileOwner(const std::string& file);

// Removes from `folder` the temporary files of processes that are no longer
// running and that are older than this process, those of `name` only when
// it is given. Answers the paths that went.
std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder,
                                                   const std::string& name = {});
