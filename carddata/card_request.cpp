/*
 * Fetches card files for a player and checks their framing. The specific requests supply a cache
 * path and a kind; the common one then downloads from an address it builds or opens the cached
 * file. A well-formed file begins and ends with a "**" line, while a leading "!" carries a server
 * error, whose text is kept in one process-wide slot. Reading hands on only the data lines in
 * between.
 */
#include "carddata/card_request.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "carddata/server_host_pool.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"

namespace KZ {
namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

bool Invalid(const std::string& path, const std::string& why) {
    Log(1) << "Invalid card file " << path << why << std::endl;
    // The constant result lets Validate log and fail in one return statement.
    return false;
}

std::string CacheFile(const std::string& name) {
    std::string dir = GetDir(4, 2);
    // An empty result stands for no cache folder, and Request refuses it.
    if (dir.empty()) return {};
    return dir + "/" + name;
}

} // namespace

SPasswordDigestParams ConfiguredDigestParams() {
    SPasswordDigestParams p;
    SRegistry config(nullptr, "Config");
    SPasswordDigestParams read{config.Query("DigestStart", p.start),
                               config.Query("DigestModulus", p.modulus),
                               config.Query("DigestAddend", p.addend)};
    // The three values are taken or dropped together: one unusable setting brings back all the
    // built-in ones.
    if (read.IsValid()) return read;
    Log(2) << "Password digest settings unusable; using the built-in ones." << std::endl;
    return p;
}

int RequestDigest(const std::string& password) {
    return PasswordDigest(password, ConfiguredDigestParams());
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass unchanged, so UTF-8 names survive. "a/b" becomes "a_b", "a..b"
        // becomes "a._b" and "..x" becomes "_.x".
        bool bad = c < 0x20 || c == 0x7f ||
                   std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos;
        // No "..", no leading dot (a hidden file), no trailing dot before an extension.
        if (ch == '.' && (out.empty() || out.back() == '.')) bad = true;
        out.push_back(bad ? '_' : ch);
    }
    if (!out.empty() && out.back() == '.') out.back() = '_';
    if (out.empty()) out = "_";
    return out;
}

namespace {
std::string& LastServerErrorSlot() {
    static std::string text;
    return text;
}
} // namespace

const std::string& LastServerError() {
    return LastServerErrorSlot();
}

void SetLastServerError(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    LastServerErrorSlot() = std::move(text);
}

std::string CollectionCachePath(const std::string& player) {
    return CacheFile(SafeFileName(player) + ".dacl");
}

const std::string& CostsCachePath() {
    // Worked out once, on the first call; a later change of the cache folder is not noticed.
    static const std::string path = CacheFile(GetProductName() + ".nsc");
    return path;
}

std::string CCardRequest::RequestAddress(const std::string& what, const std::string& player,
                                         const std::string& password, const std::string& realm) {
    // Player and realm are percent-encoded so that an '&' in them cannot split the query. The
    // password appears only as its digest.
    std::string address =
        "/config/" + GetProductName() + "/" + what + "?player=" + XQ::PercentEncode(player) +
        "&pass=" + std::to_string(RequestDigest(password)) + "&key=" + std::to_string(std::rand());
    if (!realm.empty()) address += "&realm=" + XQ::PercentEncode(realm);
    return address;
}

bool CCardRequest::ReadLine(std::string& line) {
    while (CLocalInfoRequest::ReadLine(line)) {
        if (line.empty() || StartsWith(line, "**")) continue;
        // A "!" line ends the reading like the end of the file, though its text is left in the
        // caller's string.
        return !StartsWith(line, "!");
    }
    return false;
}

bool CCardRequest::Validate(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return Invalid(path, ": couldn't open for reading.");
    std::string first;
    std::getline(file, first);
    StripLineEnd(first);
    if (StartsWith(first, "!")) {
        SetLastServerError(first.substr(1));
        return Invalid(path, ": server error: " + first);
    }
    if (!StartsWith(first, "**")) return Invalid(path, ": bad first line: " + first);
    // Reading a file of a single line can leave the end-of-file state set, and the second read
    // needs it cleared.
    file.clear();
    file.seekg(0);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t nl = std::string::npos;
    // Starting three characters from the end steps over a final line break, with or without a
    // carriage return, and finds the break before the last line. In an 11-byte file ending in
    // "**b\r\n" the search starts at 8 and stops at 5. The size test keeps the subtraction from
    // wrapping.
    if (text.size() > 2) nl = text.rfind('\n', text.size() - 3);
    if (nl == std::string::npos) return Invalid(path, ": no second line");
    std::string last = text.substr(nl + 1);
    StripLineEnd(last);
    if (!StartsWith(last, "**")) return Invalid(path, ": bad last line: " + last);
    return true;
}

bool CCardRequest::Request(const std::string& cachePath, const std::string& what,
                           const std::string& player, const std::string& password,
                           const std::string& realm, int flags) {
    SetPath(cachePath);
    if (cachePath.empty()) return false;
    // Only the refresh flag leads to the server; otherwise the cached file is opened as it is.
    if (flags & kRefreshFromServer) return Download(RequestAddress(what, player, password, realm));
    return Open();
}

bool CCollRequest::Request(const std::string& player, const std::string& password,
                           const std::string& realm, int flags) {
    return CCardRequest::Request(CollectionCachePath(player), "coll", player, password, realm,
                                 flags);
}

bool CCostsRequest::Request(const std::string& player, const std::string& password, int flags) {
    // The empty realm keeps that parameter out of the address.
    return CCardRequest::Request(CostsCachePath(), "costs", player, password, "", flags);
}

} // namespace KZ
