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
    m_ok = m_store.EnsureTables(
        {"CREATE TABLE IF NOT EXISTS games (id {id}, channel TEXT NOT NULL, first TEXT NOT NULL,"
         " second TEXT NOT NULL, made TEXT NOT NULL, ready TEXT, ended TEXT, result TEXT,"
         " winner TEXT)"},
        error);
    return m_ok;
}

long long GameLog::Made(const std::string& channel, const std::string& first,
                        const std::string& second) {
    if (!m_ok) return 0;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    // The number comes from the store, so servers sharing one never give
    // the same number twice.
    q.prepare(QStringLiteral(
        "INSERT INTO games (channel, first, second, made) VALUES (?, ?, ?, ?) RETURNING id"));
    q.addBindValue(Text(channel));
    q.addBindValue(Text(first));
    q.addBindValue(Text(second));
    q.addBindValue(NowText());
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toLongLong();
}

void GameLog::Ready(long long id) {
    if (!m_ok || id == 0) return;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("UPDATE games SET ready = ? WHERE id = ?"));
    q.addBindValue(NowText());
    q.addBindValue(id);
    q.exec();
}

void GameLog::Ended(long long id, const GameEnd& end) {
    if (!m_ok || id == 0) return;
    QSqlQuery q(QSqlDatabase::database(m_store.ConnectionName()));
    q.prepare(QStringLiteral("UPDATE games SET ended = ?, result = ?, winner = ? WHERE id = ?"));
    q.addBindValue(NowText());
    q.addBindValue(Text(end.result));
    q.addBindValue(Text(end.winner));
    q.addBindValue(id);
    q.exec();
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
        std::string* fields[] = {&r.channel, &r.first, &r.second, &r.made,
                                 &r.ready,   &r.ended, &r.result, &r.winner};
        for (int i = 0; i < 8; ++i) *fields[i] = q.value(1 + i).toString().toStdString();
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace qvserver
