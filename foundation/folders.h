#pragma once
// The folder table: a number per folder kind (Logs, Cache, bin, maps,
// Decks ...) with its path worked out once at start-up from two roots, the
// user's data folder and the home folder (the installation). The home
// folder is remembered in the settings and checked at every start. One
// installation can hold product variants side by side: a program in
// <home>/<root>/bin gives the product root <root>, and per-variant folders
// get a variant path below <home>/<root>, looked in first.
//
// The file finder maps "\" to "/", matches names without regard to case,
// and retries a missing ".bmp" as ".bm_" and back.
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "foundation/system_helpers.h"

// Folder kinds.
enum : int {
    kDirWindows = 0, // the user's data folder on this system
    kDirHome = 1,
    kDirHelp = 2,
    kDirLogs = 3,
    kDirCache = 4,
    kDirBin = 5,
    kDirBitmaps = 6,
    kDirImages = 7,
    kDirSounds = 8,
    kDirCastles = 9,
    kDirSprites = 10,
    kDirMaps = 11,
    kDirDecks = 12,
};

// Row flags.
inline constexpr int kDirShared = 1;
inline constexpr int kDirPerVariant = 2;

struct SDirEntry {
    int parent = -1;
    std::string name;
    int flags = 0;
    int create = 0;
    std::string path;
    std::string variant;
};

struct SDirKindDef {
    int parent;
    const char* name;
    int flags;
    int create;
};

// The path of a kind; with mode bit 2 the variant path when the row has
// one. Empty for a kind outside the table.
std::string GetDir(int kind, int mode = 2);
const SDirEntry* GetDirEntry(int kind);
int DirKindCount();
const std::string& GetProductRoot();
void AddDirKinds(int firstKind, const SDirKindDef* rows, int count);
void SetDirRoot(int kind, const std::string& path);
// Back to the rows built at program start, unresolved (tests).
void ResetFolderTable();
// The product root of a program folder below a home folder.
std::string ComputeProductRoot(const std::string& exeDir, const std::string& home);
// The read-only data of an installed program: <prefix>/share/quorvel beside
// the program's <prefix>/bin, marked by the install (kInstalledMark). Empty
// when the program runs from a home folder, as in the build tree.
std::string InstalledDataDir(const std::string& exeDir);
inline constexpr const char* kInstalledMark = "quorvel.installed";
// The user's cache folder (XDG_CACHE_HOME, else ~/.cache, then quorvel).
// An installed program keeps what it writes in the user's folders, made on
// first start: logs and decks in the user's data folder, its cache here
// (the shipped cache files are still found below the installation).
std::string UserCacheFolder();

namespace XQ {

// A test of a home folder, with the setting it is remembered in.
class RDirValid {
public:
    RDirValid(std::string valueName, std::string defaultText, std::string prompt);
    virtual ~RDirValid();
    virtual bool IsValid(const std::string& path) const = 0;

    std::string m_valueName;
    std::string m_default;
    std::string m_prompt;
};

} // namespace XQ

namespace KZ {
// Accepts a folder that holds "bin" and "Cache".
class SHomeBinCache : public XQ::RDirValid {
public:
    SHomeBinCache();
    bool IsValid(const std::string& path) const override;
};
} // namespace KZ

namespace Quorvel {
// Also requires "Decks".
class SHomeDecks : public KZ::SHomeBinCache {
public:
    bool IsValid(const std::string& path) const override;
};
} // namespace Quorvel

// The home validation: the remembered folder, else (when none is stored)
// the program's parent folder, else the folder of a file the user locates.
class CRD {
public:
    explicit CRD(XQ::RDirValid& validator);
    bool Validate();
    const std::string& Path() const { return m_path; }

private:
    SRegistry m_registry;
    XQ::RDirValid& m_validator;
    std::string m_path;
};

bool InitFolders(XQ::RDirValid* validator);
// Adds the bitmaps, images and sounds rows; a KZ::SHomeBinCache when no
// validator is given.
bool LibraryFolderSetup(XQ::RDirValid* validator = nullptr);
// Adds the client's rows too; a Quorvel::SHomeDecks when none is given.
bool ClientFolderSetup(XQ::RDirValid* validator = nullptr);

// The full path of an existing file, looked for in the kind's variant
// folder, then its shared folder (kind -1: the name as it is); empty when
// none is found.
std::string FindFile(int kind, const std::string& name);
std::string FindFile(int kind, const char* name);
// Mode 1 as FindFile; 2 also logs a miss at level 2; 3 also squawks it
// (the message id's text, a blank, the name and "!"); any other mode
// answers empty without looking.
std::string FindFileReporting(int kind, const std::string& name, const std::string& messageId,
                              int mode);
// FindFileReporting with mode 3.
std::string FindAppFile(int kind, const std::string& name, const std::string& messageId);
// Flags: 1 the shared folder, 2 the variant folder (or the shared one when
// the kind has none).
std::vector<std::string> ListFolderFiles(int kind, const std::string& pattern,
                                         const FindAcceptTest& accept,
                                         const FindNameGetter& getName, int flags);

namespace XQ {

// Exchanges a held text with a live value.
class BSwaps {
public:
    explicit BSwaps(std::string* text) : m_text(text) {}
    virtual ~BSwaps();
    virtual std::string Get() = 0;
    virtual bool Set(const std::string& value) = 0;
    void Swap();

protected:
    std::string* m_text;
};

// The live value is the current folder (made, one level, when missing).
class CSwapsDir : public BSwaps {
public:
    using BSwaps::BSwaps;
    std::string Get() override;
    bool Set(const std::string& folder) override;
};

// The live value is a text setting (seeded with its default).
class CSwapsReg : public BSwaps {
public:
    CSwapsReg(std::string* text, std::string valueName, std::string subKey,
              const std::string& defaultText);
    std::string Get() override;
    bool Set(const std::string& value) override;

private:
    std::string m_valueName;
    std::string m_subKey;
};

// Without argument: restores the current folder at the end of the scope.
// With a folder: enters it for the scope (the text gets the previous one).
class CDirSentry {
public:
    CDirSentry();
    explicit CDirSentry(std::string& folder);
    virtual ~CDirSentry();
    CDirSentry(const CDirSentry&) = delete;
    CDirSentry& operator=(const CDirSentry&) = delete;

private:
    std::string m_own;
    CSwapsDir m_swaps;
};

// Works in the folder remembered in a setting for the scope; at the end
// the previous folder is current again and the setting remembers the
// folder that was current at the end.
class CRegDirSentry {
public:
    CRegDirSentry(const std::string& valueName, const std::string& subKey,
                  const std::string& defaultFolder);
    virtual ~CRegDirSentry();
    CRegDirSentry(const CRegDirSentry&) = delete;
    CRegDirSentry& operator=(const CRegDirSentry&) = delete;

private:
    void Step();
    std::string m_text;
    CSwapsDir m_dir;
    CSwapsReg m_reg;
};

} // namespace XQ

namespace Quorvel {
// The last folder of a deck dialog, under LastDeck (per product root).
class SDeckDirSentry : public XQ::CRegDirSentry {
public:
    explicit SDeckDirSentry(const std::string& name);
};
// The last folder of game logs, Debug/LastLog.
class SLogDirSentry : public XQ::CRegDirSentry {
public:
    SLogDirSentry();
};
} // namespace Quorvel
