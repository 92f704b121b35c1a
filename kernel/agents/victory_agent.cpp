/*
 * Carries a network game from its first result message to leaving the game window. OnMessage
 * queues what arrives, ProcessQueue hands the entries to Act in order, and Act shows boxes, sends
 * answers and sets the flags. While a box or picture is open the owner is pondering, so new
 * messages wait in the queue until it closes. Side -1 marks this client's own messages, and it is
 * their arrival in Act, not the sending, that shows a result. Once a result has been shown,
 * OnMessage makes the owner exit.
 */
#include "kernel/agents/victory_agent.h"

#include "foundation/folders.h"
#include "foundation/squawk.h"
#include "foundation/string_list.h"
#include "foundation/word_map.h"
#include "interfaces/agent_facets.h"
#include "kernel/agents/game_messages.h"

namespace {

// All types share one handler, so they pass through one queue in order of arrival. A type newly
// handled in Act needs a row here as well; the opponent's departure has none because
// OnOpponentLeft feeds it in directly.
const XQ::SDispRegGmsg kVictoryRegs[] = {
    {kGmsgVictory, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgDefeat, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgDraw, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgConcede, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgDrawOffer, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgDrawAccepted, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgDrawRefused, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgGameOver, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgResultsDisagree, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
    {kGmsgOpponentGone, XQ::AsGmsgHandler(&CVictoryAgent::OnMessage)},
};

int SquawkBox(const std::string& key, int level, unsigned flags) {
    int answer = 0;
    { KZ::SSquawkLogSentry(level, flags) << MakeSquawkKey(key) << ResultTo(&answer); }
    return answer;
}

} // namespace

CVictoryAgent::CVictoryAgent(IVictoryAgent& owner, XQ::IDispatcher* dispatcher)
    : XQ::CLogNoun("victory agent"), XQ::JDispAgent(dispatcher), m_owner(owner), m_box(&SquawkBox) {
    RegisterGmsgs(kVictoryRegs);
}

CVictoryAgent::~CVictoryAgent() = default;

void CVictoryAgent::SetBoxFunction(BoxFunction box) {
    // An empty function brings back the default, since calling an empty std::function would throw.
    m_box = box ? std::move(box) : BoxFunction(&SquawkBox);
}

void CVictoryAgent::Send(int type, const char* logLine, int mode) {
    LogLine(5, logLine);
    QVStringList message;
    WriteEmptyMsg(message, type);
    Dispatcher().SendGame(message, mode);
}

void CVictoryAgent::SendVictory() {
    Send(kGmsgVictory, "Sending Victory Message");
}
void CVictoryAgent::SendDefeat() {
    Send(kGmsgDefeat, "Sending Defeat Message");
}
void CVictoryAgent::SendDraw() {
    Send(kGmsgDraw, "Sending Draw Message");
}
void CVictoryAgent::SendConcede() {
    Send(kGmsgConcede, "Sending Concede Message");
}
void CVictoryAgent::RecordConcede() {
    Send(kGmsgConcede, "Sending Concede Message", XQ::kSendOnly);
}
void CVictoryAgent::SendOfferDraw() {
    Send(kGmsgDrawOffer, "Sending Offer Draw Message");
}
void CVictoryAgent::SendAcceptDraw() {
    Send(kGmsgDrawAccepted, "Sending Accept Draw Message");
}
void CVictoryAgent::SendRefuseDraw() {
    Send(kGmsgDrawRefused, "Sending Refuse Draw Message");
}

// Makes a message of its own so that the departure waits its turn behind queued messages and an
// open box. The side of 0 is not looked at for this type.
void CVictoryAgent::OnOpponentLeft() {
    QVStringList message;
    message.SetGmsgType(kOpponentLeft);
    OnMessage(message, 0);
}

// The message that shows the result normally also leaves the game, because the flag is already set
// when ProcessQueue returns. While the owner ponders, the message just stays queued.
void CVictoryAgent::OnMessage(const QVStringList& message, int from) {
    m_queue.emplace_back(message.GetGmsgType(), from);
    if (!ProcessQueue()) return;
    if (m_owner.IsPondering()) {
        LogLine(7, "CVA::Pa_(): Still pondering!");
        return;
    }
    // The first message after the result leaves the game; later ones
    // (the opponent's result, the server's game over) find it left.
    if ((m_flags & kResultShown) && !m_left) {
        LogLine(7, "CVA::Pa_(): Ending game.");
        // Set before the call, so that a message handled during Exit finds the game already marked
        // as left.
        m_left = true;
        m_owner.Exit();
    }
}

bool CVictoryAgent::ProcessQueue() {
    if (m_owner.IsPondering()) {
        LogLine(7, "CVA::PQ_(): Already pondering!");
        return false;
    }
    LogLine(7, "CVA::PQ_(): Proceeding.");
    while (!m_queue.empty()) {
        // Copied and removed before Act runs, because Act may call ProcessQueue again and would
        // otherwise meet the same entry twice. Messages queued while a box was open are picked up
        // by this loop after Act returns.
        auto [type, side] = m_queue.front();
        m_queue.pop_front();
        Act(type, side);
    }
    return true;
}

int CVictoryAgent::Box(const char* key, int level, unsigned flags) {
    int answer = 0;
    Ponder([&] { answer = m_box(key, level, flags); });
    return answer;
}

void CVictoryAgent::Ponder(const std::function<void()>& open) {
    m_owner.SetPondering(true);
    open();
    m_owner.SetPondering(false);
    // A message handled while it was open may have asked to leave and had
    // the return deferred; the handler that opened it asks again.
    m_left = false;
}

void CVictoryAgent::Act(int type, int side) {
    bool own = side == -1;
    switch (type) {
    case kGmsgVictory:
    case kGmsgDefeat:
    case kGmsgDraw:
        // The opponent's claim decides nothing here; the own message does.
        if (own) {
            // Stored here too because ShowResult returns early once a result is shown; LocalResult
            // thus follows the latest own message.
            m_localResult = type;
            ShowResult(type);
        }
        break;
    case kGmsgConcede:
        // Unlike the other result messages, a concession also counts when it comes from the
        // opponent, and then makes this client the winner.
        if (own) {
            ShowResult(kGmsgDefeat);
        } else {
            Box("GameConcede", 4, MB_OK);
            ShowResult(kGmsgVictory);
        }
        break;
    case kGmsgDrawOffer: {
        if (own) {
            m_drawOffered = true;
            break;
        }
        int answer = Box("GameOfferDraw", 4, MB_YESNO);
        // Handles what arrived while the question was open. If that ended the game, the answer is
        // dropped and nothing is sent.
        ProcessQueue();
        if (m_flags & kGameOver) break;
        if (answer == IDYES) {
            SendAcceptDraw();
            // The acceptance makes the other client send its own draw message; this one does the
            // same for this side, as each client shows a draw only on its own message.
            SendDraw();
        } else {
            SendRefuseDraw();
        }
        break;
    }
    case kGmsgDrawAccepted:
        if (own) break;
        // Only an answer to our own standing offer, while the game runs.
        if (!m_drawOffered || (m_flags & kGameOver)) {
            Log(2) << "CVA: refused a draw acceptance "
                   << ((m_flags & kGameOver) ? "after the game ended" : "without a draw offer")
                   << std::endl;
            break;
        }
        // The offer is used up, so a second acceptance is refused.
        m_drawOffered = false;
        LogLine(4, "Received draw acceptance from opponent");
        SendDraw();
        break;
    case kGmsgDrawRefused:
        if (own) break;
        m_drawOffered = false;
        Box("GameDeclineDraw", 4, MB_OK);
        break;
    case kGmsgGameOver:
        // Does not mark a result as shown, so an own victory or defeat arriving later still gets
        // its picture.
        m_flags |= kGameOver;
        break;
    case kGmsgResultsDisagree:
        Box("GameDisagree", 2, MB_OK);
        // Marking the result as shown makes OnMessage leave the game and keeps ShowResult from
        // opening anything later.
        m_flags |= kGameOver | kResultShown;
        break;
    case kGmsgOpponentGone:
        if (!m_owner.HasGameBegun()) {
            // The opponent will not come: nothing is left to wait for.
            Box("GameNotStarted", 2, MB_OK);
            m_flags |= kGameOver | kResultShown;
            break;
        }
        Box("GameDisconnect", 5, MB_OK);
        // Only the game is over here; the window is not left until a result has been shown.
        m_flags |= kGameOver;
        break;
    case kOpponentLeft: {
        // A game over or result waiting behind the departure is handled first and makes the notice
        // needless.
        ProcessQueue();
        if (m_flags & kGameOver) break;
        // The reconnection agent waits 30 seconds for the opponent.
        QVStringList notice;
        notice.SetGmsgType(kOpponentLeft);
        // The name is encoded so that a '*' in it cannot be taken for the separator before the
        // seconds.
        notice.AddTail(GetPlusSpaceCodec().Apply(m_owner.OpponentName()) + "*30");
        Dispatcher().DeliverAs(XQ::GameServerNick(), notice);
        break;
    }
    default:
        Log(2) << "CVA: no action for message " << type << std::endl;
        break;
    }
}

void CVictoryAgent::ShowResult(int result) {
    if (m_flags & kResultShown) return;
    // Set before anything opens, so code running meanwhile already sees the game as over and a
    // second result is ignored.
    m_flags |= kGameOver | kResultShown;
    m_localResult = result;
    if (result == kGmsgVictory) {
        LogLine(4, "Local player has won");
        Ponder([this] { ShowEndPicture("victory", "RankedWin", CPoint{192, 564}, "won"); });
    } else if (result == kGmsgDefeat) {
        LogLine(4, "Local player has lost");
        Ponder([this] { ShowEndPicture("vanquished", "RankedLoss", CPoint{152, 569}, "lost"); });
    } else if (result == kGmsgDraw) {
        Box("GameDrawn", 4, MB_OK);
    }
}

void CVictoryAgent::ShowEndPicture(const char* picture, const char* overlay, CPoint at,
                                   const char* label) {
    std::string path = FindAppFile(
        kDirBitmaps, std::string("intrface\\endgame\\") + picture + ".bm_", "CantFindEndImage");
    // Without the picture nothing opens, but the result still counts because ShowResult has
    // already set the flags.
    if (path.empty()) return;
    // Stays empty for an unranked game, so the picture function must accept an empty overlay path.
    std::string overlayPath;
    if (m_ranked)
        overlayPath = FindAppFile(
            kDirBitmaps, std::string("intrface\\endgame\\") + overlay + ".bmp", "CantFindEndImage");
    if (m_picture)
        m_picture(path, overlayPath, at, label);
    else
        Log(5) << "End picture " << path << " (" << label << ")" << std::endl;
}
