#pragma once
// The per-user settings file that stands in for the current user's registry.
//
// File: $XDG_CONFIG_HOME/quorvel/settings.txt (~/.config when the variable is
// unset), shared by every program of the user. Text, one item per line:
//
//     ; comment
//     [SOFTWARE\Ombrek\Quorvel\Debug]
//     "LogLevel"=dword:5
//     "_LogPaintFlood"="off"
//
// A section names a key path below HKEY_CURRENT_USER; a key exists when a
// section names it or a key below it. Key paths and value names compare
// without regard to ASCII case, as registry names do. A value is a number
// (dword:<decimal 0..4294967295>) or a text in double quotes with the
// escapes \\ \" \r \n \t and \xHH; texts are bytes (Windows-1252).
//
// Every access re-reads the file when it changed (so programs see each
// other's writes at once). A write takes the lock file settings.txt.lock,
// re-reads, applies the change and replaces the file through a temporary
// file and a rename, so a failed write never loses what was saved. Lines the
// reader does not understand are reported and kept as they are.
#include <cstdint>
#include <string>

namespace qvplatform {

// Status codes, numbered as the registry functions number theirs.
inline constexpr int kRegOk = 0;
inline constexpr int kRegNotFound = 2;
inline constexpr int kRegAccessDenied = 5;
inline constexpr int kRegInvalidData = 13;
inline constexpr int kRegWriteFault = 29;
inline constexpr int kRegBadName = 161;

// Value types, with the registry's numbers.
inline constexpr unsigned kRegNone = 0;
inline constexpr unsigned kRegSz = 1;
inline constexpr unsigned kRegDword = 4;

struct RegValue {
    unsigned type = kRegNone;
    std::string text;        // kRegSz
    std::uint32_t dword = 0; // kRegDword

    static RegValue Text(std::string t) { return {kRegSz, std::move(t), 0}; }
    static RegValue Number(std::uint32_t n) { return {kRegDword, {}, n}; }
};

// The settings file in use (from the environment, at each call).
std::string SettingsFilePath();

// Makes the key (and so its ancestors) when missing. `created`, when given,
// tells whether it was missing.
int RegCreateKey(const std::string& key, bool* created = nullptr);
// kRegOk when the key exists, kRegNotFound otherwise.
int RegOpenKey(const std::string& key);
// Changes whenever a read may answer differently than before: the file was
// read anew, written, or its path changed. Readers that keep answers of
// their own check it before reusing them.
std::uint64_t SettingsGeneration();
int RegQueryValue(const std::string& key, const std::string& name, RegValue& out);
// The key must exist (kRegNotFound otherwise).
int RegSetValue(const std::string& key, const std::string& name, const RegValue& value);
int RegDeleteValue(const std::string& key, const std::string& name);

// The system's text for a status code, ending in a line break as the
// system's texts do; empty for kRegOk.
std::string RegStatusText(int code);

} // namespace qvplatform
