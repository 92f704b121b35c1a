#include "server/web_site.h"

#include <QFile>

#include <cctype>
#include <cstdlib>

#include "carddata/info_request.h"
#include "foundation/text_helpers.h"
#include "server/chat_line.h"
#include "server/chat_realms.h"
#include "server/server_store.h"

namespace qvserver {
namespace {

bool IsRealmName(const std::string& name) {
    for (const Realm& r : ChatRealms::SeedRealms())
        if (!name.empty() && EqualsNoCase(r.name, name)) return true;
    return false;
}

bool IsPageKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The host of "host:port" (or of a bracketed IPv6 literal).
std::string HostOf(const std::string& address) {
    std::size_t colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

HttpResponse Text(std::string body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

} // namespace

WebSite::WebSite(SiteConfig config, ServerStore& store, DigestThrottle::Clock clock)
    : m_config(std::move(config)), m_store(store), m_throttle(std::move(clock)) {
    m_store.SetPasswordAcceptedHook(
        [this](const std::string& login) { m_throttle.PasswordAccepted(login); });
}

WebSite::~WebSite() {
    m_store.SetPasswordAcceptedHook({});
}

std::string WebSite::LoggableTarget(const HttpRequest& request) {
    std::string target = OneLogLine(XQ::CSessionInfoRequest::LoggableUrl(request.target));
    if (target.size() > kMaxLoggedTarget) {
        const std::size_t cut = target.size() - kMaxLoggedTarget;
        target.resize(kMaxLoggedTarget);
        target += "... (" + std::to_string(cut) + " more bytes)";
    }
    return target;
}

HttpResponse WebSite::Handle(const HttpRequest& request) const {
    const std::string& path = request.path;
    if (path == "/config/servers") return ConfigAnswer(request, false);
    if (path == "/config/servers.fw") return ConfigAnswer(request, true);
    const std::string prefix = "/config/";
    if (path.rfind(prefix, 0) == 0) {
        std::string rest = path.substr(prefix.size());
        std::size_t slash = rest.find('/');
        if (slash != std::string::npos && EqualsNoCase(rest.substr(0, slash), m_config.product)) {
            std::string what = rest.substr(slash + 1);
            if (what == "coll") return CardFile(request, false);
            if (what == "costs") return CardFile(request, true);
            if (what == "urls") return Page(request);
        }
    }
    if (path == "/") return Text("quorvel-server\n");
    return Text("Not found\n", 404);
}

HttpResponse WebSite::ConfigAnswer(const HttpRequest& request, bool firewall) const {
    std::string body;
    if (!m_config.obsolete.empty()) body += "obsolete:" + m_config.obsolete + "\n";
    std::vector<std::string> www = m_config.www;
    if (www.empty()) www.push_back(request.localAddress);
    for (const std::string& w : www) body += "www:" + w + "\n";
    if (m_config.lobbyDown) {
        body += "lobby:down\n";
    } else {
        std::vector<std::string> lobby =
            firewall && !m_config.lobbyFirewall.empty() ? m_config.lobbyFirewall : m_config.lobby;
        if (lobby.empty())
            lobby.push_back(HostOf(request.localAddress) + ":" + std::to_string(m_config.chatPort));
        for (const std::string& l : lobby) body += "lobby:" + l + "\n";
    }
    return Text(body);
}

std::string WebSite::Refusal(const HttpRequest& request, std::string* canonical,
                             int* delayMs) const {
    const std::string* player = request.Value("player");
    const std::string* pass = request.Value("pass");
    if (!player || player->empty()) return "!No player name given.";
    if (!pass || pass->empty()) return "!No password given.";
    // The digest in decimal as the client writes it: four digits at most,
    // no sign, blank or leading zero.
    const bool numeric = !pass->empty() && pass->size() <= 4 &&
                         pass->find_first_not_of("0123456789") == std::string::npos &&
                         (pass->size() == 1 || (*pass)[0] != '0');
    const int digest = numeric ? std::stoi(*pass) : -1;
    auto login = m_store.CanonicalLogin(*player);
    // Unknown players count under their name as given, so that guessing
    // logins is throttled too; a name no account can have is not tracked.
    const std::string account = login ? *login : *player;
    if (!ServerStore::IsValidLogin(account) || m_throttle.IsLockedOut(request.peerAddress, account))
        return "!Unknown player or wrong password.";
    // The delay is fixed before the check, so a right digest is answered
    // as late as a wrong one.
    *delayMs = m_throttle.DelayMs(account);
    if (!numeric || !login || !m_store.CheckDigest(*login, digest)) {
        m_throttle.Failed(request.peerAddress, account, login.has_value());
        return "!Unknown player or wrong password.";
    }
    if (const std::string* realm = request.Value("realm")) {
        char* rend = nullptr;
        long r = std::strtol(realm->c_str(), &rend, 10);
        // A realm by its number, or by the name the lobby shows (the client
        // sends the last realm visited).
        const bool byNumber = !realm->empty() && *rend == '\0' && r >= -1 && r <= 6;
        if (!byNumber && !IsRealmName(*realm)) return "!Unknown realm.";
    }
    *canonical = *login;
    return {};
}

HttpResponse WebSite::CardFile(const HttpRequest& request, bool costs) const {
    std::string login;
    int delayMs = 0;
    std::string refusal = Refusal(request, &login, &delayMs);
    if (!refusal.empty()) {
        HttpResponse r = Text(refusal + "\n");
        r.delayMs = delayMs;
        return r;
    }
    std::string body;
    if (costs) {
        body = "** " + m_config.product + " card costs\n";
        for (const CardCost& c : m_store.Costs())
            body += std::to_string(c.card) + "," + std::to_string(c.first) + "," +
                    std::to_string(c.second) + "," + std::to_string(c.house) + "," +
                    std::to_string(c.rarity) + "\n";
    } else {
        body = "** " + m_config.product + " collection of " + login + "\n";
        for (const auto& [card, copies] : m_store.Collection(login))
            body += std::to_string(card) + "," + std::to_string(copies) + "\n";
    }
    body += "** end\n";
    HttpResponse r = Text(body);
    r.delayMs = delayMs;
    return r;
}

HttpResponse WebSite::Page(const HttpRequest& request) const {
    HttpResponse r;
    r.contentType = "text/html; charset=windows-1252";
    // The key is the query's first item, a bare word.
    std::string key = PercentDecode(request.rawQuery.substr(0, request.rawQuery.find('&')), false);
    if (!IsPageKey(key)) {
        r.status = 404;
        r.body = "<html><body><p>No such page.</p></body></html>\n";
        return r;
    }
    if (!m_config.pagesDir.empty()) {
        QFile file(QString::fromStdString(m_config.pagesDir + "/" + key + ".html"));
        if (file.open(QIODevice::ReadOnly) && file.size() < (4 << 20)) {
            QByteArray bytes = file.readAll();
            r.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return r;
        }
    }
    std::string title = HtmlEscape(m_config.product + ": " + key);
    r.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
             "</h1><p>This page is not available on this server.</p></body></html>\n";
    return r;
}

} // namespace qvserver
