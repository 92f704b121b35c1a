#pragma once
// Where the server's store is: an SQLite file (the default) or a PostgreSQL
// database that several server processes may share, read from the text of
// --database. A password in that text never reaches a log: Describe() shows
// it masked, and a refusal names the fault, not the text.
#include <map>
#include <optional>
#include <string>

namespace qvserver {

enum class StoreEngine { kSqlite, kPostgres };

struct StoreLocation {
    StoreEngine engine = StoreEngine::kSqlite;
    std::string path; // the SQLite file
    // PostgreSQL: the usual connection keys; empty ones are left to libpq's
    // own defaults (PGHOST, PGPASSWORD, ~/.pgpass ...).
    std::string host;
    int port = 0;
    std::string database;
    std::string user;
    std::string password;
    std::map<std::string, std::string>
        options; // any other libpq key (sslmode, connect_timeout ...)

    static StoreLocation SqliteFile(std::string path);
    // Reads "postgresql://user:password@host:port/db?key=value", libpq's
    // "key=value key='quoted value'" form, "sqlite:FILE" or a plain file
    // name. Answers nothing, with the reason, for text it cannot read.
    static std::optional<StoreLocation> Parse(const std::string& text, std::string* error);

    // For logs and messages: the location with any password as "***".
    std::string Describe() const;
    // The other keys as Qt's PostgreSQL driver takes them ("k=v;k=v").
    std::string ConnectOptions() const;
};

// The text of a connection string as it may be logged: the password of the
// URI and of a "password=" key replaced by "***", also in text that Parse
// refuses.
std::string MaskConnectionText(const std::string& text);

} // namespace qvserver
