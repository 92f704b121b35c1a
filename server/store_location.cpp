#include "server/store_location.h"

#include <cctype>
#include <regex>

namespace qvserver {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool PercentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool ReadPort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    port = std::stoi(text);
    return port > 0 && port <= 65535;
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// One key of either form into the location.
bool SetKey(StoreLocation& loc, const std::string& key, const std::string& value,
            std::string* error) {
    if (key == "host" || key == "hostaddr") {
        loc.host = value;
    } else if (key == "port") {
        if (!ReadPort(value, loc.port)) return Fail(error, "the port is not a number 1..65535");
    } else if (key == "dbname") {
        loc.database = value;
    } else if (key == "user") {
        loc.user = value;
    } else if (key == "password") {
        loc.password = value;
    } else {
        if (key.empty() ||
            key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos)
            return Fail(error, "\"" + key + "\" is not a connection key");
        // Qt's driver joins these into libpq's text as they are, so a value
        // that would need quoting there is refused rather than mangled.
        if (value.empty() || value.find_first_of(" \t\r\n;'\\") != std::string::npos)
            return Fail(error, "the value of " + key + " must be one word");
        loc.options[key] = value;
    }
    return true;
}

bool ParseUri(const std::string& text, StoreLocation& loc, std::string* error) {
    std::string rest = text.substr(text.find("://") + 3);
    std::string query;
    if (const std::size_t q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    // The last '@' ends the user part, so that a password may hold '@' or '/'.
    std::string userinfo;
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
        userinfo = rest.substr(0, at);
        rest.erase(0, at + 1);
    }
    std::string hostport = rest, path;
    if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
        hostport = rest.substr(0, slash);
        path = rest.substr(slash + 1);
    }
    if (!userinfo.empty()) {
        const std::size_t colon = userinfo.find(':');
        if (!PercentDecode(userinfo.substr(0, colon), loc.user) ||
            (colon != std::string::npos &&
             !PercentDecode(userinfo.substr(colon + 1), loc.password)))
            return Fail(error, "a bad %-escape in the user or password");
    }
    std::string port;
    if (!hostport.empty() && hostport[0] == '[') {
        const std::size_t close = hostport.find(']');
        if (close == std::string::npos) return Fail(error, "an unclosed [address]");
        loc.host = hostport.substr(1, close - 1);
        if (close + 1 < hostport.size()) {
            if (hostport[close + 1] != ':') return Fail(error, "text after the [address]");
            port = hostport.substr(close + 2);
        }
    } else if (const std::size_t colon = hostport.find(':'); colon != std::string::npos) {
        if (!PercentDecode(hostport.substr(0, colon), loc.host))
            return Fail(error, "a bad %-escape in the host");
        port = hostport.substr(colon + 1);
    } else if (!PercentDecode(hostport, loc.host)) {
        return Fail(error, "a bad %-escape in the host");
    }
    if (!port.empty() && !ReadPort(port, loc.port))
        return Fail(error, "the port is not a number 1..65535");
    if (!PercentDecode(path, loc.database)) return Fail(error, "a bad %-escape in the database");
    std::size_t pos = 0;
    while (pos < query.size()) {
        std::size_t amp = query.find('&', pos);
        if (amp == std::string::npos) amp = query.size();
        const std::string pair = query.substr(pos, amp - pos);
        pos = amp + 1;
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (eq == std::string::npos || !PercentDecode(pair.substr(0, eq), key) ||
            !PercentDecode(pair.substr(eq + 1), value))
            return Fail(error, "a bad key=value after '?'");
        if (!SetKey(loc, key, value, error)) return false;
    }
    return true;
}

// libpq's "key=value" form: blanks between pairs and around '=', a value
// either one word or single-quoted, '\' escaping the next character.
bool ParseKeywords(const std::string& text, StoreLocation& loc, std::string* error) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    for (;;) {
        blanks();
        if (i >= text.size()) return true;
        std::string key;
        while (i < text.size() && text[i] != '=' &&
               !std::isspace(static_cast<unsigned char>(text[i])))
            key += text[i++];
        blanks();
        if (i >= text.size() || text[i] != '=') return Fail(error, "\"" + key + "\" has no value");
        ++i;
        blanks();
        std::string value;
        if (i < text.size() && text[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == '\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed) return Fail(error, "an unclosed quote in the value of " + key);
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i++];
            }
        }
        if (!SetKey(loc, key, value, error)) return false;
    }
}

} // namespace

StoreLocation StoreLocation::SqliteFile(std::string path) {
    StoreLocation loc;
    loc.path = std::move(path);
    return loc;
}

std::optional<StoreLocation> StoreLocation::Parse(const std::string& text, std::string* error) {
    if (text.empty()) {
        Fail(error, "the database is empty");
        return std::nullopt;
    }
    if (StartsWith(text, "sqlite:")) {
        if (text.size() == 7) {
            Fail(error, "no file after sqlite:");
            return std::nullopt;
        }
        return SqliteFile(text.substr(7));
    }
    StoreLocation loc;
    loc.engine = StoreEngine::kPostgres;
    bool ok = false;
    if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://"))
        ok = ParseUri(text, loc, error);
    else if (text.find('=') != std::string::npos)
        ok = ParseKeywords(text, loc, error);
    else
        return SqliteFile(text);
    if (!ok) return std::nullopt;
    return loc;
}

std::string StoreLocation::Describe() const {
    if (engine == StoreEngine::kSqlite) return path;
    std::string out = "postgresql://";
    if (!user.empty() || !password.empty()) {
        out += user;
        if (!password.empty()) out += ":***";
        out += '@';
    }
    const bool socket = !host.empty() && host[0] == '/';
    if (!socket) out += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port) out += ":" + std::to_string(port);
    out += "/" + database;
    char sep = '?';
    if (socket) {
        out += "?host=" + host;
        sep = '&';
    }
    for (const auto& [key, value] : options) {
        out += sep + key + "=" + value;
        sep = '&';
    }
    return out;
}

std::string StoreLocation::ConnectOptions() const {
    std::string out;
    for (const auto& [key, value] : options) {
        if (!out.empty()) out += ';';
        out += key + "=" + value;
    }
    return out;
}

std::string MaskConnectionText(const std::string& text) {
    std::string out = text;
    if (const std::size_t scheme = out.find("://"); scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t query = out.find('?', start);
        const std::string authority =
            out.substr(start, query == std::string::npos ? std::string::npos : query - start);
        if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
            const std::size_t colon = authority.find(':');
            if (colon != std::string::npos && colon < at)
                out.replace(start + colon + 1, at - colon - 1, "***");
        }
    }
    // "password=..." as a key of either form: quoted, or up to a blank or '&'.
    static const std::regex key(R"(password(\s*)=(\s*)('(\\.|[^'\\])*'?|[^\s&]*))",
                                std::regex::icase);
    return std::regex_replace(out, key, "password$1=$2***");
}

} // namespace qvserver
