// quorvel-server: the web sites of the game (configuration, collection and
// cost files, pages) over HTTP and the chat server, for local play, tests
// and real hosting.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "server/server_app.h"
#include "server/server_store.h"

namespace {

// Gathers each value given for a repeatable option, in command-line order; the result is empty
// when the option is absent.
std::vector<std::string> Values(const QCommandLineParser& parser, const QString& name) {
    std::vector<std::string> out;
    for (const QString& v : parser.values(name)) out.push_back(v.toStdString());
    return out;
}

// Problems are reported through ok, which is only ever cleared here and never set back to true, so
// one flag can be passed through many calls and a run reports several bad options together. The
// return value is usable only while ok holds: text that is not a number gives 0, and a number out
// of range is returned as it is. The fallback is not checked against low and high.
int IntOption(const QCommandLineParser& parser, const QString& name, int fallback, bool& ok,
              int low = std::numeric_limits<int>::min(),
              int high = std::numeric_limits<int>::max()) {
    if (!parser.isSet(name)) return fallback;
    bool good = false;
    int v = parser.value(name).toInt(&good);
    if (!good) {
        std::fprintf(stderr, "quorvel-server: --%s needs a number\n", qPrintable(name));
        ok = false;
    } else if (v < low || v > high) {
        std::fprintf(stderr, "quorvel-server: --%s must be from %d to %d, not %d\n",
                     qPrintable(name), low, high, v);
        ok = false;
    }
    return v;
}

} // namespace

// Runs in three stages: declare and parse the options, copy them into ServerOptions while
// collecting errors in ok, then either add one account and exit or serve until the event loop
// ends. The exit status is 2 for a bad command line and 1 when an account cannot be added or the
// server does not start.
int main(int argc, char** argv) {
    // The application object has to exist before the parser processes its arguments and before the
    // event loop at the end can run.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the Quorvel configuration answer, collection and cost files and web pages.\n"
        "The seed account's password is taken from QV_SEED_PASSWORD (default \"guest\");\n"
        "--add-account reads the new account's password from standard input."));
    parser.addHelpOption();
    // Without a value name the option is a plain switch, to be read with isSet; with one it takes
    // an argument, and the name is shown in the help text.
    auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        if (value)
            parser.addOption(
                {QString::fromLatin1(name), QString::fromLatin1(help), QString::fromLatin1(value)});
        else
            parser.addOption({QString::fromLatin1(name), QString::fromLatin1(help)});
    };
    opt("home", "Home folder (database in <home>/Server, pages in <home>/Pages).", "dir");
    opt("db", "Database file.", "file");
    opt("database",
        "The store as a connection string: postgresql://user@host:port/dbname (or libpq's "
        "\"host=... dbname=...\" form) for a PostgreSQL database that several servers may "
        "share, or sqlite:FILE. A password is best left to PGPASSWORD or ~/.pgpass, since a "
        "command line is visible to other users. Default: an SQLite file in <home>/Server.",
        "connection");
    opt("bind", "Address to listen on (default 127.0.0.1).", "address");
    opt("port", "HTTP port (default 8470; 0 picks a free one).", "port");
    opt("port-file", "Write the port to this file once listening.", "file");
    opt("www", "Web server line of the configuration answer (repeatable).", "host:port");
    opt("lobby", "Lobby server line of the configuration answer (repeatable).", "host:port");
    opt("lobby-fw", "Lobby server line of the firewall answer (repeatable).", "host:port");
    opt("chat-port",
        "Chat server port (default 6667; 0 picks a free one), named by the lobby line when no "
        "--lobby is given.",
        "port");
    opt("motd", "Message of the day file for the chat server (default <home>/Server/motd.txt).",
        "file");
    opt("motd-text", "Message of the day of the chat server, \"~~\" for line breaks (empty: none).",
        "text");
    opt("lobby-down", "Answer that the lobby is down for maintenance.");
    opt("operator", "Login that may send the chat server's operator commands (repeatable).",
        "login");
    opt("max-clients", "Most chat connections at once (default 1000).", "n");
    opt("obsolete", "Announce a new version: download address, optionally |version.", "text");
    opt("costs", "Load the card costs from this file (lines number,first,second,house,rarity).",
        "file");
    opt("pages", "Folder of <key>.html pages.", "dir");
    opt("product", "Product name in the request paths (default Quorvel).", "name");
    opt("seed-login",
        "Login of a seed account to make in a store without accounts (local play; "
        "none unless given).",
        "login");
    opt("digest-start", "Password digest start value.", "n");
    opt("digest-modulus", "Password digest modulus.", "n");
    opt("digest-addend", "Password digest addend.", "n");
    opt("add-account",
        "Add an account (password from standard input) and exit. Like every new account, and "
        "one made on the web site's sign-up page, it owns the starter collection.",
        "login");
    opt("quiet", "Do not log requests.");
    opt("log", "Log to this file, rotated by size (default: standard output and error).", "file");
    opt("log-max-kb", "Size of the log file at which it is rotated (default 8192).", "kb");
    opt("log-keep", "Rotated log files kept (default 3).", "n");
    // Each option must be declared before this call, because process ends the program with an
    // error on an unknown one. It also handles --help itself and exits, so nothing below runs in
    // either case.
    parser.process(app);

    qvserver::ServerOptions o;
    bool ok = true;
    // An option that was not given reads as an empty string, which is passed on as such. Where
    // ServerOptions has a default of its own to keep, as with bind, isSet is asked first.
    o.home = parser.value(QStringLiteral("home")).toStdString();
    o.db = parser.value(QStringLiteral("db")).toStdString();
    o.database = parser.value(QStringLiteral("database")).toStdString();
    if (parser.isSet(QStringLiteral("bind")))
        o.bind = parser.value(QStringLiteral("bind")).toStdString();
    // The option's current value serves as the fallback, so the default stays in ServerOptions and
    // is not repeated here. Port 0 is within the range because it asks for a free port.
    o.port = IntOption(parser, QStringLiteral("port"), o.port, ok, 0, 65535);
    o.portFile = parser.value(QStringLiteral("port-file")).toStdString();
    o.costsFile = parser.value(QStringLiteral("costs")).toStdString();
    // A real host gets no account with a known password unless it asks.
    o.seedLogin = parser.isSet(QStringLiteral("seed-login"))
                      ? parser.value(QStringLiteral("seed-login")).toStdString()
                      : std::string();
    // Only an unset variable falls back to "guest"; one that is set but empty gives an empty
    // password.
    const char* seed = std::getenv("QV_SEED_PASSWORD");
    o.seedPassword = seed ? seed : "guest";
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    o.logFile = parser.value(QStringLiteral("log")).toStdString();
    // The product is taken in 64 bits because IntOption also returns numbers it has refused:
    // 5000000 would overflow an int here, before ok is looked at. The default of 8192 gives
    // 8388608 bytes.
    o.logMaxBytes =
        std::int64_t{IntOption(parser, QStringLiteral("log-max-kb"), 8192, ok, 16, 1 << 20)} * 1024;
    o.logKeep = IntOption(parser, QStringLiteral("log-keep"), o.logKeep, ok, 1, 100);
    o.digest.start = IntOption(parser, QStringLiteral("digest-start"), o.digest.start, ok);
    o.digest.modulus = IntOption(parser, QStringLiteral("digest-modulus"), o.digest.modulus, ok);
    o.digest.addend = IntOption(parser, QStringLiteral("digest-addend"), o.digest.addend, ok);
    // The three digest numbers are judged together once all are read, since whether the digest
    // keeps to four digits depends on their combination and no single range could tell.
    if (!o.digest.IsValid()) {
        std::fprintf(stderr, "quorvel-server: the digest parameters must keep it to four digits\n");
        ok = false;
    }
    o.site.www = Values(parser, QStringLiteral("www"));
    o.site.lobby = Values(parser, QStringLiteral("lobby"));
    o.site.lobbyFirewall = Values(parser, QStringLiteral("lobby-fw"));
    o.site.chatPort = IntOption(parser, QStringLiteral("chat-port"), o.site.chatPort, ok);
    o.site.lobbyDown = parser.isSet(QStringLiteral("lobby-down"));
    o.chat.motdFile = parser.value(QStringLiteral("motd")).toStdString();
    o.chat.limits.maxClients =
        IntOption(parser, QStringLiteral("max-clients"), o.chat.limits.maxClients, ok, 1, 100000);
    for (const std::string& login : Values(parser, QStringLiteral("operator")))
        o.chat.operators.insert(login);
    // Asking isSet lets an empty text given on purpose still be assigned, which value alone could
    // not tell from an absent option.
    if (parser.isSet(QStringLiteral("motd-text")))
        o.chat.motdText = parser.value(QStringLiteral("motd-text")).toStdString();
    o.site.obsolete = parser.value(QStringLiteral("obsolete")).toStdString();
    o.site.pagesDir = parser.value(QStringLiteral("pages")).toStdString();
    if (parser.isSet(QStringLiteral("product")))
        o.site.product = parser.value(QStringLiteral("product")).toStdString();
    // Each entry becomes one line of the configuration answer, so a line break inside it would
    // turn one address into two lines. An empty entry, as from --www "", is refused too.
    for (const auto* list : {&o.site.www, &o.site.lobby, &o.site.lobbyFirewall})
        for (const std::string& line : *list)
            if (line.empty() || line.find_first_of("\r\n") != std::string::npos) {
                std::fprintf(stderr, "quorvel-server: empty or multi-line server address\n");
                ok = false;
            }
    if (o.site.obsolete.find_first_of("\r\n") != std::string::npos) ok = false;
    // Checked only here, after the last option, so that the messages for several mistakes appear
    // in one run and nothing has been opened or started yet.
    if (!ok) return 2;

    if (parser.isSet(QStringLiteral("add-account"))) {
        std::string login = parser.value(QStringLiteral("add-account")).toStdString();
        std::string password;
        // Only the first line is read. At end of input the password stays empty and is refused
        // below.
        std::getline(std::cin, password);
        // getline removes the line feed but leaves the carriage return of a CRLF line, which would
        // otherwise become part of the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        // Refused before the store is opened, so that a refusal makes nothing.
        if (!qvserver::ServerStore::IsValidLogin(login)) {
            std::fprintf(stderr,
                         "quorvel-server: cannot add \"%s\": a login is 1 to 32 characters "
                         "without blanks\n",
                         login.c_str());
            return 1;
        }
        if (password.empty()) {
            std::fprintf(stderr,
                         "quorvel-server: cannot add %s: the password (read from standard "
                         "input) is empty\n",
                         login.c_str());
            return 1;
        }
        // These settings are overridden before the ServerApp is built from them. Clearing the seed
        // login leaves the named account as the only one asked for, a free port on the loopback
        // address avoids a clash with a server already listening on the usual one, and clearing
        // the port file keeps that server's file from being overwritten.
        o.seedLogin.clear();
        o.port = 0;
        o.bind = "127.0.0.1";
        o.portFile.clear();
        o.logFile.clear(); // its answer goes to the one who asked
        o.chatEnabled = false;
        qvserver::ServerApp server(o);
        std::string error;
        // Start has to succeed before the store is used. The event loop is never entered on this
        // path, so the server goes away again when main returns.
        if (!server.Start(&error)) {
            std::fprintf(stderr, "quorvel-server: %s\n", error.c_str());
            return 1;
        }
        if (!server.Store().AddAccount(login, password, &error)) {
            std::fprintf(stderr, "quorvel-server: cannot add %s: %s\n", login.c_str(),
                         error.c_str());
            return 1;
        }
        std::printf("quorvel-server: added account %s\n", login.c_str());
        return 0;
    }

    qvserver::ServerApp server(o);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "quorvel-server: %s\n", error.c_str());
        return 1;
    }
    // The ports are asked of the running server and not taken from the options, where 0 may stand
    // for a port picked at start.
    std::printf("quorvel-server: listening on http://%s:%d\n", o.bind.c_str(), server.Port());
    std::printf("quorvel-server: chat server on %s:%d\n", o.bind.c_str(), server.ChatPort());
    // Output to a pipe or file is buffered, and exec does not return while the server runs, so
    // without the flush a script waiting for these lines might not see them.
    std::fflush(stdout);
    return app.exec();
}
