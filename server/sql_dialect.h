#pragma once
// The SQL that differs between SQLite and PostgreSQL, kept in this one
// place: the column types the table texts name by word, the statements a
// connection starts with, where the schema version is kept, and the locks
// that keep writers apart when several server processes share one database.
// Everything else the store runs is the same text on both.
#include <QString>

#include <string>
#include <vector>

#include "server/store_location.h"

class QSqlDatabase;
class QSqlError;

namespace qvserver {

class SqlDialect {
public:
    explicit SqlDialect(StoreEngine engine) : m_engine(engine) {}
    StoreEngine Engine() const { return m_engine; }

    // The name of Qt's driver.
    QString Driver() const;
    // A table text with its type words replaced: {nocase} text compared
    // without case (logins, channels), {id} an integer key the store
    // counts up, {real} a double.
    QString Table(const char* text) const;
    // Run on every new connection.
    std::vector<QString> SessionSetup() const;
    // Answers true while the connection's session is the one SessionSetup
    // made (a driver that reconnects by itself loses it).
    QString SessionCheck() const;
    // Run in the transaction that makes or changes tables, before them.
    std::vector<QString> SchemaSetup() const;

    // The schema version of the open store: 0 for an empty one, -1 (with
    // the reason) for one that is not ours or cannot be read.
    int ReadVersion(QSqlDatabase& db, std::string* error) const;
    bool WriteVersion(QSqlDatabase& db, int version, std::string* error) const;
    // 1 when the table has the column, 0 when not, -1 (with the reason)
    // when that cannot be read.
    int HasColumn(QSqlDatabase& db, const char* table, const char* column,
                  std::string* error) const;

    // Begins a transaction that will write. SQLite takes the file's write
    // lock at once, so that two writers never meet halfway.
    QString BeginWrite() const;
    // Held to the end of a transaction that makes tables, so that servers
    // starting together on a new database make them once; empty for SQLite,
    // whose write lock is already the whole file's.
    QString SchemaLock() const;
    // Holds off every other writer of the table to the end of the
    // transaction; empty for SQLite, whose write lock is the whole file's.
    QString LockTable(const QString& table) const;
    // Ends a SELECT of rows the transaction will update, locking them.
    QString ForUpdate() const;
    // True for an insert refused as a duplicate key.
    bool IsDuplicate(const QSqlError& error) const;
    // Gives back the space of dropped values, so that none stays readable.
    QString Compact() const;

private:
    StoreEngine m_engine;
};

} // namespace qvserver
