#pragma once
// The game server's part in the lobby: it notes the challenges and
// counteroffers players send each other, and when a player accepts one
// (ACPT to "#Quorvel") it makes a game channel and sends both players PLAY
// with the play data, or TIMEOUT when the game cannot be made. It also
// answers the commands typed to "#Quorvel" and records agreed results in
// the players' tallies and ratings.
#include <set>
#include <string>
#include <utility>

namespace qvserver {

class ChatServer;
class ChatSession;
class ChatRealms;
struct PrivateLine;

class Matchmaker {
public:
    Matchmaker(ChatServer& chat, ChatRealms& realms);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;
    void Install();

    // The new ratings of an agreed game (a's outcome 1 won, 0 drawn, -1
    // lost), 32 points a game at most.
    static std::pair<double, double> NewRatings(double a, double b, int outcome);
    void RecordResult(const std::string& first, const std::string& second, int outcome,
                      bool conceded);

private:
    bool OnGameServer(ChatSession& s, const PrivateLine& m);
    void OnAccept(ChatSession& s, const std::string& text);
    void OnCommand(ChatSession& s, const std::string& text);
    bool InGame(const ChatSession& s) const;
    void SendServerPrivate(ChatSession& to, const std::string& keyword, const std::string& text);
    std::string NewGameChannel();

    ChatServer& m_chat;
    ChatRealms& m_realms;
    // (from, to) of every challenge or counteroffer standing, folded.
    std::set<std::pair<std::string, std::string>> m_offers;
    int m_nextGame = 1;
};

} // namespace qvserver
