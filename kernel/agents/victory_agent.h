#pragma once
// Ends network games: sends and handles victory, defeat, concede and draw,
// the draw offer and its answers, and the game server's game over, results
// disagree and opponent disconnected; shows the result and makes the game
// window leave the game. Each client decides its result from its own
// messages; the opponent's result messages change nothing here.
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "chat/game_dispatch.h"
#include "foundation/geometry.h"
#include "foundation/logstream.h"

class IVictoryAgent;

class CVictoryAgent : public XQ::CLogNoun, public XQ::JDispAgent {
public:
    enum : int {
        kGameOver = 1,    // no further draw answers, no 990 on departures
        kResultShown = 2, // the game window must leave the game
    };
    // The type of the departure of the opponent from the game channel.
    static constexpr int kOpponentLeft = 990;

    // Null: the dispatcher in use.
    explicit CVictoryAgent(IVictoryAgent& owner, XQ::IDispatcher* dispatcher = nullptr);
    ~CVictoryAgent() override;

    void SendVictory();
    void SendDefeat();
    void SendDraw();
    void SendConcede();
    // A game against the computer or a lesson ends at once on a concession;
    // the concede message still goes out, sent only (nothing here acts on
    // it), so that the game's log holds the result as a network game's does.
    void RecordConcede();
    void SendOfferDraw();
    void SendAcceptDraw();
    void SendRefuseDraw();

    void OnMessage(const QVStringList& message, int from);
    // The chat agent saw the opponent leave the game channel.
    void OnOpponentLeft();
    // Acts on the queued messages unless the game window ponders; whether
    // it did.
    bool ProcessQueue();

    int Flags() const { return m_flags; }
    int LocalResult() const { return m_localResult; }
    std::size_t QueuedCount() const { return m_queue.size(); }

    // Boxes: the dictionary text of the key, logged at the level, shown with
    // the flags; answers the button. Replaceable for tests and the screen.
    using BoxFunction = std::function<int(const std::string& key, int level, unsigned flags)>;
    void SetBoxFunction(BoxFunction box);
    // The end picture (picture and overlay paths, the overlay's position,
    // the trace label); the game screen installs its image dialog. Without
    // one the picture is only logged.
    using PictureFunction = std::function<void(
        const std::string& picture, const std::string& overlay, CPoint at, const char* label)>;
    void SetPictureFunction(PictureFunction show) { m_picture = std::move(show); }
    // A ranked game shows the ranked overlay on its end picture.
    void SetRanked(bool ranked) { m_ranked = ranked; }

private:
    void Send(int type, const char* logLine, int mode = XQ::kSendAndDeliver);
    void Act(int type, int side);
    void ShowResult(int result);
    void ShowEndPicture(const char* picture, const char* overlay, CPoint at, const char* label);
    int Box(const char* key, int level, unsigned flags);
    // Runs a question or picture with the game window pondering.
    void Ponder(const std::function<void()>& open);

    IVictoryAgent& m_owner;
    std::deque<std::pair<int, int>> m_queue; // (type, side)
    int m_flags = 0;
    int m_localResult = 0;
    bool m_ranked = false;
    bool m_left = false;
    bool m_drawOffered = false; // our offer stands until answered
    BoxFunction m_box;
    PictureFunction m_picture;
};
