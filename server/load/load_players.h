#pragma once
// Player records for load accounts "load0", "load1", ...: rated and ranked,
// their ratings spread over 3,000 points, as on a server where all have
// played. The load tool and the records benchmark make their stores so.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <string>

#include "server/server_store.h"

namespace qvload {

inline bool AddLoadPlayers(qvserver::ServerStore& store, int count, std::string* error) {
    QSqlDatabase db = QSqlDatabase::database(store.ConnectionName());
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO players (login, number, rating, status)"
                             " VALUES (?, ?, ?, 0) ON CONFLICT DO NOTHING"));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QStringLiteral("load%1").arg(i));
        q.addBindValue(1 + i % 16);
        q.addBindValue(500 + (i * 7919) % 3000 + 0.5);
        if (!q.exec()) {
            if (error) *error = q.lastError().text().toStdString();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

} // namespace qvload
