#pragma once
// The lobby's side of the chat server: the realm table and the players'
// records in the store, the channel list (LIST: 321, 322, 323) with each
// realm's place record as its topic, WHO (352 with the person record, 315),
// the joiner's record on JOIN lines, the realms and game channels for
// NAMES, and BRAG, which updates the brag later WHO and JOIN lines carry.
// Ranks and the ranked count are worked out from the ratings.
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chat/lobby_records.h"

namespace qvserver {

class ChatServer;
class ChatSession;
class ServerStore;
struct ChatLine;
struct PrivateLine;
class Matchmaker;

struct Realm {
    std::string channel; // "#Veldt"
    std::string name;
    std::string description;
    int rankMode = 3; // index of "UNCBT"
    int terrain = -1;
    int lowest = 0; // program versions allowed in
    int highest = 0;
};

struct PlayerRecord {
    int number = 0; // the chat colour index
    XQ::SPersonStats stats;
    std::string brag;
};

class ChatRealms {
public:
    ChatRealms(ChatServer& chat, ServerStore& store);
    ~ChatRealms();
    ChatRealms(const ChatRealms&) = delete;
    ChatRealms& operator=(const ChatRealms&) = delete;

    // Makes the tables when they are missing, seeds an empty realm table
    // and the seed players, and plugs the commands into the chat server.
    bool Install(std::string* error);

    std::vector<Realm> Realms() const;
    const Realm* FindRealm(const std::string& channel) const;
    // The player's record, with rank and ranked count; a login without a
    // stored record reads as a fresh one (and none is made). Its cost does
    // not grow with the number of players.
    PlayerRecord RecordOf(const std::string& login);
    std::string RecordText(const std::string& login);
    bool SetBrag(const std::string& login, const std::string& brag);
    bool SetRating(const std::string& login, double rating, int status);
    // In the caller's transaction, on a record it holds (EnsurePlayer,
    // LockPlayers): the tallies, rating and status, and the rank counts
    // moved from `before`.
    bool WriteStats(const std::string& login, const XQ::SPersonStats& before,
                    const XQ::SPersonStats& after);
    // Makes a record for a login that has none.
    bool EnsurePlayer(const std::string& login);
    // The chat colour of a new player, from its login.
    static int ColourNumber(const std::string& login);
    // In a transaction that writes: holds both players' records until it
    // ends, so that a server beside this one on the same database cannot
    // change them between a read and a write.
    bool LockPlayers(const std::string& first, const std::string& second);
    Matchmaker& Games() { return *m_games; }
    ServerStore& Store() { return m_store; }

    // The authored realms and players a new store starts with.
    static const std::vector<Realm>& SeedRealms();
    struct SeedPlayer {
        const char* login;
        int number;
        double rating;
        int status;
        const char* brag;
    };
    static const std::vector<SeedPlayer>& SeedPlayers();

private:
    // The rank counts are kept per band of ratings.
    static constexpr double kRankBand = 32;
    static long long RankBucket(double rating);
    static QString RankedCondition();
    bool MoveRank(const XQ::SPersonStats& before, const XQ::SPersonStats& after);
    // Counts the ranked players of every band again from their ratings.
    bool RebuildRanks(std::string* error);
    // A statement of the read path, executed with `values`; null when it
    // fails. The caller reads it and finishes it.
    QSqlQuery* Statement(const QString& sql, std::initializer_list<QVariant> values);
    void OnList(ChatSession& s, const ChatLine& line);
    void OnWho(ChatSession& s, const ChatLine& line);
    void LoadRealms();

    ChatServer& m_chat;
    ServerStore& m_store;
    std::vector<Realm> m_realms; // as loaded, in channel order
    std::unique_ptr<Matchmaker> m_games;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

} // namespace qvserver
