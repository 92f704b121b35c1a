/*
 * Keeps a table of standing offers between pairs of players and turns an accepted one into a game.
 * Install hooks handlers into the chat server: the keyword handlers write and check the table as
 * private lines pass between players, while OnGameServer takes lines meant for the server and
 * hands them to OnAccept or OnCommand. An acceptance uses up the offer, then opens a channel and
 * tells both players, or reports a timeout. Finished games come back through RecordResult, which
 * updates both records. Names are case-folded before they serve as table keys, so every lookup
 * must fold them too.
 */
#include "server/matchmaker.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "chat/irc_message.h"
#include "foundation/word_map.h"
#include "server/chat_line.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/game_party.h"
#include "server/server_store.h"

namespace qvserver {

namespace {

// The extra 1 skips the separator after the keyword. A body no longer than its keyword gives an
// empty string, which also keeps substr within range.
std::string Arguments(const PrivateLine& m) {
    return m.body.size() > m.keyword.size() ? m.body.substr(m.keyword.size() + 1) : std::string();
}

// Status 0 passes, and so does any value with bit 2 or bit 8 set: 10 passes, while 1, 4 and 5 do
// not.
bool Privileged(int status) {
    return status == 0 || (status & (2 | 8)) != 0;
}

} // namespace

Matchmaker::Matchmaker(ChatServer& chat, ChatRealms& realms) : m_chat(chat), m_realms(realms) {}

// Not a pure lookup: an entry past its lifetime is erased here, so an offer ends on time even if
// Expire has not run. An age exactly equal to the lifetime still counts as standing.
bool Matchmaker::Offered(const std::string& from, const std::string& to, bool orWithdrawn) {
    auto it = m_offers.find({FoldCase(from), FoldCase(to)});
    if (it == m_offers.end()) return false;
    if (it->second.made.elapsed() <= m_limits.lifetimeMs)
        return orWithdrawn || !it->second.withdrawn;
    m_offers.erase(it);
    return false;
}

void Matchmaker::Expire() {
    for (auto it = m_offers.begin(); it != m_offers.end();)
        if (it->second.made.elapsed() > m_limits.lifetimeMs)
            it = m_offers.erase(it);
        else
            ++it;
}

// Makes room in a fixed order: the same pair's old entry, then expired offers, then the sender's
// oldest, and only then the check against the total. Repeating an offer therefore restarts its
// clock instead of using a second place.
bool Matchmaker::Note(const std::string& from, const std::string& to) {
    const Offer offer{FoldCase(from), FoldCase(to)};
    m_offers.erase(offer);
    Expire();
    // The sender's oldest offers make room for its new one.
    std::vector<std::map<Offer, Standing>::iterator> own;
    for (auto it = m_offers.begin(); it != m_offers.end(); ++it)
        if (it->first.first == offer.first) own.push_back(it);
    // Longest elapsed first, so the oldest offers are at the front. Erasing one map entry leaves
    // the other collected iterators valid.
    std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) {
        return a->second.made.elapsed() > b->second.made.elapsed();
    });
    // Leaves perPlayer - 1 offers, so the new one brings the sender to the limit. With a limit of
    // 4 and 4 standing, i = 0 erases the oldest (0 + 4 <= 4) and i = 1 stops the loop, leaving 3.
    for (std::size_t i = 0; i + m_limits.perPlayer <= own.size(); ++i) m_offers.erase(own[i]);
    if (m_offers.size() >= m_limits.total) return false;
    m_offers[offer] = Standing{};
    // The timer must be started before anything reads its age: elapsed() on a QElapsedTimer that
    // was never started is undefined.
    m_offers[offer].made.start();
    return true;
}

// The handlers keep this pointer, so the matchmaker must live as long as the chat server can call
// them. The local helpers are captured by copy because they are gone once Install returns.
void Matchmaker::Install() {
    // Offers are relayed as they are; the matchmaker notes them, and lets
    // answers through only to an offer the answered player made.
    auto refuse = [this](ChatSession& s, const PrivateLine& m, const std::string& why) {
        m_chat.Refuse(s, m.keyword + " " + why, m.command + " " + LogExcerpt(m.target, 40));
        return ChatServer::KeywordResult::kTaken;
    };
    // Lines to a channel, or with no target, are no offers between two players; the handlers that
    // use this test relay them unchecked.
    auto toNick = [](const PrivateLine& m) { return !m.target.empty() && m.target[0] != '#'; };
    m_chat.RegisterKeyword("CHAL", [=, this](ChatSession& s, const PrivateLine& m) {
        if (!toNick(m)) return ChatServer::KeywordResult::kRelay;
        if (FoldCase(m.target) == FoldCase(s.Nick())) return refuse(s, m, "to oneself");
        if (!Note(s.Nick(), m.target))
            return refuse(s, m, "while the server holds too many offers");
        return ChatServer::KeywordResult::kRelay;
    });
    m_chat.RegisterKeyword("COUNTER", [=, this](ChatSession& s, const PrivateLine& m) {
        if (!toNick(m)) return ChatServer::KeywordResult::kRelay;
        if (!Offered(m.target, s.Nick())) return refuse(s, m, "to an offer never made");
        // A counteroffer uses up the offer it answers and puts one in the opposite direction in
        // its place, so the first player can now accept, decline or counter in turn.
        m_offers.erase({FoldCase(m.target), FoldCase(s.Nick())});
        if (!Note(s.Nick(), m.target))
            return refuse(s, m, "while the server holds too many offers");
        return ChatServer::KeywordResult::kRelay;
    });
    m_chat.RegisterKeyword("CLUCK", [this](ChatSession& s, const PrivateLine& m) {
        auto it = m_offers.find({FoldCase(s.Nick()), FoldCase(m.target)});
        // Marked rather than erased, so that a decline already on its way still passes the DCLN
        // check, while an acceptance no longer finds an offer to take.
        if (it != m_offers.end()) it->second.withdrawn = true;
        return ChatServer::KeywordResult::kRelay;
    });
    m_chat.RegisterKeyword("DCLN", [=, this](ChatSession& s, const PrivateLine& m) {
        if (!toNick(m)) return ChatServer::KeywordResult::kRelay;
        if (!Offered(m.target, s.Nick(), true)) return refuse(s, m, "to an offer never made");
        m_offers.erase({FoldCase(m.target), FoldCase(s.Nick())});
        return ChatServer::KeywordResult::kRelay;
    });
    // The copy of an acceptance for the challenger: the game server's copy
    // goes to its service, which may already have used the offer up.
    m_chat.RegisterKeyword("ACPT", [=, this](ChatSession& s, const PrivateLine& m) {
        if (!toNick(m)) return ChatServer::KeywordResult::kRelay;
        const ChatChannel* game = m_chat.OpenGameOf(s.Nick());
        // An open game with the named player stands in for the offer, because OnAccept erases the
        // pair before it opens the game. Nothing is erased here, so the game server's copy still
        // finds the offer if it comes second.
        const bool playing = game && (FoldCase(game->party->First()) == FoldCase(m.target) ||
                                      FoldCase(game->party->Second()) == FoldCase(m.target));
        if (!playing && !Offered(m.target, s.Nick())) return refuse(s, m, "to an offer never made");
        return ChatServer::KeywordResult::kRelay;
    });
    // Only the server starts games and times them out.
    for (const char* keyword : {"PLAY", "TIMEOUT"})
        m_chat.RegisterKeyword(keyword, [this, keyword](ChatSession& s, const PrivateLine& m) {
            m_chat.Refuse(s, std::string(keyword) + " comes only from the server",
                          m.command + " " + m.target);
            return ChatServer::KeywordResult::kTaken;
        });
    m_chat.SetGameServerHandler(
        [this](ChatSession& s, const PrivateLine& m) { return OnGameServer(s, m); });
    m_chat.SetGameRecorder([this](const GameEnd& end) { return RecordResult(end); });
}

// Returns whether the line was handled. Acceptances are decoded with the underscore codec and
// commands with the plus-space one, so ACPT has to be picked out before the command forms are
// tried.
bool Matchmaker::OnGameServer(ChatSession& s, const PrivateLine& m) {
    if (m.keyword == "ACPT") {
        OnAccept(s, GetUnderscoreSpaceCodec().ApplyReverse(Arguments(m)));
        return true;
    }
    // A typed command: "_" and the line in the plus-space codec (a client
    // that leaves out the "_" is read the same way).
    if (!m.body.empty() && m.body[0] == '_') {
        OnCommand(s, GetPlusSpaceCodec().ApplyReverse(m.body.substr(1)));
        return true;
    }
    if (!m.keyword.empty() && m.keyword[0] == '#') {
        // The whole body is decoded, since here the "#" begins the command word itself; in the
        // form above only the leading "_" is dropped.
        OnCommand(s, GetPlusSpaceCodec().ApplyReverse(m.body));
        return true;
    }
    return false;
}

bool Matchmaker::InGame(const ChatSession& s) const {
    return m_chat.OpenGameOf(s.Nick()) != nullptr;
}

void Matchmaker::SendServerPrivate(ChatSession& to, const std::string& keyword,
                                   const std::string& text) {
    m_chat.Send(to, ":" + m_chat.Options().serverName + " PRIVMSG " + to.Nick() + " :" + keyword +
                        "_" + GetUnderscoreSpaceCodec().Apply(text));
}

// The first word of the text names the challenger, and the sender is the one accepting. The offer
// must stand from challenger to sender and not be withdrawn.
void Matchmaker::OnAccept(ChatSession& s, const std::string& text) {
    const std::string challengerName = XQ::WordOf(text, 0);
    ChatSession* challenger = challengerName.empty() ? nullptr : m_chat.FindNick(challengerName);
    const Offer offer{FoldCase(challengerName), FoldCase(s.Nick())};
    if (challengerName.empty() || !Offered(challengerName, s.Nick())) {
        // Only the one who accepted hears of it: the named player's own
        // challenges stand as they were.
        m_chat.Log("chat: no game for " + s.Nick() + " and " + LogExcerpt(challengerName, 40) +
                   ": nothing was offered");
        SendServerPrivate(s, "TIMEOUT", s.Nick() + " " + challengerName);
        return;
    }
    m_offers.erase(offer);
    // An offer the other way goes too, so two players who challenged each other cannot start a
    // second game from the leftover one. Both are spent before the game is tried, so a failure
    // needs a new challenge.
    m_offers.erase({offer.second, offer.first});
    // The challenger may have left or entered another game since offering, so both sides are
    // tested now. An empty channel name then covers both a player who is not free and a game that
    // could not be opened.
    const bool free = challenger && challenger != &s && challenger->IsOnline() &&
                      !InGame(*challenger) && !InGame(s);
    const std::string channel = free ? m_chat.OpenNewGame(challenger->Nick(), s.Nick()) : "";
    if (channel.empty()) {
        m_chat.Log("chat: no game for " + s.Nick() + " and " + LogExcerpt(challengerName, 40));
        SendServerPrivate(s, "TIMEOUT", s.Nick() + " " + challengerName);
        if (challenger && challenger != &s)
            SendServerPrivate(*challenger, "TIMEOUT", challenger->Nick() + " " + s.Nick());
        return;
    }
    // A channel name is only set when free held, so challenger is not null from here on. The
    // address is looked up per session, as the two players may have reached the server through
    // different ones.
    const std::string host = m_chat.LocalAddressOf(*challenger);
    const std::string port = std::to_string(m_chat.Port());
    m_chat.Log("chat: game " + channel + " for " + challenger->Nick() + " and " + s.Nick());
    // Each player gets its own nick first and the opponent's second. The last field is 1 for the
    // challenger and 0 for the one who accepted.
    SendServerPrivate(*challenger, "PLAY",
                      challenger->Nick() + " " + s.Nick() + " " + host + " " + port + " " +
                          channel + " 1");
    SendServerPrivate(s, "PLAY",
                      s.Nick() + " " + challenger->Nick() + " " + m_chat.LocalAddressOf(s) + " " +
                          port + " " + channel + " 0");
}

void Matchmaker::OnCommand(ChatSession& s, const std::string& text) {
    m_chat.Log("chat: command from " + s.Nick() + ": " + LogExcerpt(text, 200));
    // Folded for matching, so "#Talk" works as well; the second word keeps its case.
    const std::string first = FoldCase(XQ::WordOf(text, 0));
    const std::string second = XQ::WordOf(text, 1);
    const int status = m_realms.RecordOf(s.Nick()).stats.status;
    if (first == "#TALK") {
        // Tested before the channel is looked up, so a sender without the right gets the same
        // answer whether or not the channel exists.
        if (!second.empty() && second[0] == '#' && !Privileged(status)) {
            m_chat.NoticeOfKind(s.Nick(), "Permission denied.", 0);
            return;
        }
        ChatChannel* channel = second.empty() ? nullptr : m_chat.FindChannel(second);
        const std::string said = XQ::RestOf(text, 2);
        if (!channel || said.empty()) {
            m_chat.NoticeOfKind(s.Nick(), "Usage: #talk #channel text", 0);
            return;
        }
        // A chat line of the sender's own, on a channel it is on: never in
        // the game server's name.
        if (!s.Channels().count(FoldCase(channel->name))) {
            m_chat.NoticeOfKind(s.Nick(), "You are not on " + channel->name + ".", 0);
            return;
        }
        const std::string line = s.Prefix() + " PRIVMSG " + channel->name + " :CHAT_" +
                                 GetUnderscoreSpaceCodec().Apply(said);
        m_chat.SendToChannel(*channel, line, &s);
        return;
    }
    if (first == "#HELP") {
        m_chat.NoticeOfKind(s.Nick(), "Commands: #help, #talk #channel text", 0);
        return;
    }
    m_chat.NoticeOfKind(s.Nick(), "Unknown command: " + LogExcerpt(XQ::WordOf(text, 0), 40), 0);
}

// The Elo formula with a factor of 32. For a = 1400 and b = 1800, expected is 1 / (1 + 10), about
// 0.09: a win moves each side by about 29.1 points, a draw by 13.1 and a loss by 2.9.
std::pair<double, double> Matchmaker::NewRatings(double a, double b, int outcome) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (b - a) / 400.0));
    const double score = outcome > 0 ? 1.0 : outcome == 0 ? 0.5 : 0.0;
    const double change = 32.0 * (score - expected);
    // What one gains the other loses, except at the floor of 0: when two players at 10 meet, the
    // winner gets 26 and the loser 0, not -6.
    return {std::max(0.0, a + change), std::max(0.0, b - change)};
}

bool Matchmaker::RecordResult(const GameEnd& end) {
    // In the caller's transaction, which holds both records until it ends,
    // so that a result recorded at the same time by another server on the
    // same database is not lost.
    const std::string& first = end.claimant;
    const std::string& second = end.opponent;
    if (!m_realms.EnsurePlayer(first) || !m_realms.EnsurePlayer(second) ||
        !m_realms.LockPlayers(first, second)) {
        m_chat.Log("chat: result not recorded for " + first + " and " + second);
        return false;
    }
    // Read only after the lock, so the new figures build on the latest ones. The records stay
    // unchanged as the old values WriteStats is given beside the new.
    const PlayerRecord a = m_realms.RecordOf(first);
    const PlayerRecord b = m_realms.RecordOf(second);
    XQ::SPersonStats na = a.stats;
    XQ::SPersonStats nb = b.stats;
    // Tallies: won, lost, drawn, lost by concession.
    auto count = [](XQ::SPersonStats& r, int o, bool gaveUp) {
        if (o > 0)
            ++r.tally[0];
        else if (o == 0)
            ++r.tally[2];
        else
            ++r.tally[gaveUp ? 3 : 1];
    };
    // The outcome is the claimant's, so it is negated for the opponent. With -1 and a concession,
    // the claimant's tally[3] and the opponent's tally[0] go up by one.
    count(na, end.outcome, end.conceded && end.outcome < 0);
    count(nb, -end.outcome, end.conceded && end.outcome > 0);
    // With one unrated player the tallies still count, but neither rating moves.
    if (na.IsRated() && nb.IsRated()) {
        const auto rated = NewRatings(na.rating, nb.rating, end.outcome);
        na.rating = rated.first;
        nb.rating = rated.second;
    }
    // The first write may have gone through when the second fails; only a rollback by the caller,
    // on false, undoes it.
    if (!m_realms.WriteStats(first, a.stats, na) || !m_realms.WriteStats(second, b.stats, nb)) {
        m_chat.Log("chat: result not recorded for " + first + " and " + second);
        return false;
    }
    m_chat.Log("chat: result recorded for " + first + " and " + second);
    return true;
}

} // namespace qvserver
