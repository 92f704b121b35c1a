#pragma once
// The game-log reader: steps through a game log written by the client, one
// record at a time, up to the next point a replay can act on (the board
// complete, a turn's spell anchor, a turn's orders). On the way it fills the
// viewer's pages through ILogViewer, gathers the game messages both players
// exchanged, and repairs game-message lines whose blanks were damaged.
// A log read back is outside input: nothing in it can stop the reader, and
// the repair is a bounded loop.
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <string>

#include "chat/lobby_records.h"

class SKioAddCard;
class SKioCastPotent;
class SKioTrainMana;
class SKioTrainRecruit;
class SKioMoveGroup;
class SKioChooseMana;
class QVStringList;
struct SRecordHolder;

namespace XQ {
class CIrcMessage;
class CGmsgManager;
} // namespace XQ
namespace KZ {
struct SServerPlayData;
struct SChallengeData;
} // namespace KZ

// What the reader needs of the viewer that owns it. The text and number
// operations answer the owner's own storage, which the reader writes.
class ILogViewer {
public:
    virtual ~ILogViewer() = default;
    virtual void Refresh() = 0;
    virtual std::string& LogPath() = 0;
    virtual std::string& Started() = 0;
    virtual std::string& GameChannel() = 0;
    virtual std::string& World() = 0;
    virtual std::string& Ranking() = 0;
    virtual std::string& Terms() = 0;
    virtual std::string& Clock() = 0;
    virtual int& Seed() = 0;
    virtual std::string& ServerAddress() = 0;
    virtual std::string& ServerVersion() = 0;
    virtual std::string& ServerPort() = 0;
    virtual int& ServerReady() = 0;
    virtual std::string& Motd() = 0;
    // The replay page's turn.
    virtual int& Turn() = 0;
    // The game window's current turn; -1 while no game runs.
    virtual int GameTurn() = 0;
    virtual std::string& Result() = 0;
    // Text waiting for the protocol box.
    virtual std::string& Protocol() = 0;
    virtual void ClockState(int senderCode, int time, int remaining) = 0;
    virtual void AddCard(const SKioAddCard& record) = 0;
    virtual void CastPotent(const SKioCastPotent& record) = 0;
    virtual void TrainMana(const SKioTrainMana& record) = 0;
    virtual void TrainRecruit(const SKioTrainRecruit& record) = 0;
    virtual void MoveGroup(const SKioMoveGroup& record) = 0;
    virtual void ChooseMana(const SKioChooseMana& record) = 0;
};

struct SLogPlayer {
    std::string name;        // chat name, to tell the sender of chat lines
    std::string displayName; // shown on the Setup page
    int isRed = 0;
    int house = 0;
    std::string houseName;
    std::unique_ptr<XQ::SPersonStats> statistics = std::make_unique<XQ::SPersonStats>();
    int number = 0;

    void Reset();
};

// The recorded chat log-on, checked again from the logged lines: the nick's
// nonce, the server's challenge (whose session key unscrambles the game
// lines), the answer and the USER values. A password is never kept.
class CLogonRecord {
public:
    CLogonRecord();
    ~CLogonRecord();
    bool Nick(const std::string& text);
    bool Ping(const std::string& text);
    bool Pong(const std::string& text);
    bool Pass(const std::string& text);
    // The USER line's parameters from its second on: the file version, the
    // system's version and screen, and the volume serial.
    bool User(const std::string& parameters);
    // The challenge proved the recorded nonce.
    bool IsComplete() const { return m_complete; }
    bool HasKey() const;
    const std::string& SessionKey() const;
    void ClearKey();
    void Reset();

    const std::string& NickValue() const { return m_nick; }
    const std::string& PingValue() const { return m_ping; }
    const std::string& PongValue() const { return m_pong; }
    // The USER line's second parameter, and the four values it and the
    // next one give (0 and empty until a USER line reads).
    const std::string& UserValue() const { return m_user; }
    std::uint32_t UserFileVersion() const { return m_fileVersion; }
    const std::string& UserSystem() const { return m_system; }
    const std::string& UserScreen() const { return m_screen; }
    std::uint32_t UserVolumeSerial() const { return m_volumeSerial; }
    // The challenge the client put to the server: the nonce of the NICK
    // line, which the server's PING must prove.
    const std::string& Challenge() const;
    bool PassSeen() const { return m_passSeen; }

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
    std::string m_nick, m_ping, m_pong, m_user;
    std::uint32_t m_fileVersion = 0, m_volumeSerial = 0;
    std::string m_system, m_screen;
    bool m_complete = false;
    bool m_passSeen = false;
};

// The outcome of one line repair.
struct SRepairResult {
    bool repaired = false;
    std::string report; // one "FIX(...)" line per confirmed fix
    int tries = 0;      // decodings after the first
};

// Restores the lengths of blank runs in a scrambled game-message line until
// it decodes to game-message characters. On success the line holds the
// decoded text; on failure it is left as it was. Bounded: a run of more than
// 10 blanks is not repairable, a fix tries at most 11 lengths, and a line
// takes at most kMaxRepairFixes fixes.
inline constexpr int kMaxRepairFixes = 8;
SRepairResult RepairGameLine(std::string& line, const std::string& sessionKey, int turn);
// The characters a decoded game-message line may hold.
bool IsGameLineChar(char c);
// Whether a decoded chunk ("G_" and the rest) is a whole message by itself:
// the first chunk, holding exactly the lines its header announces.
bool IsWholeMessageChunk(const std::string& chunk);

class CLogViewer {
public:
    // Sender indices: 0 local player, 1 remote player, 2 server, 3 other.
    enum : int { kLocal = 0, kRemote = 1, kServer = 2, kOther = 3 };

    explicit CLogViewer(ILogViewer& owner);
    virtual ~CLogViewer();
    CLogViewer(const CLogViewer&) = delete;
    CLogViewer& operator=(const CLogViewer&) = delete;

    // Closes the stream and forgets everything the last log left behind.
    void Reset();
    // Reads on to the next stop: true at the board's end and a spell anchor,
    // BothReady() at a turn's orders and at the end of the log.
    bool Step();

    SLogPlayer* Player(int index);
    SLogPlayer* PlayerOfColour(int colour);
    int SenderIndex(const std::string& name) const;
    SLogPlayer* PlayerOf(const std::string& name) { return Player(SenderIndex(name)); }
    bool IsGameChannel(const std::string& name) const;
    std::pair<SLogPlayer*, SLogPlayer*> RedAndBlue();
    bool BothReady() const;
    // Hands both players' gathered game messages to `deliver` (local first,
    // sender codes -1 and 0) and drops them.
    void DeliverTurn(const std::function<void(const QVStringList&, int)>& deliver);
    void ShowLine(const std::string& text, int senderIndex);

    static char ProtocolLetter(int senderIndex);
    static int SenderCode(int senderIndex);

    int LineCount() const { return m_lineCount; }
    // The stop the last Step ended at ("LOGSTART", "ANCHOR", "ORDERS"), or
    // empty at the end of the log.
    const std::string& LastStop() const { return m_lastStop; }
    bool SkipFlag() const { return m_skip; }
    const std::string& DeckText() const { return m_deckText; }
    const std::array<int, 13>& TerrainTally() const { return m_tally; }
    const CLogonRecord& Logon() const { return *m_logon; }
    const KZ::SServerPlayData& PlayData() const { return *m_playData; }
    const KZ::SChallengeData& Challenge() const { return *m_challenge; }
    XQ::CGmsgManager& Messages() { return *m_messages; }
    // A lesson's log has no board section: its board is the lesson's map,
    // named in its play data and found by its file name in the maps folder.
    // The path of that map once the log's start was read, else empty.
    const std::string& LessonMap() const { return m_lessonMap; }

    // "Terrain:" and the counted kinds, then " = " and the sum.
    static std::string TerrainLine(const std::array<int, 13>& tally);
    // Frost, Badlands, Volgaria, Arboria or Veldt from the tally.
    static int GuessWorld(const std::array<int, 13>& tally);

    int DispatchRecord(const SRecordHolder& record);
    int DispatchMessage(int sender, const XQ::CIrcMessage& line, const QVStringList& message);

private:
    using RecordHandler = int (CLogViewer::*)(const SRecordHolder&);
    using OrderHandler = int (CLogViewer::*)(const std::string&);
    using ChatHandler = int (CLogViewer::*)(int, const XQ::CIrcMessage&);
    using MessageHandler = int (CLogViewer::*)(int, const XQ::CIrcMessage&, const QVStringList&);
    using LineHook = void (CLogViewer::*)(const std::string&);

    void FillTables();
    void LogStop(const char* word);
    int ChatDispatch(int sender, const XQ::CIrcMessage& line);
    void AfterSocketErrorCheck(int sender);
    int GameLine(int sender, const XQ::CIrcMessage& line);
    int LessonStart();

    // record handlers
    int OnPlayData(const SRecordHolder& r);
    int OnChallenge(const SRecordHolder& r);
    int OnDeck(const SRecordHolder& r);
    int OnBoardTerrain(const SRecordHolder& r);
    int OnBoardEnd(const SRecordHolder& r);
    int OnAnchor(const SRecordHolder& r);
    int OnPlayer(const SRecordHolder& r);
    int OnOrders(const SRecordHolder& r);
    int OnTerrainCount(const SRecordHolder& r);
    int OnSocketError(const SRecordHolder& r);
    int OnOosBegin(const SRecordHolder& r);
    int OnOosEnd(const SRecordHolder& r);
    int OnIrcParse(const SRecordHolder& r);
    int OnIrcSend(const SRecordHolder& r);
    // order handlers
    int OnAddCard(const std::string& body);
    int OnCast(const std::string& body);
    int OnTrainMana(const std::string& body);
    int OnTrainRecruit(const std::string& body);
    int OnMove(const std::string& body);
    int OnMana(const std::string& body);
    // chat handlers
    int OnNick(int s, const XQ::CIrcMessage& m);
    int OnPing(int s, const XQ::CIrcMessage& m);
    int OnPong(int s, const XQ::CIrcMessage& m);
    int OnPass(int s, const XQ::CIrcMessage& m);
    int OnUser(int s, const XQ::CIrcMessage& m);
    int On002(int s, const XQ::CIrcMessage& m);
    int On375(int s, const XQ::CIrcMessage& m);
    int On372(int s, const XQ::CIrcMessage& m);
    int On376(int s, const XQ::CIrcMessage& m);
    int OnJoin(int s, const XQ::CIrcMessage& m);
    int OnQuit(int s, const XQ::CIrcMessage& m);
    int OnPrivmsg(int s, const XQ::CIrcMessage& m);
    int OnGmsg(int s, const XQ::CIrcMessage& m);
    // message handlers
    int OnRedInit(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnBlueInit(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnNothing(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnReady(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnChat(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnOrdersMsg(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnSummary(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnHasTime(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnClock(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnResult(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnReturned(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnWelcomeBack(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    int OnGameOn(int s, const XQ::CIrcMessage& m, const QVStringList& g);
    // line hooks
    void HookShowBody(const std::string& body);
    void HookAfterSocketError(const std::string& body);

    ILogViewer& m_owner;
    std::ifstream m_in;
    bool m_opened = false;
    int m_lineCount = 0;
    std::unique_ptr<CLogonRecord> m_logon;
    std::unique_ptr<XQ::CGmsgManager> m_messages;
    std::unique_ptr<KZ::SServerPlayData> m_playData;
    std::unique_ptr<KZ::SChallengeData> m_challenge;
    SLogPlayer m_players[2];
    std::array<int, 13> m_tally{};
    std::string m_deckText;
    std::string m_lessonName; // the lesson map's file name, until the start
    std::string m_lessonMap;
    int m_lastTurnShown = -1;
    LineHook m_hook = nullptr;
    bool m_skip = false;
    std::string m_lastStop;

    std::map<std::string, RecordHandler> m_records;
    std::map<std::string, OrderHandler> m_orders;
    std::map<std::string, ChatHandler> m_chat;
    std::map<int, MessageHandler> m_messageTable;
};
