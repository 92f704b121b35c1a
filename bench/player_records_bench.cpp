// The player records the chat server builds for WHO and JOIN lines, from a
// store of twenty thousand rated players: six records (a WHO of a channel of
// six) as the server builds them, against the scan of every player and sort
// that a rank took before, measured in the same run.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "chat/lobby_records.h"
#include "server/chat_line.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/load/load_players.h"
#include "server/server_store.h"
#include "testsupport/test_app.h"

namespace {

constexpr int kPlayers = 20000;
const char* const kSix[] = {"load17", "load5003", "load9999", "load12001", "load19990", "alice"};

struct SRecordStore {
    QTemporaryDir dir;
    std::unique_ptr<qvserver::ServerStore> store;
    std::unique_ptr<qvserver::ChatServer> chat;
    std::unique_ptr<qvserver::ChatRealms> realms;
    bool ok = false;

    SRecordStore() {
        qvtest::App();
        store = std::make_unique<qvserver::ServerStore>(dir.filePath(QStringLiteral("db.sqlite")));
        std::string error;
        if (!store->Open(&error) || !Install()) return;
        if (!qvload::AddLoadPlayers(*store, kPlayers, &error)) return;
        // A new start counts the ranks of the players put in behind it.
        ok = Install();
    }
    bool Install() {
        realms.reset();
        chat = std::make_unique<qvserver::ChatServer>(*store, qvserver::ChatOptions{});
        realms = std::make_unique<qvserver::ChatRealms>(*chat, *store);
        std::string error;
        return realms->Install(&error);
    }
};

SRecordStore& Records() {
    static SRecordStore records;
    return records;
}

void BM_PlayerRecordsOfAWho(benchmark::State& state) {
    SRecordStore& r = Records();
    if (!r.ok) {
        state.SkipWithError("no store of players");
        return;
    }
    for (auto _ : state)
        for (const char* login : kSix) benchmark::DoNotOptimize(r.realms->RecordText(login));
}
BENCHMARK(BM_PlayerRecordsOfAWho)->Unit(benchmark::kMicrosecond);

// A rank as it was found before: every player read and sorted, then the
// player's row.
void BM_PlayerRecordsOfAWhoByScan(benchmark::State& state) {
    SRecordStore& r = Records();
    if (!r.ok) {
        state.SkipWithError("no store of players");
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(r.store->ConnectionName());
    for (auto _ : state)
        for (const char* login : kSix) {
            std::vector<std::pair<double, std::string>> ranked;
            QSqlQuery all(db);
            all.exec(QStringLiteral("SELECT login, rating, status FROM players"));
            while (all.next()) {
                XQ::SPersonStats s;
                s.rating = all.value(1).toDouble();
                s.status = all.value(2).toInt();
                if (s.IsRankedPlayer())
                    ranked.emplace_back(s.rating,
                                        qvserver::FoldCase(all.value(0).toString().toStdString()));
            }
            std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
            QSqlQuery row(db);
            row.prepare(QStringLiteral("SELECT number, rating, status, t0, t1, t2, t3, c0, c1, c2,"
                                       " brag FROM players WHERE login = ?"));
            row.addBindValue(QString::fromLatin1(login));
            row.exec();
            benchmark::DoNotOptimize(row.next());
            benchmark::DoNotOptimize(ranked.data());
        }
}
BENCHMARK(BM_PlayerRecordsOfAWhoByScan)->Unit(benchmark::kMillisecond);
QV_BENCH_RATIO(BM_PlayerRecordsOfAWho, BM_PlayerRecordsOfAWhoByScan);

} // namespace
