/*
 * Keeps one row per game in the store's games table and fills it in as the game goes on: inserted
 * by Made or MadeNew, stamped by Ready, closed by Ended. Install has to succeed first, since it
 * sets m_ok, without which those calls write nothing and Latest returns an empty list. A row is
 * open while its ended column is NULL; CloseGone closes open rows whose server is no longer alive.
 * The row id ties the calls together, and 0 stands for a game without a row.
 */
#include "server/game_log.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "server/game_party.h"
#include "server/server_store.h"

namespace qvserver {
namespace {

QString NowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

GameLog::GameLog(ServerStore& store) : m_store(store) {}

bool GameLog::Install(std::string* error) {
    QSqlDatabase db = QSqlDatabase::database(m_store.ConnectionName());
    // A log made before rows noted their server gets the column.
    auto addServer = [&](std::string* why) {
        // HasColumn answers below 0 on an error and 0 for a missing column, so the ALTER runs just
        // once on an older table. The index has to come after it, as it is built on that column;
        // it covers open rows only, the ones CloseGone looks for.
        const int has = m_store.Dialect().HasColumn(db, "games", "server", why);
        if (has < 0) return false;
        QSqlQuery q(db);
        if (has == 0 && !q.exec(QStringLiteral("ALTER TABLE games ADD COLUMN server BIGINT"))) {
            if (why) *why = q.lastError().text().toStdString();
            return false;
        }
        if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS games_open ON games (server)"
                                   " WHERE ended IS NULL"))) {
            if (why) *why = q.lastError().text().toStdString();
            return false;
        }
        return true;
    };
    m_ok = m_store.EnsureTables(
        {"CREATE TABLE IF NOT EXISTS games (id {id}, channel TEXT NOT NULL, first TEXT NOT NULL,"
         " second TEXT NOT NULL, made TEXT NOT NULL, ready TEXT, ended TEXT, result TEXT,"
         " winner TEXT, server BIGINT)"},
        error, addServer);
    if (!m_ok) return false;
    // The claim comes before CloseGone, which compares the servers of open rows with this server's
    // own instance number. Any failure from here on clears m_ok again, so the log stays off.
    if (!m_store.ClaimInstance(error)) {
        m_ok = false;
        return false;
    }
    m_closedAtInstall = CloseGone(&m_heldAtInstall, error);
    if (m_closedAtInstall < 0) {
        m_ok = false;
        return false;
    }
    return true;
}

int GameLog::CloseGone(std::vector<long long>* held, std::string* error) {
    if (held) held->clear();
    QSqlDatabase db = QSqlDatabase::database(m_store.ConnectionName());
    // The open rows of servers that are gone, each closed once: the next
    // look finds them closed.
    std::vector<QVariant> gone;
    {
        // The servers are collected first and the rows updated afterwards, so this SELECT is
        // finished before the first UPDATE runs.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT DISTINCT server FROM games WHERE ended IS NULL"))) {
            if (error) *error = q.lastError().text().toStdString();
            return -1;
        }
        while (q.next()) {
            const QVariant server = q.value(0);
            // A NULL server marks a row from before the column existed; no instance can be asked
            // about it, so it counts as gone. This server's own number is left out of `held`.
            if (server.isNull() || !m_store.InstanceAlive(server.toLongLong()))
                gone.push_back(server);
            else if (held && server.toLongLong() != m_store.Instance())
                held->push_back(server.toLongLong());
        }
    }
    int closed = 0;
    for (const QVariant& server : gone) {
        QSqlQuery q(db);
        // The ready time tells the two endings apart: a row without one becomes 'unplayed', a row
        // with one 'interrupted'. NULL needs its own condition because "server = NULL" matches no
        // row in SQL.
        q.prepare(QStringLiteral("UPDATE games SET ended = ?, result = CASE WHEN ready IS NULL"
                                 " THEN 'unplayed' ELSE 'interrupted' END, winner = ''"
                                 " WHERE ended IS NULL AND ") +
                  (server.isNull() ? QStringLiteral("server IS NULL")
                                   : QStringLiteral("server = ?")));
        q.addBindValue(NowText());
        if (!server.isNull()) q.addBindValue(server.toLongLong());
        // An update that fails adds nothing to the count, and the loop goes on with the next
        // server.
        if (q.exec()) closed += q.numRowsAffected();
    }
    return closed;
}

long long GameLog::Insert(const std::string& channel, const std::string& first,
                          const std::string& second) {
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    // The number comes from the store, so servers sharing one never give
    // the same number twice.
    q.prepare(QStringLiteral("INSERT INTO games (channel, first, second, made, server)"
                             " VALUES (?, ?, ?, ?, ?) RETURNING id"));
    q.addBindValue(Text(channel));
    q.addBindValue(Text(first));
    q.addBindValue(Text(second));
    q.addBindValue(NowText());
    q.addBindValue(m_store.Instance());
    // RETURNING hands the new id back as a result row, so next() must succeed as well as exec().
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

long long GameLog::Made(const std::string& channel, const std::string& first,
                        const std::string& second) {
    return m_ok ? Insert(channel, first, second) : 0;
}

std::pair<long long, std::string> GameLog::MadeNew(const std::string& first,
                                                   const std::string& second) {
    if (!m_ok) return {0, {}};
    // The channel name needs the row's id, so the row goes in with an empty channel and is then
    // updated: id 57 gives "#gc57". Both writes belong to one StoreWrite, and Commit is reached
    // only when both have succeeded.
    StoreWrite tx(m_store);
    const long long id = tx.Ok() ? Insert(std::string(), first, second) : 0;
    if (id == 0) return {0, {}};
    const std::string channel = "#gc" + std::to_string(id);
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("UPDATE games SET channel = ? WHERE id = ?"));
    q.addBindValue(Text(channel));
    q.addBindValue(id);
    if (!q.exec() || !tx.Commit()) return {0, {}};
    return {id, channel};
}

// The time stored here is what later makes CloseGone record the game as 'interrupted' instead of
// 'unplayed'.
void GameLog::Ready(long long id) {
    if (!m_ok || id == 0) return;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("UPDATE games SET ready = ? WHERE id = ?"));
    q.addBindValue(NowText());
    q.addBindValue(id);
    q.exec();
}

bool GameLog::Ended(long long id, const GameEnd& end) {
    // With no row to close there is nothing that can fail, so the caller is told true and can go
    // on with its own writes.
    if (!m_ok || id == 0) return true;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("UPDATE games SET ended = ?, result = ?, winner = ? WHERE id = ?"));
    q.addBindValue(NowText());
    q.addBindValue(Text(end.result));
    q.addBindValue(Text(end.winner));
    q.addBindValue(id);
    return q.exec();
}

std::vector<GameRecord> GameLog::Latest(int count) const {
    std::vector<GameRecord> out;
    if (!m_ok) return out;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("SELECT id, channel, first, second, made, ready, ended, result,"
                             " winner FROM games ORDER BY id DESC LIMIT ?"));
    q.addBindValue(count);
    if (!q.exec()) return out;
    while (q.next()) {
        GameRecord r;
        r.id = q.value(0).toLongLong();
        // The order must match the SELECT, where the id is column 0: fields[4], ready, is read
        // from column 5. A NULL column becomes an empty string, which is how a game still running
        // shows its missing times and result.
        std::string* fields[] = {&r.channel, &r.first, &r.second, &r.made,
                                 &r.ready,   &r.ended, &r.result, &r.winner};
        for (int i = 0; i < 8; ++i) *fields[i] = q.value(1 + i).toString().toStdString();
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace qvserver
