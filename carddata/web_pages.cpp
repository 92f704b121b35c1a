/*
 * Turns a page key into a file path or web address and hands it to the shell. OpenWebPage passes
 * the same local flag to PageAddress and OpenUrl, which must agree on it: one form is a path on
 * disk, the other a path on a server. WebUrlText completes a web address with scheme and host and
 * gives an empty string when the result is not acceptable. OpenUrl then returns false without
 * calling the shell, as it does for a missing local file.
 */
#include "carddata/web_pages.h"

#include <cctype>
#include <filesystem>

#include "carddata/server_host_pool.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"
#include "platform/shell_open.h"

namespace {

// The prefix must be in lower case, since only the text's own letters are lowered.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// An address the browser may be given: http or https, a host name (with
// an optional numeric port), no blanks or control characters.
bool IsWebAddress(const std::string& url) {
    // The length of the scheme, which is where the host begins; 0 means neither scheme matched.
    std::size_t skip = StartsWithNoCase(url, "http://")    ? 7
                       : StartsWithNoCase(url, "https://") ? 8
                                                           : 0;
    if (skip == 0) return false;
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::size_t end = url.find_first_of("/?#", skip);
    std::string authority = url.substr(skip, end == std::string::npos ? end : end - skip);
    std::size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

} // namespace

std::string PageAddress(const std::string& key, bool local) {
    if (local) {
        std::string help = GetDir(2, 0);
        std::filesystem::path folder(help);
        if (folder.is_relative()) folder = std::filesystem::current_path() / folder;
        return (folder / (key + ".htm")).string();
    }
    std::string address = "config/" + GetProductName() + "/urls?" + key +
                          "&login=" + XQ::PercentEncode(XQ::GetServerHostPool().GetLoginName());
    int docVersion = SRegistry().Query("DocVersion", 0);
    // Whole-number division: version 250 gives 2 + 125, so "&status1=127". Version 0 adds nothing.
    if (docVersion != 0) address += "&status1=" + std::to_string(docVersion / 100 + 125);
    return address;
}

bool OpenWebPage(const std::string& key, bool local, int serverKind) {
    return OpenUrl(PageAddress(key, local), local, serverKind);
}

std::string WebUrlText(const std::string& address, int serverKind) {
    std::string rest = address;
    std::string scheme = "http://";
    if (StartsWithNoCase(rest, "http://")) {
        rest.erase(0, 7);
    } else if (serverKind == 0 && StartsWithNoCase(rest, "https://")) {
        // A secure download address stays secure.
        rest.erase(0, 8);
        scheme = "https://";
    }
    // One leading slash is dropped because the host is added with its own, so "/a" and "a" give
    // the same address.
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::string url = scheme;
    // With server kind 0 no host is added, so the address must bring its own.
    if (serverKind != 0) url += XQ::GetServerHostPool().Get(serverKind, 0).Text() + "/";
    url += rest;
    return IsWebAddress(url) ? url : std::string();
}

bool OpenUrl(const std::string& address, bool local, int serverKind) {
    if (local) {
        // With an error code the file check reports a bad path as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(address, ec)) {
            Log(2) << "OpenUrl: no such page: " << address << std::endl;
            return false;
        }
        return qvplatform::ShellOpen(std::filesystem::absolute(address, ec).string());
    }
    std::string url = WebUrlText(address, serverKind);
    if (url.empty()) {
        Log(2) << "OpenUrl: not a web address: " << address << std::endl;
        return false;
    }
    return qvplatform::ShellOpen(url);
}
