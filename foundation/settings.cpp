/*
 * Reads and writes values under a key path, and keeps flags and texts that are read often.
 * SRegistry goes to the platform store on every call, opening the key each time and passing
 * results through m_status. ReadRegistryFlagValue and ReadKeptString put a cache in front of it,
 * whose entries count only while the store's generation number is unchanged. The option functions
 * are the flag functions with the sub-key fixed. The paint flood flag is apart from these: a plain
 * copy, refreshed only by ReadPaintFloodFlag.
 */
#include "foundation/settings.h"

#include <map>
#include <mutex>

#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/version_info.h"
#include "platform/settings_store.h"

namespace {
bool g_paintFlood = false;
constexpr unsigned kAllAccess = 0xF003F;
} // namespace

std::string ApplicationKeyPath() {
    // The names come from the version block; read it when start-up has not.
    if (GetProductName().empty()) ReadVersionInfo();
    return "SOFTWARE\\" + GetCompanyName() + "\\" + GetProductName();
}

// A given `path` replaces the application key instead of extending it; `subKey` is appended in
// both cases. A mode other than 1 or 2 only builds the path and leaves the status 0. The
// disposition stays 0 unless mode 1 succeeds.
SRegistry::SRegistry(const char* path, const char* subKey, int mode) {
    m_path = path ? std::string(path) : ApplicationKeyPath();
    if (subKey && *subKey) m_path += "\\" + std::string(subKey);
    if (mode == 1) {
        bool created = false;
        m_status = qvplatform::RegCreateKey(m_path, &created);
        if (m_status == 0) m_disposition = created ? 1 : 2;
    } else if (mode == 2) {
        m_status = qvplatform::RegOpenKey(m_path);
    }
}

SRegistry::SRegistry(const std::string& subKey, const std::string& valueName,
                     const std::string& defaultText)
    : SRegistry(nullptr, subKey.empty() ? nullptr : subKey.c_str(), 1) {
    SeedString(valueName, defaultText);
}

bool SRegistry::SeedString(const std::string& name, const std::string& def) {
    if (def.empty()) return false;
    // A missing value, an empty text and a value of another type all read as empty here, so in
    // each case the default is written.
    if (!QueryString(name, "").empty()) return false;
    return WriteString(name, def);
}

int SRegistry::Query(const std::string& name, int def) {
    qvplatform::RegValue v;
    {
        // The sentry opens the key and stores the result in m_status, which it holds by reference.
        // Its destructor runs at the end of this block, also on the early returns, logs a failure
        // and sets m_status back to 0. LastStatus is therefore 0 after any Query or QueryString,
        // while the write methods leave their status standing.
        SKeyExSentry key(m_root, m_path, kAllAccess, m_status);
        if (m_status != 0) return def;
        m_status = qvplatform::RegQueryValue(m_path, name, v);
        if (m_status != 0) return def;
    }
    if (v.type == qvplatform::kRegDword) return static_cast<int>(v.dword);
    Log(2) << "SRegistry::Query(" << name << ", REG_DWORD):"
           << " Unexpected type " << v.type << ", using default value " << def << "." << std::endl;
    return def;
}

std::string SRegistry::QueryString(const std::string& name, const std::string& def) {
    qvplatform::RegValue v;
    {
        SKeyExSentry key(m_root, m_path, kAllAccess, m_status);
        if (m_status != 0) return def;
        m_status = qvplatform::RegQueryValue(m_path, name, v);
        if (m_status != 0) return def;
    }
    if (v.type == qvplatform::kRegSz) return v.text;
    // A number read as text would be its raw bytes; take the default.
    Log(2) << "SRegistry::QueryString(" << name << ", REG_SZ):"
           << " Unexpected type " << v.type << ", using default value " << def << "." << std::endl;
    return def;
}

bool SRegistry::WriteDword(const std::string& name, std::uint32_t value) {
    // The key is opened, not created: if that fails, nothing is written and the status tells why.
    m_status = qvplatform::RegOpenKey(m_path);
    if (m_status != 0) return false;
    m_status = qvplatform::RegSetValue(m_path, name, qvplatform::RegValue::Number(value));
    return m_status == 0;
}

bool SRegistry::WriteString(const std::string& name, const std::string& text) {
    m_status = qvplatform::RegOpenKey(m_path);
    if (m_status != 0) return false;
    m_status = qvplatform::RegSetValue(m_path, name, qvplatform::RegValue::Text(text));
    return m_status == 0;
}

SKeyExSentry::SKeyExSentry(unsigned, const std::string& keyPath, unsigned, int& status)
    : m_path(keyPath), m_status(status) {
    m_status = qvplatform::RegOpenKey(keyPath);
}

SKeyExSentry::~SKeyExSentry() {
    // A missing key or value is normal for a read with a default, so it is not logged.
    if (m_status != 0 && m_status != qvplatform::kRegNotFound) {
        std::string text = qvplatform::RegStatusText(m_status);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        Log(2) << "~SKeyExSentry(\"" << m_path << "\"): " << text << std::endl;
    }
    // Closing a key of the settings file cannot fail.
    m_status = 0;
}

std::string FlagText(int flag) {
    return flag >= -1 && flag <= 2 ? FlagValueName(flag) : std::string();
}

int FlagFromText(const std::string& text) {
    return FlagValueOf(text);
}

int ReadRegistryFlagValue(const std::string& subKey, const std::string& name, int defaultFlag) {
    // Flags are read in the turn's hot paths: answers are kept until the
    // settings change.
    struct SKept {
        std::uint64_t generation = 0;
        int flag = 0;
    };
    static std::mutex mutex;
    static std::map<std::string, SKept> kept;
    // Made in room kept from the last read.
    thread_local std::string id;
    if (GetProductName().empty()) ReadVersionInfo();
    id = "SOFTWARE\\";
    id += GetCompanyName();
    id += '\\';
    id += GetProductName();
    id += '\\';
    id += subKey;
    // The null characters keep the parts apart: without them sub-key "a" with name "bc" would
    // share an entry with "ab" and "c". The default belongs to the id because it decides the
    // answer when the value is missing.
    id += '\0';
    id += name;
    id += '\0';
    id += std::to_string(defaultFlag);
    const std::uint64_t generation = qvplatform::SettingsGeneration();
    {
        // The lock covers only the map, not the read of the store below. Two threads that miss
        // together both read and both store an entry.
        std::lock_guard<std::mutex> guard(mutex);
        auto it = kept.find(id);
        if (it != kept.end() && it->second.generation == generation) return it->second.flag;
    }
    // Mode 1 makes a missing key, so even reading a flag can change the store.
    SRegistry reg(nullptr, subKey.empty() ? nullptr : subKey.c_str(), 1);
    const int flag = FlagFromText(reg.QueryString(name, FlagText(defaultFlag)));
    // Kept under the generation seen before the read: a change during it
    // (the read itself may make the key) only costs one more read.
    std::lock_guard<std::mutex> guard(mutex);
    kept[id] = {generation, flag};
    return flag;
}

bool ReadRegistryFlag(const std::string& subKey, const std::string& name, int defaultFlag) {
    // True only for exactly "on"; "once" and unknown texts give false, and callers that must tell
    // them apart need ReadRegistryFlagValue.
    return ReadRegistryFlagValue(subKey, name, defaultFlag) == kFlagOn;
}

std::string ReadKeptString(const std::string& subKey, const std::string& name,
                           const std::string& def) {
    struct SKept {
        std::uint64_t generation = 0;
        std::string text;
    };
    static std::mutex mutex;
    static std::map<std::string, SKept> kept;
    const std::string id = subKey + '\0' + name + '\0' + def;
    const std::uint64_t generation = qvplatform::SettingsGeneration();
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto it = kept.find(id);
        if (it != kept.end() && it->second.generation == generation) return it->second.text;
    }
    std::string text =
        SRegistry(nullptr, subKey.empty() ? nullptr : subKey.c_str(), 2).QueryString(name, def);
    std::lock_guard<std::mutex> guard(mutex);
    kept[id] = {generation, text};
    return text;
}

void WriteRegistryFlag(const std::string& subKey, const std::string& name, int flag) {
    SRegistry reg(nullptr, subKey.empty() ? nullptr : subKey.c_str(), 1);
    // The low byte is taken as signed: 257 becomes 1 and writes "on", 255 becomes -1. A result
    // outside -1..2, such as 3, writes an empty text.
    reg.WriteString(name, FlagText(static_cast<signed char>(flag & 0xFF)));
}

int ReadOption(const std::string& name, int defaultFlag) {
    return ReadRegistryFlagValue("Options", name, defaultFlag);
}

bool IsOptionOn(const std::string& name, int defaultFlag) {
    return ReadRegistryFlag("Options", name, defaultFlag);
}

void WriteOption(const std::string& name, int flag) {
    WriteRegistryFlag("Options", name, flag);
}

// With no stored value, animation and sound both count as off.
bool IsAnimationOn() {
    return IsOptionOn("Animation", kFlagOff);
}
bool IsSoundOn() {
    return IsOptionOn("Sound", kFlagOff);
}

void ReadPaintFloodFlag() {
    g_paintFlood = ReadRegistryFlag("Debug", "_LogPaintFlood", kFlagOff);
}
// False until ReadPaintFloodFlag has run; a later change of the setting shows only after it runs
// again.
bool PaintFloodFlag() {
    return g_paintFlood;
}

// Built on the first call, so the name can also be used while other static objects are being
// initialised.
const std::string& FanfareOptionName() {
    static const std::string n = "Fanfare";
    return n;
}

const std::string& ZoomsOptionName() {
    static const std::string n = "Zooms";
    return n;
}
