#pragma once
// Who each game the matchmaker made is between, when it was made, when its
// handshake was through and how it ended, in the store beside the accounts:
// a game that was abandoned or never played can be told from a real one.
// Each row notes the server that runs its game, so that a server starting
// closes the rows of games that a stopped or crashed one left open.
#include <string>
#include <vector>

namespace qvserver {

class ServerStore;
struct GameEnd;

struct GameRecord {
    long long id = 0;
    std::string channel;
    std::string first; // the challenger, who has the initiative
    std::string second;
    std::string made, ready, ended; // UTC "yyyy-MM-ddTHH:mm:ss.zzzZ"; empty while not yet
    std::string result;             // as GameEnd's; empty while running
    std::string winner;
};

class GameLog {
public:
    explicit GameLog(ServerStore& store);
    // Makes the table when it is missing and closes, once, the rows that
    // servers no longer running left open: "unplayed" when the game had
    // not started, "interrupted" when it had. False (with the reason) when
    // the store cannot take it.
    bool Install(std::string* error);
    int ClosedAtInstall() const { return m_closedAtInstall; }
    // Closes the open rows of servers no longer running, as Install does;
    // `held` gets the other servers whose rows stay open because they still
    // hold their lock. The rows closed, or -1 when the store cannot be read.
    int CloseGone(std::vector<long long>* held, std::string* error = nullptr);
    // The servers that held their lock over open rows at Install: a killed
    // server's lock can outlive it for a moment on a database server, so
    // these are looked at again soon after the start.
    const std::vector<long long>& HeldAtInstall() const { return m_heldAtInstall; }
    // A row for a new game of the two players, and its channel, "#gc" and
    // the row's number: no two games in the log share a channel, across
    // restarts and servers. {0, ""} when it could not be stored.
    std::pair<long long, std::string> MadeNew(const std::string& first, const std::string& second);
    // A row for a game on a channel named by the caller; 0 when it could
    // not be stored.
    long long Made(const std::string& channel, const std::string& first, const std::string& second);
    void Ready(long long id);
    // In the caller's transaction, with the players' tallies.
    bool Ended(long long id, const GameEnd& end);
    // The latest games, newest first.
    std::vector<GameRecord> Latest(int count) const;
    bool Installed() const { return m_ok; }

private:
    long long Insert(const std::string& channel, const std::string& first,
                     const std::string& second);

    ServerStore& m_store;
    bool m_ok = false;
    int m_closedAtInstall = 0;
    std::vector<long long> m_heldAtInstall;
};

} // namespace qvserver
