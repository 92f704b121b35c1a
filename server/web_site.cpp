/*
 * Answers the HTTP requests of the game client and of browsers: server lists, card files, pages,
 * the front page and account sign-up. Handle picks the method by path, and each builds a complete
 * HttpResponse. Card files go through Refusal first, which checks player, digest and realm and
 * sets the delay the response carries; nothing here sleeps. The store is shared with the rest of
 * the server, and a password it accepts elsewhere clears that account's digest failures through a
 * hook that lives as long as the WebSite.
 */
#include "server/web_site.h"

#include <QFile>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "carddata/info_request.h"
#include "foundation/text_helpers.h"
#include "server/chat_line.h"
#include "server/chat_realms.h"
#include "server/server_store.h"

namespace qvserver {
namespace {

// Compares with the seed realms, ignoring letter case, so "arboria" serves. An empty name never
// matches.
bool IsRealmName(const std::string& name) {
    for (const Realm& r : ChatRealms::SeedRealms())
        if (!name.empty() && EqualsNoCase(r.name, name)) return true;
    return false;
}

// The key becomes part of a file name, so it may hold no dot, slash or other separator. The cast
// to unsigned char is needed because isalnum is undefined for negative values, which bytes above
// 127 can be where char is signed.
bool IsPageKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// Makes text fit for element content and for attributes in double quotes. A single quote passes
// unchanged, so an attribute filled from it must be written with double quotes, as in SignupForm.
// Escaping twice would show "&amp;" to the reader, so escape a value once, where it enters the
// markup.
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
    // Takes the last colon, because an IPv6 literal has colons of its own: "[::1]:8470" gives
    // "[::1]". An address without a colon is returned whole.
    std::size_t colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

// Leaves the content type at the response's default; HTML answers set their own.
HttpResponse Text(std::string body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

} // namespace

// Both throttles run on the same clock, so a test can move them together. The hook captures this,
// so the object must stay where it is while the hook is set, and the store must outlive it.
WebSite::WebSite(SiteConfig config, ServerStore& store, DigestThrottle::Clock clock)
    : m_config(std::move(config)), m_store(store), m_throttle(clock), m_signups(clock) {
    m_store.SetPasswordAcceptedHook(
        [this](const std::string& login) { m_throttle.PasswordAccepted(login); });
}

WebSite::~WebSite() {
    // Without this the store would call into a destroyed WebSite at the next accepted password.
    m_store.SetPasswordAcceptedHook({});
}

std::string WebSite::LoggableTarget(const HttpRequest& request) {
    // The digest is taken out before the length is measured and cut, so the byte count in the note
    // refers to the cleaned text. A cleaned target 5 bytes too long ends in "... (5 more bytes)".
    std::string target = OneLogLine(XQ::CSessionInfoRequest::LoggableUrl(request.target));
    if (target.size() > kMaxLoggedTarget) {
        const std::size_t cut = target.size() - kMaxLoggedTarget;
        target.resize(kMaxLoggedTarget);
        target += "... (" + std::to_string(cut) + " more bytes)";
    }
    return target;
}

// The sign-up path is tested first because it is the only one that takes a POST; any other POST
// gets 405. Paths are matched exactly, apart from the product name, where letter case does not
// matter. Whatever matches nothing ends in 404.
HttpResponse WebSite::Handle(const HttpRequest& request) const {
    const std::string& path = request.path;
    if (path == kSignupPath) return Signup(request);
    if (request.method == "POST") {
        HttpResponse r = Text("Only the sign-up form is sent here\n", 405);
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    if (path == "/config/servers") return ConfigAnswer(request, false);
    if (path == "/config/servers.fw") return ConfigAnswer(request, true);
    const std::string prefix = "/config/";
    if (path.rfind(prefix, 0) == 0) {
        std::string rest = path.substr(prefix.size());
        std::size_t slash = rest.find('/');
        // For "/config/Quorvel/coll" the rest is "Quorvel/coll": the part before the slash must be
        // the product, and the part after it names the file. Another product falls through to the
        // 404.
        if (slash != std::string::npos && EqualsNoCase(rest.substr(0, slash), m_config.product)) {
            std::string what = rest.substr(slash + 1);
            if (what == "coll") return CardFile(request, false);
            if (what == "costs") return CardFile(request, true);
            if (what == "urls") return Page(request);
        }
    }
    if (path == "/") return FrontPage(request);
    return Text("Not found\n", 404);
}

std::string WebSite::LobbyAddress(const HttpRequest& request) const {
    if (!m_config.lobby.empty()) return m_config.lobby.front();
    return HostOf(request.localAddress) + ":" + std::to_string(m_config.chatPort);
}

// Stricter than the store's own rule: an account such as "a&b=c" can exist in the store but cannot
// be made through the form. Keep the limits in step with the form's maxlength values and its help
// text.
bool WebSite::IsSignupLogin(const std::string& login) {
    if (login.empty() || login.size() > 16 || !ServerStore::IsValidLogin(login)) return false;
    for (char c : login)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Reuses the login rule for the characters and for refusing an empty text, then narrows the length
// to 14.
bool WebSite::IsSignupPassword(const std::string& password) {
    return password.size() <= 14 && IsSignupLogin(password) &&
           ServerStore::IsCarriablePassword(password);
}

namespace {

// The title is plain text and is escaped here, while the body goes in as it stands. Callers
// therefore pass a raw title and must escape every value they put into the body.
HttpResponse Html(const std::string& title, const std::string& body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html; charset=windows-1252";
    const std::string t = HtmlEscape(title);
    r.body = "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + t +
             "</title></head>\n<body>\n<h1>" + t + "</h1>\n" + body + "</body></html>\n";
    return r;
}

// The form, with the login typed so far and why the last one was refused.
std::string SignupForm(const std::string& product, const std::string& login,
                       const std::string& refusal) {
    std::string out;
    // The refusal may quote what the visitor typed, so it is escaped like any other value.
    if (!refusal.empty()) out += "<p><strong>" + HtmlEscape(refusal) + "</strong></p>\n";
    out += "<p>Make an account to play " + HtmlEscape(product) +
           " in the lobby. A new account owns a starter collection of cards to build decks"
           " from.</p>\n"
           "<form method=\"post\" action=\"" +
           std::string(WebSite::kSignupPath) +
           "\">\n"
           "<p><label>Login: <input name=\"login\" maxlength=\"16\" value=\"" +
           HtmlEscape(login) +
           "\"></label></p>\n"
           "<p><label>Password: <input type=\"password\" name=\"password\" "
           "maxlength=\"14\"></label></p>\n"
           "<p><label>Password again: <input type=\"password\" name=\"again\" "
           "maxlength=\"14\"></label></p>\n"
           "<p><input type=\"submit\" value=\"Make the account\"></p>\n"
           "</form>\n"
           "<p>A login is 1 to 16 letters, digits, '-' or '_'; a password is 1 to 14 of"
           " them. Letter case does not tell logins apart.</p>\n";
    return out;
}

} // namespace

HttpResponse WebSite::FrontPage(const HttpRequest& request) const {
    const std::string product = HtmlEscape(m_config.product);
    // The title takes the raw product name because Html escapes it; the body uses the copy escaped
    // above.
    return Html(m_config.product + " server",
                "<p>This is a game server of " + product +
                    ", a two-player strategy card game: its lobby, where players meet, chat"
                    " and challenge each other, and the web site from which the " +
                    product + " client fetches its settings, card collections and costs.</p>\n" +
                    "<p>The lobby answers at " + HtmlEscape(LobbyAddress(request)) +
                    ".</p>\n"
                    "<p>New here? <a href=\"" +
                    kSignupPath + "\">Make an account</a>, then log on with it in the " +
                    product + " client.</p>\n");
}

// A GET shows the empty form and does not touch the throttle. A POST asks the throttle first, then
// checks the fields in the order a visitor fills them in, and only then the store. Every refusal
// shows the form again with its reason and a fitting status.
HttpResponse WebSite::Signup(const HttpRequest& request) const {
    const std::string title = "Make a " + m_config.product + " account";
    if (request.method != "POST") return Html(title, SignupForm(m_config.product, "", ""));
    // A missing field counts as an empty one, so it gets the "Please type" answers below.
    auto value = [&](const char* key) {
        const std::string* v = request.FormValue(key);
        return v ? *v : std::string();
    };
    const std::string login = value("login"), password = value("password"),
                      again = value("again");
    // The typed login is put back into the form only if it could be used; the passwords are never
    // sent back.
    auto refuse = [&](const std::string& why, int status) {
        return Html(title, SignupForm(m_config.product, IsSignupLogin(login) ? login : "", why),
                    status);
    };
    // Asked before any store access, so a spent address or site costs no lookup. The 3600 seconds
    // of Retry-After are the hour named in the first message.
    switch (m_signups.Try(request.peerAddress)) {
    case SignupThrottle::kAllowed:
        break;
    case SignupThrottle::kAddressSpent: {
        HttpResponse r =
            refuse("Too many sign-ups from your address. Please try again in an hour.", 429);
        r.headers.emplace_back("Retry-After", "3600");
        return r;
    }
    case SignupThrottle::kSiteSpent: {
        HttpResponse r =
            refuse("The server takes no more sign-ups just now. Please try again later.", 429);
        r.headers.emplace_back("Retry-After", "3600");
        return r;
    }
    }
    if (login.empty()) return refuse("Please type a login.", 400);
    // Quotes at most 40 bytes of the login, so an overlong one does not fill the page.
    if (!IsSignupLogin(login))
        return refuse("The login \"" + login.substr(0, 40) +
                          "\" cannot be used: a login is 1 to 16 letters, digits, '-' or '_'.",
                      400);
    if (password.empty()) return refuse("Please type a password, twice.", 400);
    if (password != again)
        return refuse("The two passwords differ. Please type the same password twice.", 400);
    if (!IsSignupPassword(password))
        return refuse("That password cannot be used: a password is 1 to 14 letters, digits, '-'"
                      " or '_'.",
                      400);
    // The lookup ignores letter case and returns the stored spelling, so typing GUEST when guest
    // exists answers that "guest" is taken.
    if (auto taken = m_store.CanonicalLogin(login))
        return refuse("The login \"" + *taken + "\" is taken. Please choose another.", 409);
    std::string error;
    if (!m_store.AddAccount(login, password, &error)) {
        // Another server on the same store may have made it meanwhile.
        if (auto taken = m_store.CanonicalLogin(login))
            return refuse("The login \"" + *taken + "\" is taken. Please choose another.", 409);
        // The store's error goes to the log only and the visitor gets a general message. The login
        // has passed IsSignupLogin by now, so it cannot break the log line.
        std::fprintf(stderr, "quorvel-server: sign-up of %s failed: %s\n", login.c_str(),
                     error.c_str());
        return refuse("The account could not be made just now. Please try again later.", 503);
    }
    // Reported only once the account exists, so a refused or failed attempt is not counted as an
    // account made.
    m_signups.Made();
    int cards = 0;
    // Adds up copies, not different cards: 2 of one card and 1 of another make 3.
    for (const auto& entry : m_store.Collection(login)) cards += entry.second;
    std::fprintf(stderr, "quorvel-server: sign-up: made account %s (address %s)\n", login.c_str(),
                 request.peerAddress.c_str());
    const std::string product = HtmlEscape(m_config.product);
    return Html("Welcome, " + login + "!",
                "<p>The account " + HtmlEscape(login) + " is made. It owns a starter collection of " +
                    std::to_string(cards) + " cards.</p>\n<p>Start " + product +
                    ", click LOGIN and log on as " + HtmlEscape(login) +
                    " with the password you chose, then click Enter the Lobby on the contents"
                    " page.</p>\n");
}

// One "key:value" line per entry, with the obsolete notice first when there is one. List entries
// keep their configured order.
HttpResponse WebSite::ConfigAnswer(const HttpRequest& request, bool firewall) const {
    std::string body;
    if (!m_config.obsolete.empty()) body += "obsolete:" + m_config.obsolete + "\n";
    std::vector<std::string> www = m_config.www;
    // With no address configured the client is sent back to the one it has just reached.
    if (www.empty()) www.push_back(request.localAddress);
    for (const std::string& w : www) body += "www:" + w + "\n";
    // Wins over both lobby lists, so no address is given out while the lobby is marked down.
    if (m_config.lobbyDown) {
        body += "lobby:down\n";
    } else {
        // The firewall list is used only if asked for and filled; otherwise the ordinary list
        // serves. If that is empty too, the lobby is taken to be on this host at the chat port.
        std::vector<std::string> lobby =
            firewall && !m_config.lobbyFirewall.empty() ? m_config.lobbyFirewall : m_config.lobby;
        if (lobby.empty())
            lobby.push_back(HostOf(request.localAddress) + ":" + std::to_string(m_config.chatPort));
        for (const std::string& l : lobby) body += "lobby:" + l + "\n";
    }
    return Text(body);
}

// Returns an empty string when the request may be served, otherwise the refusal text. Canonical is
// set only on success. DelayMs is left alone when a parameter is missing, the name is impossible
// or the account is locked out, so the caller must initialise it.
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
    // Stoi cannot throw here, as numeric allows only one to four digits: "0" and "1234" pass,
    // "007" and "+12" do not. The -1 is never compared, since the test below stops at !numeric.
    const int digest = numeric ? std::stoi(*pass) : -1;
    // Any spelling of a login leads to the same stored name, so GUEST and guest share one count of
    // failures.
    auto login = m_store.CanonicalLogin(*player);
    // Unknown players count under their name as given, so that guessing
    // logins is throttled too; a name no account can have is not tracked.
    const std::string account = login ? *login : *player;
    // A locked-out request stops here, before its digest is looked at, so even a right digest is
    // refused, with the same text as a wrong one.
    if (!ServerStore::IsValidLogin(account) || m_throttle.IsLockedOut(request.peerAddress, account))
        return "!Unknown player or wrong password.";
    // The delay is fixed before the check, so a right digest is answered
    // as late as a wrong one.
    *delayMs = m_throttle.DelayMs(account);
    // The order matters: login is dereferenced only after it is known to hold a value. A right
    // digest does not clear earlier failures; a password accepted by the store does.
    if (!numeric || !login || !m_store.CheckDigest(*login, digest)) {
        m_throttle.Failed(request.peerAddress, account, login.has_value());
        return "!Unknown player or wrong password.";
    }
    // Looked at only after the digest has passed, so a bad realm never counts as a failed digest.
    // A request without a realm is accepted.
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

// A refusal is sent with status 200 like a served file; only the leading '!' marks it. Both carry
// the delay that Refusal set, so a right digest is answered no sooner than a wrong one.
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
        // The costs are the same for every player; the login only had to be valid to get here.
        for (const CardCost& c : m_store.Costs())
            body += std::to_string(c.card) + "," + std::to_string(c.first) + "," +
                    std::to_string(c.second) + "," + std::to_string(c.house) + "," +
                    std::to_string(c.rarity) + "\n";
    } else {
        // Shows the stored spelling of the login, so player=GUEST is answered with "collection of
        // guest".
        body = "** " + m_config.product + " collection of " + login + "\n";
        for (const auto& [card, copies] : m_store.Collection(login))
            body += std::to_string(card) + "," + std::to_string(copies) + "\n";
    }
    // Written even when there are no entries, so an empty collection is still a header and an end
    // line.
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
    // Checked after decoding, so "..%2Fsecret" is seen as "../secret" and refused before a file
    // name is built from it.
    if (!IsPageKey(key)) {
        r.status = 404;
        r.body = "<html><body><p>No such page.</p></body></html>\n";
        return r;
    }
    if (!m_config.pagesDir.empty()) {
        QFile file(QString::fromStdString(m_config.pagesDir + "/" + key + ".html"));
        // A file of 4 MiB (4 << 20 bytes) or more is treated like a missing one and falls through
        // to the answers below.
        if (file.open(QIODevice::ReadOnly) && file.size() < (4 << 20)) {
            QByteArray bytes = file.readAll();
            r.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return r;
        }
    }
    // The client's CREATE ACCOUNT leads to the sign-up page, unless the
    // host put a page of its own in its place.
    if (key == "CreateAccount") {
        r.status = 302;
        r.headers.emplace_back("Location", kSignupPath);
        r.body = "<html><body><p><a href=\"" + std::string(kSignupPath) +
                 "\">Make an account</a></p></body></html>\n";
        return r;
    }
    // A well-formed key without a page is not an error: the placeholder goes out with the default
    // status, and only a malformed key gets 404.
    std::string title = HtmlEscape(m_config.product + ": " + key);
    r.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
             "</h1><p>This page is not available on this server.</p></body></html>\n";
    return r;
}

} // namespace qvserver
