#pragma once
// Who each game the matchmaker made is between, when it was made, when its
// handshake was through and how it ended, in the store beside the accounts:
// a game that was abandoned or never played can be told from a real one.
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
    // Makes the table when it is missing; false (with the reason) when the
    // store cannot take it.
    bool Install(std::string* error);
    // The new game's number, or 0 when it could not be stored.
    long long Made(const std::string& channel, const std::string& first, const std::string& second);
    void Ready(long long id);
    void Ended(long long id, const GameEnd& end);
    // The latest games, newest first.
    std::vector<GameRecord> Latest(int count) const;

private:
    ServerStore& m_store;
    bool m_ok = false;
};

} // namespace qvserver
