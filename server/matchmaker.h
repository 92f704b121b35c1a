#pragma once
// The game server's part in the lobby: it notes the challenges and
// counteroffers players send each other, and when a player accepts one
// (ACPT to "#Quorvel") it makes a game channel and sends both players PLAY
// with the play data, or TIMEOUT when the game cannot be made. It also
// answers the commands typed to "#Quorvel" and records agreed results in
// the players' tallies and ratings.
#include <QElapsedTimer>

#include <map>
#include <string>
#include <utility>

namespace qvserver {

class ChatServer;
class ChatSession;
class ChatRealms;
struct GameEnd;
struct PrivateLine;

// Offers stand this long, a player has at most a few standing at once (a
// new one puts out the oldest), and the server holds a bounded number.
struct OfferLimits {
    int lifetimeMs = 180 * 1000;
    std::size_t perPlayer = 4;
    std::size_t total = 10000;
};

class Matchmaker {
public:
    Matchmaker(ChatServer& chat, ChatRealms& realms);
    void SetOfferLimits(OfferLimits limits) { m_limits = limits; }
    std::size_t OfferCount() const { return m_offers.size(); }
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;
    void Install();

    // The new ratings of an agreed game (a's outcome 1 won, 0 drawn, -1
    // lost), 32 points a game at most.
    static std::pair<double, double> NewRatings(double a, double b, int outcome);
    // Counts an agreed result in both players' tallies and ratings, in the
    // caller's transaction; false when it could not be written.
    bool RecordResult(const GameEnd& end);

private:
    bool OnGameServer(ChatSession& s, const PrivateLine& m);
    void OnAccept(ChatSession& s, const std::string& text);
    void OnCommand(ChatSession& s, const std::string& text);
    bool InGame(const ChatSession& s) const;
    using Offer = std::pair<std::string, std::string>; // (from, to), folded
    // Whether `from` stands offered to `to` (an expired offer is gone; a
    // withdrawn one may still be declined, never taken).
    bool Offered(const std::string& from, const std::string& to, bool orWithdrawn = false);
    // Notes a new offer; false when the server holds too many.
    bool Note(const std::string& from, const std::string& to);
    void Expire();
    void SendServerPrivate(ChatSession& to, const std::string& keyword, const std::string& text);

    ChatServer& m_chat;
    ChatRealms& m_realms;
    struct Standing {
        QElapsedTimer made;
        bool withdrawn = false; // CLUCK: the one pondering it still answers it
    };
    // Every challenge or counteroffer standing.
    std::map<Offer, Standing> m_offers;
    OfferLimits m_limits;
};

} // namespace qvserver
