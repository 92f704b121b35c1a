/*
 * Keeps realms and players in SQL tables and answers the chat server's lobby commands from them.
 * Install makes and seeds the tables, loads the realms into memory and registers handlers that
 * call back into this object. Reads go through RecordOf, which joins a player's row with the
 * per-band counts in rank_buckets to work out a rank. A change of rating or status has to pass
 * through WriteStats, in a transaction that holds the row, or those counts drift from the ratings.
 */
#include "server/chat_realms.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "foundation/word_map.h"
#include "server/chat_server.h"
#include "server/matchmaker.h"
#include "server/server_store.h"

namespace qvserver {

namespace {

// Program versions the seed realms admit; the running version is 1747.
constexpr int kSeedLowest = 1700;
constexpr int kSeedHighest = 1999;

// Asked for by name at each call, so a statement made after a reconnection runs on the new
// connection.
QSqlDatabase Db(const ServerStore& store) {
    return QSqlDatabase::database(store.ConnectionName());
}

} // namespace

// Rank mode comes before terrain in each row; a 3 is the B of "UNCBT", counted from 0.
const std::vector<Realm>& ChatRealms::SeedRealms() {
    static const std::vector<Realm> realms = {
        {"#Veldt", "Veldt", "Open grassland where every kind of game is welcome.", 3, 0,
         kSeedLowest, kSeedHighest},
        {"#Volgaria", "Volgaria", "River marches of the east; ranked games only.", 2, 1,
         kSeedLowest, kSeedHighest},
        {"#Frost", "Frost", "The frozen north, for friendly unranked games.", 1, 2, kSeedLowest,
         kSeedHighest},
        {"#Badlands", "Badlands", "Broken hills where duels of any kind are fought.", 3, 3,
         kSeedLowest, kSeedHighest},
        {"#Pacifica", "Pacifica", "Island harbours for trading cards.", 4, 4, kSeedLowest,
         kSeedHighest},
        {"#Arboria", "Arboria", "Deep forest, a quiet place for unranked play.", 1, 5, kSeedLowest,
         kSeedHighest},
    };
    return realms;
}

// Four of the six are ranked: carl's 0.4 lies under the 0.5 limit and eve's 0x40 is the status bit
// 64 that RankedCondition shuts out.
const std::vector<ChatRealms::SeedPlayer>& ChatRealms::SeedPlayers() {
    static const std::vector<SeedPlayer> players = {
        {"guest", 1, 1500, 0, "Just looking around"},
        {"alice", 2, 2500, 0, "Queen of the Veldt"},
        {"bob", 3, 1650, 0, ""},
        {"carl", 4, 0.4, 0, "New here"},
        {"dora", 5, 3200, 0, "Undefeated"},
        {"eve", 6, 0, 0x40, ""},
    };
    return players;
}

// The matchmaker gets a reference to this object before m_statements exists, so its constructor
// must not run a query through here.
ChatRealms::ChatRealms(ChatServer& chat, ServerStore& store)
    : m_chat(chat), m_store(store), m_games(std::make_unique<Matchmaker>(chat, *this)) {}

// Defined here because destroying m_games needs the complete Matchmaker, which the header only
// declares.
ChatRealms::~ChatRealms() = default;

// Row and counts change together: on false the caller must not commit, as the row may be written
// and the counts not.
bool ChatRealms::WriteStats(const std::string& login, const XQ::SPersonStats& before,
                            const XQ::SPersonStats& after) {
    QSqlQuery q(Db(m_store));
    q.prepare(QStringLiteral("UPDATE players SET t0 = ?, t1 = ?, t2 = ?, t3 = ?, rating = ?,"
                             " status = ? WHERE login = ?"));
    for (int t : after.tally) q.addBindValue(t);
    q.addBindValue(after.rating);
    q.addBindValue(after.status);
    q.addBindValue(QString::fromStdString(login));
    return q.exec() && MoveRank(before, after);
}

// Moves one player between bands. From 1500 to 1510, band 46 loses one and band 47 gains one; from
// 1500 to 1503 both lie in band 46 and nothing is written.
bool ChatRealms::MoveRank(const XQ::SPersonStats& before, const XQ::SPersonStats& after) {
    const bool was = before.IsRankedPlayer();
    const bool is = after.IsRankedPlayer();
    if (was && is && RankBucket(before.rating) == RankBucket(after.rating)) return true;
    QSqlQuery q(Db(m_store));
    // The upsert adds +1 or -1 inside the database, so no count is read here first; a band without
    // a row starts with the number given.
    q.prepare(QStringLiteral("INSERT INTO rank_buckets (bucket, ranked) VALUES (?, ?)"
                             " ON CONFLICT (bucket) DO UPDATE SET"
                             " ranked = rank_buckets.ranked + excluded.ranked"));
    auto add = [&q](double rating, int n) {
        q.addBindValue(RankBucket(rating));
        q.addBindValue(n);
        return q.exec();
    };
    // Unranked before means nothing to take away, unranked after nothing to add; when both hold,
    // no statement runs.
    return (!was || add(before.rating, -1)) && (!is || add(after.rating, 1));
}

// Counts in memory, then replaces the whole table, so repeating it at each start gives the same
// result.
bool ChatRealms::RebuildRanks(std::string* error) {
    // From the ratings themselves, under a lock that holds off every other
    // writer of the counts (their changes count from what was committed).
    QSqlDatabase db = Db(m_store);
    auto fail = [error](const QSqlQuery& q) {
        if (error) *error = q.lastError().text().toStdString();
        return false;
    };
    QSqlQuery q(db);
    const QString lock = m_store.Dialect().LockTable(QStringLiteral("rank_buckets"));
    if (!lock.isEmpty() && !q.exec(lock)) return fail(q);
    std::map<long long, int> buckets;
    if (!q.exec(QStringLiteral("SELECT rating FROM players WHERE ") + RankedCondition()))
        return fail(q);
    while (q.next()) ++buckets[RankBucket(q.value(0).toDouble())];
    // Emptied first, so bands without ranked players vanish and the plain inserts below meet no
    // existing key.
    if (!q.exec(QStringLiteral("DELETE FROM rank_buckets"))) return fail(q);
    q.prepare(QStringLiteral("INSERT INTO rank_buckets (bucket, ranked) VALUES (?, ?)"));
    for (const auto& [bucket, n] : buckets) {
        q.addBindValue(bucket);
        q.addBindValue(n);
        if (!q.exec()) return fail(q);
    }
    return true;
}

// On failure nothing has been registered with the chat server. The handlers capture this object,
// which must outlive their use.
bool ChatRealms::Install(std::string* error) {
    QSqlDatabase db = Db(m_store);
    if (!db.isOpen()) {
        if (error) *error = "the store is not open";
        return false;
    }
    // The seed realms and players go in once, with the tables, under the
    // schema lock: servers starting together on one database seed them once.
    auto seed = [&](std::string* why) {
        QSqlQuery count(db);
        if (!count.exec(QStringLiteral("SELECT count(*) FROM realms")) || !count.next()) {
            if (why) *why = count.lastError().text().toStdString();
            return false;
        }
        // Any realm counts as seeded, so seed players deleted later do not come back at a restart.
        if (count.value(0).toInt() != 0) return true;
        for (const Realm& r : SeedRealms()) {
            QSqlQuery q(db);
            // Without column names the values must follow the column order of the CREATE TABLE
            // below.
            q.prepare(QStringLiteral("INSERT INTO realms VALUES (?, ?, ?, ?, ?, ?, ?)"));
            q.addBindValue(QString::fromStdString(r.channel));
            q.addBindValue(QString::fromStdString(r.name));
            q.addBindValue(QString::fromStdString(r.description));
            q.addBindValue(r.rankMode);
            q.addBindValue(r.terrain);
            q.addBindValue(r.lowest);
            q.addBindValue(r.highest);
            if (!q.exec()) {
                if (why) *why = q.lastError().text().toStdString();
                return false;
            }
        }
        for (const SeedPlayer& p : SeedPlayers()) {
            QSqlQuery q(db);
            // Tallies and counters take their default 0; a login already there keeps its row.
            q.prepare(QStringLiteral("INSERT INTO players (login, number, rating, status, brag)"
                                     " VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
            q.addBindValue(QString::fromLatin1(p.login));
            q.addBindValue(p.number);
            q.addBindValue(p.rating);
            q.addBindValue(p.status);
            q.addBindValue(QString::fromLatin1(p.brag));
            if (!q.exec()) {
                if (why) *why = q.lastError().text().toStdString();
                return false;
            }
        }
        return true;
    };
    // Seeded rows bypass the rank counts, so RebuildRanks follows the seeding in the same
    // callback.
    if (!m_store.EnsureTables(
            {"CREATE TABLE IF NOT EXISTS realms (channel {nocase} PRIMARY KEY,"
             " name TEXT NOT NULL, description TEXT NOT NULL, rank_mode INTEGER NOT NULL,"
             " terrain INTEGER NOT NULL, lowest INTEGER NOT NULL, highest INTEGER NOT NULL)",
             "CREATE TABLE IF NOT EXISTS players (login {nocase} PRIMARY KEY,"
             " number INTEGER NOT NULL, rating {real} NOT NULL, status INTEGER NOT NULL,"
             " t0 INTEGER NOT NULL DEFAULT 0, t1 INTEGER NOT NULL DEFAULT 0,"
             " t2 INTEGER NOT NULL DEFAULT 0, t3 INTEGER NOT NULL DEFAULT 0,"
             " c0 INTEGER NOT NULL DEFAULT 0, c1 INTEGER NOT NULL DEFAULT 0,"
             " c2 INTEGER NOT NULL DEFAULT 0, brag TEXT NOT NULL DEFAULT '')",
             // A rank is the count of better-rated ranked players: the
             // counts per band of ratings, and the ratings within a band
             // by this index (which holds all a count needs), give it
             // without reading every player.
             "CREATE TABLE IF NOT EXISTS rank_buckets (bucket BIGINT PRIMARY KEY,"
             " ranked INTEGER NOT NULL)",
             "CREATE INDEX IF NOT EXISTS players_rating ON players (rating, status)",
             // An index of an earlier build that the counts no longer use.
             "DROP INDEX IF EXISTS players_ranked"},
            error, [&](std::string* why) { return seed(why) && RebuildRanks(why); }))
        return false;
    LoadRealms();

    m_chat.RegisterCommand("LIST", false,
                           [this](ChatSession& s, const ChatLine& l) { OnList(s, l); });
    m_chat.RegisterCommand("WHO", false,
                           [this](ChatSession& s, const ChatLine& l) { OnWho(s, l); });
    // A body of five characters or fewer clears the brag. The message is relayed even when the
    // store did not take it.
    m_chat.RegisterKeyword("BRAG", [this](ChatSession& s, const PrivateLine& m) {
        // The text after "BRAG_", escaped by the sender; stored in clear.
        const std::string text =
            m.body.size() > 5 ? GetUnderscoreSpaceCodec().ApplyReverse(m.body.substr(5)) : "";
        SetBrag(s.Nick(), text);
        return ChatServer::KeywordResult::kRelay;
    });
    m_chat.SetJoinRecord([this](const ChatSession& s) { return RecordText(s.Nick()); });
    // The tag line typed at log-on is what others see this session; a blank
    // one keeps the tag the record holds.
    m_chat.SetLogonHook([this](const ChatSession& s) {
        if (s.TagLine().find_first_not_of(" \t") != std::string::npos) SetBrag(s.Nick(), s.TagLine());
    });
    m_chat.SetListedChannels(
        [this](const std::string& name) { return FindRealm(name) != nullptr; });
    m_games->Install();
    return true;
}

// A failed query leaves the list empty. Clearing it ends the life of pointers that FindRealm
// returned.
void ChatRealms::LoadRealms() {
    m_realms.clear();
    QSqlQuery q(Db(m_store));
    if (!q.exec(QStringLiteral("SELECT channel, name, description, rank_mode, terrain, lowest,"
                               " highest FROM realms ORDER BY channel")))
        return;
    while (q.next()) {
        Realm r;
        r.channel = q.value(0).toString().toStdString();
        r.name = q.value(1).toString().toStdString();
        r.description = q.value(2).toString().toStdString();
        r.rankMode = q.value(3).toInt();
        r.terrain = q.value(4).toInt();
        r.lowest = q.value(5).toInt();
        r.highest = q.value(6).toInt();
        m_realms.push_back(std::move(r));
    }
}

std::vector<Realm> ChatRealms::Realms() const {
    return m_realms;
}

// Null when no realm matches; otherwise a pointer into m_realms, good until the next LoadRealms.
const Realm* ChatRealms::FindRealm(const std::string& channel) const {
    const std::string folded = FoldCase(channel);
    for (const Realm& r : m_realms)
        if (FoldCase(r.channel) == folded) return &r;
    return nullptr;
}

// The map owns the query, one per SQL text: finish one read before running the same text again,
// and bind values instead of writing them into the text, or the map grows with each.
QSqlQuery* ChatRealms::Statement(const QString& sql, std::initializer_list<QVariant> values) {
    // Prepared once and kept: records are built for every WHO and JOIN. A
    // kept one that fails (its connection was made anew) is prepared again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<QSqlQuery>& kept = m_statements[sql];
        if (!kept || attempt > 0) {
            kept = std::make_unique<QSqlQuery>(Db(m_store));
            // The callers step through the rows once, so the driver need not keep them.
            kept->setForwardOnly(true);
            if (!kept->prepare(sql)) continue;
        }
        int i = 0;
        // Setting by position overwrites the values of the previous run.
        for (const QVariant& v : values) kept->bindValue(i++, v);
        if (kept->exec()) return kept.get();
    }
    return nullptr;
}

// FNV-1a over the folded login, brought into 1 to 16. An empty login leaves the start value, whose
// remainder is 5, and gives 6.
int ChatRealms::ColourNumber(const std::string& login) {
    // Stable for the login, so that the record read before the player has
    // a row and the row made later agree; spread over the sixteen.
    unsigned h = 2166136261u;
    for (char c : FoldCase(login)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h % 16) + 1;
}

// 1500 / 32 is 46.875, so band 46 holds ratings from 1472 up to but not including 1504.
long long ChatRealms::RankBucket(double rating) {
    // Bands of 32 points; a power of two, so that a band's bounds are
    // exact doubles.
    constexpr long long kTop = 1LL << 40;
    // The negated test also sends NaN, which compares false, to the top band; casting NaN or
    // infinity to an integer is undefined.
    if (!(rating < static_cast<double>(kTop) * kRankBand)) return kTop;
    return static_cast<long long>(std::floor(rating / kRankBand));
}

// If this and IsRankedPlayer disagreed, MoveRank and RebuildRanks would count different players.
QString ChatRealms::RankedCondition() {
    // As XQ::SPersonStats::IsRankedPlayer, and as the index is made.
    return QStringLiteral("(status & 64) = 0 AND rating >= 0.5");
}

// True also when the row was there already. A rating of 0 is unranked, so the rank counts need no
// change.
bool ChatRealms::EnsurePlayer(const std::string& login) {
    // A new player: not rated yet. Another server on the same database may
    // make the same player meanwhile.
    QSqlQuery add(Db(m_store));
    add.prepare(QStringLiteral("INSERT INTO players (login, number, rating, status)"
                               " VALUES (?, ?, 0, 0) ON CONFLICT DO NOTHING"));
    add.addBindValue(QString::fromStdString(login));
    add.addBindValue(ColourNumber(login));
    return add.exec();
}

// Ordered by login so two servers locking the same pair do so in the same order. Missing rows are
// not reported, so EnsurePlayer comes first.
bool ChatRealms::LockPlayers(const std::string& first, const std::string& second) {
    QSqlQuery q(Db(m_store));
    q.prepare(QStringLiteral("SELECT login FROM players WHERE login IN (?, ?) ORDER BY login") +
              m_store.Dialect().ForUpdate());
    q.addBindValue(QString::fromStdString(first));
    q.addBindValue(QString::fromStdString(second));
    return q.exec();
}

// With the seed players, bob's 1650 is in band 51; alice's band 78 and dora's 100 count two
// better, nobody lies between 1650 and 1664, and he is third of four.
PlayerRecord ChatRealms::RecordOf(const std::string& login) {
    // Reads only: a login without a row is a fresh, unrated player.
    m_chat.Charge(ChatServer::kRecordWork);
    PlayerRecord record;
    record.number = ColourNumber(login);
    XQ::SPersonStats& s = record.stats;
    const QString name = QString::fromStdString(login);
    if (QSqlQuery* q = Statement(QStringLiteral("SELECT number, rating, status, t0, t1, t2, t3,"
                                                " c0, c1, c2, brag FROM players WHERE login = ?"),
                                 {name})) {
        if (q->next()) {
            record.number = q->value(0).toInt();
            s.rating = q->value(1).toDouble();
            s.status = q->value(2).toInt();
            // Tied to the SELECT list: t0 to t3 are columns 3 to 6, c0 to c2 are 7 to 9.
            for (int i = 0; i < 4; ++i) s.tally[i] = q->value(3 + i).toInt();
            for (int i = 0; i < 3; ++i) s.counters[i] = q->value(7 + i).toInt();
            record.brag = q->value(10).toString().toStdString();
        }
        q->finish();
    }
    // Ranked players by rating, best first, equal ratings by login: the
    // better bands' counts, then the better ones of the player's own band
    // by the rating's index, then those of the same rating by login.
    const bool ranked = s.IsRankedPlayer();
    const long long bucket = RankBucket(s.rating);
    int better = 0;
    int total = 0;
    // (an unranked player's count of better ones is not used)
    if (QSqlQuery* q = Statement(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN bucket > ? THEN"
                                                " ranked ELSE 0 END), 0), COALESCE(SUM(ranked),"
                                                " 0) FROM rank_buckets"),
                                 {bucket})) {
        if (q->next()) {
            better = q->value(0).toInt();
            total = q->value(1).toInt();
        }
        q->finish();
    }
    if (ranked) {
        // The top band has no upper bound; the others end at (bucket + 1) * 32.
        const bool top = bucket == RankBucket(std::numeric_limits<double>::infinity());
        QSqlQuery* q =
            top ? Statement(QStringLiteral("SELECT count(*) FROM players WHERE rating > ? AND ") +
                                RankedCondition(),
                            {s.rating})
                : Statement(QStringLiteral("SELECT count(*) FROM players WHERE rating > ? AND"
                                           " rating < ? AND ") +
                                RankedCondition(),
                            {s.rating, static_cast<double>(bucket + 1) * kRankBand});
        if (q) {
            if (q->next()) better += q->value(0).toInt();
            q->finish();
        }
        // Compared here, not in SQL, so ties fall alike whatever the database's collation. The
        // strict test leaves out the player's own row.
        const std::string folded = FoldCase(login);
        if (QSqlQuery* ties = Statement(
                QStringLiteral("SELECT login FROM players WHERE rating = ? AND ") +
                    RankedCondition(),
                {s.rating})) {
            while (ties->next())
                if (FoldCase(ties->value(0).toString().toStdString()) < folded) ++better;
            ties->finish();
        }
    }
    // At least 1, so an unranked player in an empty table reads as 1 of 1.
    s.rankedCount = std::max(1, total);
    // Capped because counts and rows come from separate queries and may differ for a moment; an
    // unranked player gets the last place.
    s.rank = ranked ? std::min(better + 1, s.rankedCount) : s.rankedCount;
    return record;
}

std::string ChatRealms::RecordText(const std::string& login) {
    const PlayerRecord r = RecordOf(login);
    return XQ::WritePersonRecord(r.number, r.stats, r.brag);
}

// Makes the row first, since an UPDATE that finds none changes nothing and still succeeds.
bool ChatRealms::SetBrag(const std::string& login, const std::string& brag) {
    StoreWrite tx(m_store);
    if (!tx.Ok() || !EnsurePlayer(login)) return false;
    QSqlQuery q(Db(m_store));
    q.prepare(QStringLiteral("UPDATE players SET brag = ? WHERE login = ?"));
    // One line of plain text.
    std::string text = brag;
    // The brag travels inside a single JOIN or WHO line, which a line break would cut.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
               text.end());
    if (text.size() > 200) text.resize(200);
    q.addBindValue(QString::fromStdString(text));
    q.addBindValue(QString::fromStdString(login));
    return q.exec() && tx.Commit();
}

bool ChatRealms::SetRating(const std::string& login, double rating, int status) {
    // The old rating and the new one move the rank counts in the same
    // transaction, on a row no other server changes meanwhile.
    StoreWrite tx(m_store);
    if (!tx.Ok() || !EnsurePlayer(login) || !LockPlayers(login, login)) return false;
    // Read after the lock: a rating read earlier could change, and the counts would move from the
    // wrong band.
    const XQ::SPersonStats before = RecordOf(login).stats;
    XQ::SPersonStats after = before;
    after.rating = rating;
    after.status = status;
    return WriteStats(login, before, after) && tx.Commit();
}

void ChatRealms::OnList(ChatSession& s, const ChatLine&) {
    m_chat.SendNumeric(s, 321, "Channel :Users  Name");
    for (const Realm& r : m_realms) {
        const ChatChannel* channel = m_chat.FindChannel(r.channel);
        // A realm nobody has joined yet has no channel and lists 0 users.
        const std::size_t users = channel ? channel->members.size() : 0;
        m_chat.SendNumeric(s, 322,
                           r.channel + " " + std::to_string(users) + " :" +
                               XQ::WritePlaceRecord(r.name, r.description, r.rankMode, r.terrain,
                                                    r.lowest, r.highest));
    }
    m_chat.SendNumeric(s, 323, ":End of /LIST");
}

void ChatRealms::OnWho(ChatSession& s, const ChatLine& line) {
    const std::string name = line.Arg(0);
    const ChatChannel* channel = m_chat.FindChannel(name);
    const std::string server = m_chat.Options().serverName;
    if (channel) {
        // Sessions are freed from the event loop, so the copied pointers stay good during the
        // loop.
        const std::vector<ChatSession*> members = channel->members;
        for (const ChatSession* m : members)
            m_chat.SendNumeric(s, 352,
                               channel->name + " " + m->User() + " " + server + " " + server + " " +
                                   m->Nick() + " H :0 " + RecordText(m->Nick()));
    }
    // An existing channel answers in its own spelling, a valid name as sent, and anything else as
    // "*", so odd bytes are not echoed.
    const std::string echoed = channel                           ? channel->name
                               : m_chat.IsValidChannelName(name) ? name
                                                                 : "*";
    m_chat.SendNumeric(s, 315, echoed + " :End of /WHO list.");
}

} // namespace qvserver
