/*
 * Loads the running program's version strings into one process-wide set of texts, which the
 * getters hand out by reference. The reader finds the module's version block, settles on one
 * language table and answers queries by name from it. ReadVersionInfo drives this and derives the
 * numbers and agent texts. Until it has succeeded once, the getters return empty texts and 0.
 */
#include "foundation/version_info.h"

#include <cstdlib>

#include "foundation/logstream.h"
#include "platform/version_block.h"

namespace {

struct VersionTexts {
    std::string company, product, productVersion, description, fileVersion, internalName, copyright,
        privateBuild, specialBuild;
    int productNumber = 0, fileNumber = 0;
    std::string productAgent, fileAgent;
};

// Built on first use, so a getter called early still finds a constructed object. References from
// the getters stay valid, but their contents change when ReadVersionInfo runs again.
VersionTexts& Texts() {
    static VersionTexts t;
    return t;
}

SFVI& Reader() {
    static SFVI reader;
    return reader;
}

// Returns false so that a caller can log and leave in a single statement.
bool Fail(int error, const char* text) {
    Log(1) << "SFVI: Error " << error << ": " << text << std::endl;
    return false;
}

// The mask keeps the lowest four bits, so callers may shift without trimming the rest.
char HexDigit(unsigned v) {
    return "0123456789abcdef"[v & 15];
}

} // namespace

bool SFVI::Load(const std::string& module) {
    const qvplatform::VersionBlock* block = qvplatform::FindVersionBlock(module);
    if (!block) return Fail(1, "The specified module could not be found.");
    m_module = module.empty() ? qvplatform::OwnModule() : module;
    m_fileName = m_module;
    if (block->tables.empty()) return Fail(2, "The specified resource type cannot be found.");
    m_size = static_cast<unsigned>(block->tables.size());
    // The block is borrowed, not copied; Query reads through this pointer later.
    m_data = block;
    if (block->translations.empty()) return Fail(5, "The specified resource name cannot be found.");
    m_translations = static_cast<int>(block->translations.size());
    m_langCodePage = "040904b0";
    // Exactly one translation names its own table. With several, the default key set above stays
    // in force.
    if (m_translations == 1) {
        const auto& t = block->translations[0];
        std::string text;
        // Four hex digits each, highest first: language 0x0409 gives 0, 4, 0, 9 and code page
        // 0x04b0 gives 04b0, together 040904b0. The digits are lower case, and Query compares the
        // key exactly.
        for (int shift = 12; shift >= 0; shift -= 4) text += HexDigit(t.language >> shift);
        for (int shift = 12; shift >= 0; shift -= 4) text += HexDigit(t.codePage >> shift);
        m_langCodePage = text;
    }
    return true;
}

bool SFVI::LoadOwnModule() {
    return Load("");
}

bool SFVI::LoadLibraryModule(const char* name) {
    // Building a std::string from a null pointer is undefined, so null is mapped to the empty name
    // here.
    return Load(name ? name : "");
}

bool SFVI::Query(const char* name, std::string& out) const {
    if (!m_data || !name) return false;
    // Load is the one place that sets m_data, and it stores a VersionBlock, so the cast back
    // matches.
    auto* block = static_cast<const qvplatform::VersionBlock*>(m_data);
    for (const auto& table : block->tables) {
        if (table.langCodePage != m_langCodePage) continue;
        for (const auto& [key, value] : table.strings)
            if (key == name) {
                out = value;
                return true;
            }
    }
    return false;
}

std::string NormaliseVersionText(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += c == ',' ? '.' : c;
    }
    std::size_t first = out.find('.');
    if (first != std::string::npos) {
        std::size_t second = out.find('.', first + 1);
        if (second != std::string::npos) out.erase(second, 1);
    }
    return out;
}

int VersionTextNumber(const std::string& normalised) {
    std::string digits;
    for (char c : normalised)
        if (c != '.') digits += c;
    // strtol stops at the first character that is not a digit, so a trailing letter is ignored,
    // and an empty text gives 0.
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

bool ReadVersionInfo() {
    SFVI& r = Reader();
    if (!r.LoadOwnModule()) return false;
    VersionTexts& t = Texts();
    // Query leaves its output alone when a string is missing, so old values must be wiped first. A
    // failed load returns before this and keeps the earlier texts.
    t = VersionTexts{};
    r.Query("CompanyName", t.company);
    r.Query("ProductName", t.product);
    r.Query("ProductVersion", t.productVersion);
    r.Query("FileDescription", t.description);
    r.Query("FileVersion", t.fileVersion);
    r.Query("InternalName", t.internalName);
    r.Query("LegalCopyright", t.copyright);
    r.Query("PrivateBuild", t.privateBuild);
    r.Query("SpecialBuild", t.specialBuild);
    // The order matters from here: the numbers are read from the normalised texts, and the agent
    // texts are made from the numbers.
    t.productVersion = NormaliseVersionText(t.productVersion);
    t.fileVersion = NormaliseVersionText(t.fileVersion);
    t.productNumber = VersionTextNumber(t.productVersion);
    t.fileNumber = VersionTextNumber(t.fileVersion);
    t.productAgent = t.product + "/" + std::to_string(t.productNumber);
    t.fileAgent = t.product + "/" + std::to_string(t.fileNumber);
    return true;
}

const std::string& GetCompanyName() {
    return Texts().company;
}
const std::string& GetProductName() {
    return Texts().product;
}
const std::string& GetProductVersion() {
    return Texts().productVersion;
}
const std::string& GetFileDescription() {
    return Texts().description;
}
const std::string& GetFileVersion() {
    return Texts().fileVersion;
}
const std::string& GetInternalName() {
    return Texts().internalName;
}
const std::string& GetLegalCopyright() {
    return Texts().copyright;
}
const std::string& GetPrivateBuild() {
    return Texts().privateBuild;
}
const std::string& GetSpecialBuild() {
    return Texts().specialBuild;
}
int GetProductVersionNumber() {
    return Texts().productNumber;
}
int GetFileVersionNumber() {
    return Texts().fileNumber;
}
const std::string& GetProductAgent() {
    return Texts().productAgent;
}
const std::string& GetFileAgent() {
    return Texts().fileAgent;
}

std::string ProductAndFileVersion() {
    return GetProductName() + " " + GetFileVersion();
}
std::string BuildLabel() {
    return GetPrivateBuild() + " " + GetSpecialBuild();
}

std::string VersionNumberText(int number) {
    std::string t = std::to_string(number);
    // A minus sign is stepped over so that the first dot follows the first digit.
    std::size_t firstDigit = (t[0] == '-') ? 1 : 0;
    if (t.size() <= firstDigit) return t;
    t.insert(firstDigit + 1, ".");
    std::size_t after = firstDigit + 2;
    // 1500 is "1.500" by now; the 5 after the dot gets a zero, giving "1.5000", and the last step
    // makes "1.50.00". 1747 is "1.747", skips this and becomes "1.74.7".
    if (after < t.size() && t[after] == '5') t.insert(after + 1, "0");
    if (t.size() >= 4) t.insert(4, ".");
    return t;
}
