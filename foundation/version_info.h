#pragma once
// The program's version block: the names the program gives itself (the
// settings key, the dictionary's file name, the log's start lines) and the
// version numbers and agent texts that peers and servers see.
#include <string>

// Reads the version block of a module.
class SFVI {
public:
    // `module` "" names the running program.
    bool Load(const std::string& module);
    bool LoadOwnModule();
    // A module by name (null: the running program). The library is not freed.
    bool LoadLibraryModule(const char* name);
    // One string of the block's string table; false (and `out` unchanged)
    // when it has none.
    bool Query(const char* name, std::string& out) const;

    const std::string& ModuleFileName() const { return m_fileName; }
    const std::string& LangCodePage() const { return m_langCodePage; }
    int TranslationCount() const { return m_translations; }

private:
    std::string m_module;
    std::string m_fileName;
    unsigned m_handleWord = 0;
    unsigned m_size = 0;
    const void* m_data = nullptr;
    int m_translations = 0;
    std::string m_langCodePage = "040904b0";
};

// Reads the running program's block into the process-wide texts; false
// (after a "SFVI: Error" log line) when it has none.
bool ReadVersionInfo();

const std::string& GetCompanyName();
const std::string& GetProductName();
const std::string& GetProductVersion(); // normalised, "1.70.0"
const std::string& GetFileDescription();
const std::string& GetFileVersion(); // normalised, "1.74.7"
const std::string& GetInternalName();
const std::string& GetLegalCopyright();
const std::string& GetPrivateBuild();
const std::string& GetSpecialBuild();
int GetProductVersionNumber();        // 1700
int GetFileVersionNumber();           // 1747
const std::string& GetProductAgent(); // "Quorvel/1700"
const std::string& GetFileAgent();    // "Quorvel/1747"

std::string ProductAndFileVersion();
std::string BuildLabel();
// 1747 -> "1.74.7", 1500 -> "1.50.00".
std::string VersionNumberText(int number);

// "1, 7, 4, 7" -> "1.74.7".
std::string NormaliseVersionText(std::string text);
// "1.74.7" -> 1747 (0 without digits).
int VersionTextNumber(const std::string& normalised);
