#pragma once
// Settings under the application key SOFTWARE\<CompanyName>\<ProductName>
// (SOFTWARE\Ombrek\Quorvel) of the user's settings file, and the on/off
// flags stored in it as texts. Every read takes a default, so a missing
// value never fails; nothing holds a key open between calls.
#include <cstdint>
#include <string>

// Flag values: "off" 0, "on" 1, "once" 2, any other text 3.
inline constexpr int kFlagOff = 0;
inline constexpr int kFlagOn = 1;
inline constexpr int kFlagOnce = 2;
inline constexpr int kFlagOther = 3;

// The root of every key (the current user's part).
inline constexpr unsigned kHKeyCurrentUser = 0x80000001u;

class SRegistry {
public:
    // The key is `path` (null: the application key) plus "\" + `subKey`
    // when one is given. Mode 1 creates the key when missing, mode 2 only
    // tests that it exists; LastStatus tells the result.
    explicit SRegistry(const char* path = nullptr, const char* subKey = nullptr, int mode = 1);
    // Mode 1 on `subKey` (the application key when empty), then
    // SeedString(valueName, defaultText).
    SRegistry(const std::string& subKey, const std::string& valueName,
              const std::string& defaultText);

    // Writes `def` when it is not empty and the value holds no text yet.
    bool SeedString(const std::string& name, const std::string& def);
    // A number value; the default when it is missing or not a number (the
    // latter is logged).
    int Query(const std::string& name, int def);
    // A text value; the default when it is missing or not a text.
    std::string QueryString(const std::string& name, const std::string& def);
    bool WriteDword(const std::string& name, std::uint32_t value);
    bool WriteString(const std::string& name, const std::string& text);

    unsigned Root() const { return m_root; }
    const std::string& KeyPath() const { return m_path; }
    int LastStatus() const { return m_status; }
    // 1 when the key was created, 2 when it existed (mode 1 only).
    unsigned Disposition() const { return m_disposition; }

private:
    unsigned m_root = kHKeyCurrentUser;
    std::string m_path;
    int m_status = 0;
    unsigned m_disposition = 0;
};

// The application key path, "SOFTWARE\Ombrek\Quorvel".
std::string ApplicationKeyPath();

// Opens a key for its scope; at the end logs a failed status at level 2
// (except "not found") with the system's text.
class SKeyExSentry {
public:
    SKeyExSentry(unsigned root, const std::string& keyPath, unsigned access, int& status);
    ~SKeyExSentry();
    SKeyExSentry(const SKeyExSentry&) = delete;
    SKeyExSentry& operator=(const SKeyExSentry&) = delete;

private:
    std::string m_path;
    int& m_status;
};

// The text of a flag value ("off", "on", "once"; empty for any other).
std::string FlagText(int flag);
// 0..3 from a flag text (case matters: "ON" is 3).
int FlagFromText(const std::string& text);

int ReadRegistryFlagValue(const std::string& subKey, const std::string& name, int defaultFlag);
bool ReadRegistryFlag(const std::string& subKey, const std::string& name, int defaultFlag);
// A text value of an existing key (the key is not made), for reads in hot
// paths: kept until the settings change.
std::string ReadKeptString(const std::string& subKey, const std::string& name,
                           const std::string& def);
// The flag is taken from the low byte of `flag`.
void WriteRegistryFlag(const std::string& subKey, const std::string& name, int flag);

// The same under the sub-key Options.
int ReadOption(const std::string& name, int defaultFlag);
bool IsOptionOn(const std::string& name, int defaultFlag);
void WriteOption(const std::string& name, int flag);

bool IsAnimationOn();
bool IsSoundOn();
void ReadPaintFloodFlag();
bool PaintFloodFlag();
const std::string& FanfareOptionName();
const std::string& ZoomsOptionName();
