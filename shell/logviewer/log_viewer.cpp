/*
 * Replays a recorded game log up to its next stopping point. Step reads lines and sends each
 * record by keyword through tables of member functions; recorded chat lines go on through a second
 * table, and the game messages inside them are decoded, gathered and sent through a third. The
 * number a handler returns steers its caller: Step refreshes or halts on it, and GameLine keeps or
 * drops the message. The log-on record supplies the session key that game lines need, so log-on
 * lines must be read before them. Reset must come before another log is read.
 */
#include "shell/logviewer/log_viewer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>

#include "chat/challenge_clock.h"
#include "chat/gmsg_framing.h"
#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/string_list.h"
#include "foundation/system_helpers.h"
#include "kernel/agents/game_messages.h"
#include "kernel/records/saved_game.h"
#include "lobby/challenge_data.h"
#include "lobby/person.h"
#include "model/kernel_records.h"
#include "model/record_lines.h"
#include "model/rules_terrain.h"
#include "model/vocabulary.h"

namespace {

// The file name of a lesson's map from the play data's host, which a
// lesson's log holds as the path the map was played from: only the name is
// used, looked up in this machine's maps folder.
std::string LessonMapName(const std::string& host) {
    // "maps\Intro.MAP" gives "Intro.MAP": the ending is compared in lower case, but the name keeps
    // its own spelling. A bare ".map" or an ordinary host name gives an empty string, which
    // OnChallenge takes to mean that this is no lesson.
    const std::size_t slash = host.find_last_of("/\\");
    std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (name.size() <= 4) return {};
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".map" ? name : std::string();
}

// Must equal the length of the tally arrays, which are declared with a plain 13; the loops and
// range checks rely on it.
constexpr int kTerrainKinds = 13;
constexpr int kPlains = 0, kForest = 1, kVoid = 6, kIce = 10, kLava = 11, kBarren = 12;
// World codes of the challenge's terrain names.
constexpr int kVeldt = 0, kVolgaria = 1, kFrost = 2, kBadlands = 3, kArboria = 5;

const std::string kServerName = "#Quorvel";

// The record comes in by value, so a caller can pass a freshly built one and get it back filled.
template <class R> R ReadAs(const std::string& body, R record) {
    ReadRecordBody(body, record);
    return record;
}

} // namespace

// --- players -------------------------------------------------------------

void SLogPlayer::Reset() {
    name.clear();
    displayName.clear();
    houseName.clear();
    isRed = 0;
    house = 0;
    // OnJoin assigns through this pointer, so it gets a new object here and is not left null.
    statistics = std::make_unique<XQ::SPersonStats>();
    number = 0;
}

// --- the recorded log-on ---------------------------------------------------

struct CLogonRecord::SImpl {
    XQ::CIrcLogon logon;
};

CLogonRecord::CLogonRecord() : m_impl(std::make_unique<SImpl>()) {}
// Defined where SImpl is complete, which the unique_ptr needs in order to delete it.
CLogonRecord::~CLogonRecord() = default;

// A nickname starts a new log-on, so everything from the one before is dropped first. The name is
// stored after Reset, which would otherwise clear it.
bool CLogonRecord::Nick(const std::string& text) {
    Reset();
    m_nick = text;
    return m_impl->logon.ReadNickPayload(text);
}

bool CLogonRecord::Ping(const std::string& text) {
    m_ping = text;
    m_complete = m_impl->logon.CheckChallenge(text);
    return m_complete;
}

bool CLogonRecord::Pong(const std::string& text) {
    m_pong = text;
    return m_impl->logon.CheckPongPayload(text);
}

bool CLogonRecord::Pass(const std::string&) {
    // Only that it was sent: the password itself is never decoded or kept.
    m_passSeen = true;
    return true;
}

// The user word is kept even when the rest cannot be read; in that case the machine facts keep
// their former values.
bool CLogonRecord::User(const std::string& parameters) {
    m_user = XQ::WordOf(parameters, 0);
    XQ::SMachineFacts facts;
    if (!XQ::ReadUserParameters(parameters, facts)) return false;
    m_fileVersion = facts.fileVersion;
    m_system = facts.osVersion;
    m_screen = facts.screen;
    m_volumeSerial = facts.volumeSerial;
    return true;
}

const std::string& CLogonRecord::Challenge() const {
    return m_impl->logon.Nonce();
}

// Both parts are needed. ClearKey empties the ping text, so after it there is no key until another
// PING has been read.
bool CLogonRecord::HasKey() const {
    return !m_ping.empty() && !m_impl->logon.SessionKey().empty();
}

const std::string& CLogonRecord::SessionKey() const {
    return m_impl->logon.SessionKey();
}

void CLogonRecord::ClearKey() {
    m_ping.clear();
    m_complete = false;
    m_impl->logon.ClearToken();
}

void CLogonRecord::Reset() {
    m_impl->logon.Reset();
    m_nick.clear(), m_ping.clear(), m_pong.clear(), m_user.clear();
    m_fileVersion = m_volumeSerial = 0;
    m_system.clear(), m_screen.clear();
    m_complete = false;
    m_passSeen = false;
}

// --- line repair -----------------------------------------------------------

bool IsWholeMessageChunk(const std::string& chunk) {
    // The text after the first underscore must start with the header of a first chunk, and the
    // underscores behind the header must match its line count. With two lines left "ab_cd_" fits,
    // while "ab_cd" holds only one underscore and fails. With no lines left the header must end
    // the text.
    const std::size_t keyword = chunk.find('_');
    if (keyword == std::string::npos) return false;
    const std::string text = chunk.substr(keyword + 1);
    XQ::SGmsgHeader header;
    std::size_t used = 0;
    if (!XQ::SGmsgHeader::Read(text, header, used) || header.chunk != 0 || header.part != 0)
        return false;
    const auto lines =
        std::count(text.begin() + static_cast<std::ptrdiff_t>(used), text.end(), '_');
    return lines == header.linesLeft && (lines == 0 ? used == text.size() : text.back() == '_');
}

bool IsGameLineChar(char c) {
    // A wrongly decoded character that happens to be in this set passes unnoticed, so damage may
    // begin somewhat before the place where it is first seen.
    static const std::string allowed = " !*+-./0123456789ABCDEFMPU_abcdhijlmnopsuw~";
    return allowed.find(c) != std::string::npos;
}

namespace {

// One damaged run of blanks under trial. bad is the sound length that was reached when the run was
// chosen, start is the run's position in the scrambled line, initial its length as logged, and
// current the length being tried now.
struct SFixState {
    int bad = -1; // -1: no fix pending
    int initial = -1;
    int start = -1;
    int current = -1;
};

// How far the decoded text (from its third character) is made of game-line
// characters.
std::size_t SoundSpan(const std::string& decoded) {
    // The first two characters are not judged, so a result of n means that the first wrong
    // character is at index n + 2.
    std::size_t n = 0;
    for (std::size_t i = 2; i < decoded.size() && IsGameLineChar(decoded[i]); ++i) ++n;
    return n;
}

std::string FixReport(const std::string& decoded, int turn, const SFixState& f) {
    // The difference is negative when the right length was shorter than the logged one: a run
    // logged as 3 blanks and repaired to 1 reports -2.
    const int delta = f.current - f.initial;
    std::size_t from = static_cast<std::size_t>(f.start + std::max(f.current, 0));
    // Quotes up to eight characters from just behind the run; the test keeps substr from throwing
    // when the run ends the text.
    std::string after = from < decoded.size() ? decoded.substr(from, 8) : std::string();
    char text[160];
    std::snprintf(text, sizeof text, "FIX(%s, turn %d): %d spaces @ %d (%s).\r\n",
                  decoded.substr(0, 12).c_str(), turn, delta, f.start, after.c_str());
    return text;
}

} // namespace

// Finds the right length for damaged runs of blanks by trial: it changes one run in a working
// copy, decodes the whole copy again and looks how far the text is sound. On success line holds
// the decoded text. On failure it is still the scrambled original, while the report keeps any
// fixes accepted on the way.
SRepairResult RepairGameLine(std::string& line, const std::string& sessionKey, int turn) {
    SRepairResult result;
    const std::string original = line;
    std::string work = line;
    SFixState fix;
    int fixes = 0;
    auto fail = [&] {
        line = original;
        result.repaired = false;
        return result;
    };
    for (;;) {
        std::string decoded = work;
        if (!XQ::UnscrambleBody(decoded, sessionKey)) return fail();
        const std::size_t span = SoundSpan(decoded);
        // The size test comes first because size - 2 is unsigned and would wrap round for a
        // shorter text.
        if (decoded.size() <= 2 || span == decoded.size() - 2) {
            if (fix.bad >= 0) result.report += FixReport(decoded, turn, fix);
            line = decoded;
            result.repaired = true;
            return result;
        }
        const int bad = static_cast<int>(span);
        // Thirty more sound characters prove the pending fix right, and what is wrong now is
        // separate damage. With a fix begun at 12, a fault at 45 closes it, while one at 30 means
        // that the same run needs another length. The working copy keeps the accepted length.
        if (fix.bad >= 0 && bad >= fix.bad + 30) {
            result.report += FixReport(decoded, turn, fix);
            fix = SFixState();
        }
        if (fix.bad < 0) {
            // The cap on fixes, together with the limited number of lengths for each run, makes
            // sure the loop ends.
            if (++fixes > kMaxRepairFixes) return fail();
            // The blanks themselves decode to other characters, so the
            // first wrong one may lie inside the damaged run: the run is the
            // whole run of blanks at p, just after it, or nearest before it.
            const int p = bad + 2;
            const int size = static_cast<int>(work.size());
            int at = -1;
            if (p < size && work[p] == ' ')
                at = p;
            else if (p + 1 < size && work[p + 1] == ' ')
                at = p + 1;
            else
                for (int i = std::min(p, size) - 1; i >= 2 && at < 0; --i)
                    if (work[i] == ' ') at = i;
            // With no blank to be found, the first two characters are treated as a run of length 2
            // at position 0: blanks are put in before them, and the wrap below removes them
            // together with the eight blanks added by then.
            int start = 0, length = 2;
            if (at >= 0) {
                // The run is widened in both directions from the blank that was found. This may
                // reach back to position 0, although the search itself stopped at 2.
                start = at;
                int end = at;
                while (start > 0 && work[start - 1] == ' ') --start;
                while (end + 1 < size && work[end + 1] == ' ') ++end;
                length = end - start + 1;
            }
            // A run this long never reaches the wrap: not repairable.
            if (length > 10) return fail();
            fix.bad = bad;
            fix.initial = fix.current = length;
            fix.start = start;
        }
        // Lengths are tried upward and wrap from 10 to 0. A run logged as 3 goes through 4 to 10,
        // then 0, 1 and 2.
        ++result.tries;
        ++fix.current;
        if (fix.current == 11) {
            work.erase(static_cast<std::size_t>(fix.start), 10);
            fix.current = 0;
        }
        // Back at the logged length, all other lengths from 0 to 10 have failed.
        if (fix.current == fix.initial) return fail();
        // The working copy still holds the blanks of the last trial, so each step adds just one;
        // length 0 is tried as the erase left it.
        if (fix.current != 0) work.insert(static_cast<std::size_t>(fix.start), 1, ' ');
    }
}

// --- the reader ------------------------------------------------------------

CLogViewer::CLogViewer(ILogViewer& owner)
    : m_owner(owner), m_logon(std::make_unique<CLogonRecord>()),
      m_messages(std::make_unique<XQ::CGmsgManager>()),
      m_playData(std::make_unique<KZ::SServerPlayData>(3, "Trainer", "")),
      m_challenge(std::make_unique<KZ::SChallengeData>()) {
    FillTables();
    Reset();
}

CLogViewer::~CLogViewer() = default;

void CLogViewer::FillTables() {
    // A null entry marks a keyword that is known and passed over. A keyword that is missing here
    // is looked up among the orders, and is logged as an error if it is not there either, so new
    // record kinds need an entry even when nothing is done with them.
    m_records = {
        {"ServerPlayData", &CLogViewer::OnPlayData},
        {"ChallengeData", &CLogViewer::OnChallenge},
        {"DECK", &CLogViewer::OnDeck},
        {"BOARD{", nullptr},
        {"BOARDTOWNS", nullptr},
        {"BOARDQUORVELS", nullptr},
        {"BOARDTERRAIN", &CLogViewer::OnBoardTerrain},
        {"BOARD}", &CLogViewer::OnBoardEnd},
        {"COMMENCE", nullptr},
        {"SPELLANCHOR", &CLogViewer::OnAnchor},
        {"HAND", nullptr},
        {"PLAYER", &CLogViewer::OnPlayer},
        {"ORDERS", &CLogViewer::OnOrders},
        {"SPELLACTIVE", nullptr},
        {"SPELLEXECUTE", nullptr},
        {"SPELLSQUANDER", nullptr},
        {"SocketError", &CLogViewer::OnSocketError},
        {"OOS{", &CLogViewer::OnOosBegin},
        {"OOS}", &CLogViewer::OnOosEnd},
        {"IrcParse", &CLogViewer::OnIrcParse},
        {"IrcSend", &CLogViewer::OnIrcSend},
    };
    // Numeric replies are keyed by their three digits, as ChatDispatch writes them.
    m_chat = {
        {"NICK", &CLogViewer::OnNick}, {"PING", &CLogViewer::OnPing},
        {"PONG", &CLogViewer::OnPong}, {"PASS", &CLogViewer::OnPass},
        {"USER", &CLogViewer::OnUser}, {"002", &CLogViewer::On002},
        {"375", &CLogViewer::On375},   {"372", &CLogViewer::On372},
        {"376", &CLogViewer::On376},   {"JOIN", &CLogViewer::OnJoin},
        {"QUIT", &CLogViewer::OnQuit}, {"PRIVMSG", &CLogViewer::OnPrivmsg},
        {"GMSG", &CLogViewer::OnGmsg},
    };
    // The start handshake.
    m_messageTable = {
        {kGmsgRedInit, &CLogViewer::OnRedInit},
        {kGmsgBlueInit, &CLogViewer::OnBlueInit},
        {kGmsgScry, &CLogViewer::OnNothing},
        {kGmsgReady, &CLogViewer::OnReady},
    };
    // Orders, summaries and clocks.
    m_messageTable.insert({
        {kGmsgChat, &CLogViewer::OnChat},
        {kGmsgOrders, &CLogViewer::OnOrdersMsg},
        {kGmsgSummary, &CLogViewer::OnSummary},
        {kGmsgClockAtL, &CLogViewer::OnHasTime},
        {kGmsgClockAtM, &CLogViewer::OnHasTime},
        {kGmsgClock, &CLogViewer::OnClock},
    });
    // Results and reconnection.
    for (int type : {kGmsgDrawOffer, kGmsgDrawAccepted, kGmsgDrawRefused, kGmsgVictory, kGmsgDefeat,
                     kGmsgConcede, kGmsgDraw, kGmsgOpponentGone, kGmsgGameOver,
                     kGmsgResultsDisagree, kGmsgAuthError})
        m_messageTable[type] = &CLogViewer::OnResult;
    // These three decide when game lines are skipped after a lost connection: the first can start
    // the skipping, the other two can end it.
    m_messageTable[992] = &CLogViewer::OnReturned;
    m_messageTable[993] = &CLogViewer::OnWelcomeBack;
    m_messageTable[994] = &CLogViewer::OnGameOn;
    for (int type : {990, 991, 995}) m_messageTable[type] = &CLogViewer::OnNothing;
    m_orders = {
        {"#ADD", &CLogViewer::OnAddCard},   {"CAST", &CLogViewer::OnCast},
        {"TRMA", &CLogViewer::OnTrainMana}, {"TRRE", &CLogViewer::OnTrainRecruit},
        {"MOVE", &CLogViewer::OnMove},      {"MANA", &CLogViewer::OnMana},
    };
}

void CLogViewer::Reset() {
    // Closing the file and clearing m_opened makes the next Step open the path that the owner then
    // gives.
    if (m_in.is_open()) m_in.close();
    m_in.clear();
    m_opened = false;
    m_lineCount = 0;
    m_tally.fill(0);
    m_deckText.clear();
    m_lessonName.clear();
    m_lessonMap.clear();
    m_hook = nullptr;
    // A log left in the middle of its board section would still have the terrain counter installed
    // here.
    m_records["SPELLEXECUTE"] = nullptr;
    // A new log starts from nothing the last one left.
    m_skip = false;
    m_lastTurnShown = -1;
    *m_playData = KZ::SServerPlayData(3, "Trainer", "");
    *m_challenge = KZ::SChallengeData();
    m_messages->Clear();
    m_logon->Reset();
}

// Returns true at a start or anchor stop. At an orders record, and at the end of the log, the
// answer is whether both players have a message waiting. False alone therefore does not mean the
// end; m_lastStop tells them apart, being empty when the reading ran out.
bool CLogViewer::Step() {
    if (!m_opened) {
        // Set before the outcome of the opening is known, so a file that cannot be opened is not
        // tried again until Reset.
        m_opened = true;
        m_in.clear();
        m_in.open(m_owner.LogPath(), std::ios::in);
    }
    m_lastStop.clear();
    std::string line;
    while (m_in.is_open() && std::getline(m_in, line)) {
        // Blank and unreadable lines are counted too, so that the number in the messages matches
        // the line in the log file.
        ++m_lineCount;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        SRecordHolder record;
        if (!ParseRecordLine(line, record)) continue;
        const int result = DispatchRecord(record);
        // The hook runs after the handler, so a handler that sets one has it called for its own
        // record: the body of "OOS{" is shown, while that of "OOS}" is not, its handler having
        // just removed the hook.
        if (m_hook) (this->*m_hook)(record.body);
        switch (result) {
        case 1:
            m_owner.Refresh();
            break;
        case 2:
            LogStop("LOGSTART");
            return true;
        case 3:
            LogStop("ANCHOR");
            return true;
        case 5:
            LogStop("ORDERS");
            return BothReady();
        default:
            break;
        }
    }
    // A closed file stays closed, because m_opened is still set; further steps only report whether
    // both players are ready.
    if (m_in.is_open() && m_in.fail()) m_in.close();
    return BothReady();
}

void CLogViewer::LogStop(const char* word) {
    m_lastStop = word;
    Log(5) << word << "(" << m_owner.Turn() << "), line " << m_lineCount << std::endl;
}

// Gives null for the server and for strangers, so callers must test it.
SLogPlayer* CLogViewer::Player(int index) {
    return index == 0 || index == 1 ? &m_players[index] : nullptr;
}

// Colour 0 is red and 1 is blue. Only the local player's flag is looked at, so exactly one player
// answers to each colour.
SLogPlayer* CLogViewer::PlayerOfColour(int colour) {
    const bool localRed = m_players[0].isRed != 0;
    if (colour == 0) return localRed ? &m_players[0] : &m_players[1];
    if (colour == 1) return localRed ? &m_players[1] : &m_players[0];
    return nullptr;
}

int CLogViewer::SenderIndex(const std::string& name) const {
    // The empty name is tested first. Before the play data is read both players' names are empty
    // too, and a line without a sender would otherwise be taken for the local player's.
    if (name.empty() || name == kServerName) return kServer;
    if (name == m_players[0].name) return kLocal;
    if (name == m_players[1].name) return kRemote;
    return kOther;
}

bool CLogViewer::IsGameChannel(const std::string& name) const {
    return name == m_owner.GameChannel();
}

std::pair<SLogPlayer*, SLogPlayer*> CLogViewer::RedAndBlue() {
    if (m_players[0].isRed) return {&m_players[0], &m_players[1]};
    return {&m_players[1], &m_players[0]};
}

bool CLogViewer::BothReady() const {
    for (const SLogPlayer& p : m_players) {
        // The count is tested before Front is called, so that a front message is asked for only
        // when one is held.
        if (p.name.empty() || m_messages->MessageCount(p.name) == 0) return false;
        const QVStringList& front = m_messages->Front(p.name);
        if (front.IsEmpty() && front.GetGmsgType() == 0) return false;
    }
    return true;
}

void CLogViewer::DeliverTurn(const std::function<void(const QVStringList&, int)>& deliver) {
    // The local player's messages are handed over first, then the remote player's, each with the
    // sender code that the owner also gets with the clocks.
    for (int i = 0; i < 2; ++i)
        if (!m_players[i].name.empty())
            m_messages->Deliver(m_players[i].name, SenderCode(i), deliver);
}

char CLogViewer::ProtocolLetter(int senderIndex) {
    // Indexed by sender, so the order here and in SenderCode must follow the sender constants. An
    // index out of range is treated like the last entry.
    static const char letters[] = {'L', 'R', 'S', '_'};
    return senderIndex >= 0 && senderIndex < 4 ? letters[senderIndex] : '_';
}

int CLogViewer::SenderCode(int senderIndex) {
    static const int codes[] = {-1, 0, -2, -3};
    return senderIndex >= 0 && senderIndex < 4 ? codes[senderIndex] : -3;
}

void CLogViewer::ShowLine(const std::string& text, int senderIndex) {
    const int turn = m_owner.GameTurn();
    std::string& out = m_owner.Protocol();
    // A turn heading is written only when the turn has changed since the last line shown. A
    // negative turn is remembered but gets no heading.
    if (turn != m_lastTurnShown) {
        m_lastTurnShown = turn;
        if (turn >= 0) out += "---- Turn " + std::to_string(turn) + ": ----\r\n";
    }
    out += ProtocolLetter(senderIndex);
    out += ": " + text + "\r\n";
}

// --- dispatch --------------------------------------------------------------

int CLogViewer::DispatchRecord(const SRecordHolder& record) {
    auto found = m_records.find(record.keyword);
    if (found != m_records.end()) return found->second ? (this->*found->second)(record) : 0;
    auto order = m_orders.find(record.keyword);
    if (order == m_orders.end()) {
        Log(2) << "Dispatch_Table0_: Error: Unexpected cmd " << record.keyword << "!" << std::endl;
        return -1;
    }
    return order->second ? (this->*order->second)(record.body) : 0;
}

int CLogViewer::ChatDispatch(int sender, const XQ::CIrcMessage& line) {
    // A numeric reply is looked up by its padded form, 2 becoming "002". Commands without an entry
    // are ordinary traffic and are dropped without a log line.
    std::string command = line.Command();
    if (line.Numeric() != 0) {
        char code[8];
        std::snprintf(code, sizeof code, "%03d", line.Numeric());
        command = code;
    }
    auto found = m_chat.find(command);
    if (found == m_chat.end() || !found->second) return 0;
    return (this->*found->second)(sender, line);
}

int CLogViewer::DispatchMessage(int sender, const XQ::CIrcMessage& line,
                                const QVStringList& message) {
    // Messages sent anywhere but to the recorded game's channel are ignored, so the play data must
    // have been read before any can count.
    if (!IsGameChannel(line.Target())) return 0;
    auto found = m_messageTable.find(message.GetGmsgType());
    if (found == m_messageTable.end()) {
        Log(2) << "Dispatch_Table4_: Error: Unexpected MSG type " << message.GetGmsgType() << "!"
               << std::endl;
        return -1;
    }
    return found->second ? (this->*found->second)(sender, line, message) : 0;
}

// --- record handlers ---------------------------------------------------------

int CLogViewer::OnPlayData(const SRecordHolder& r) {
    KZ::SServerPlayData data;
    ReadRecordBody(r.body, data);
    // The replay plays the recorded game's sides and channel, as a replay.
    *m_playData = data;
    m_playData->m_mode = 3;
    m_owner.Started() = r.date + " " + r.time;
    m_owner.GameChannel() = data.m_channel;
    m_owner.ServerPort() = std::to_string(data.m_server.Port());
    // The side with the initiative is red. Both flags come from the one value, so the players
    // always get opposite colours.
    m_players[0].name = data.m_player;
    m_players[0].isRed = data.m_initiative ? 1 : 0;
    m_players[1].name = data.m_trainer;
    m_players[1].isRed = data.m_initiative ? 0 : 1;
    for (SLogPlayer& p : m_players) p.displayName = p.name;
    // Only remembered here; the lesson starts when the challenge record arrives.
    m_lessonName = LessonMapName(data.m_server.Host());
    m_lessonMap.clear();
    return 1;
}

int CLogViewer::OnChallenge(const SRecordHolder& r) {
    ReadRecordBody(r.body, *m_challenge);
    m_owner.World() = TerrainName(m_challenge->m_terrain);
    m_owner.Ranking() = GameKindShortName(m_challenge->m_rank);
    m_owner.Clock() = KZ::ClockDescription(m_challenge->m_clock.get());
    // The further coded terms: the board layout and the rank modes the
    // challenge allowed.
    m_owner.Terms() =
        KZ::LayoutShortName(m_challenge->m_layout) + " " + GameKindShortName(m_challenge->m_ranks);
    // A lesson's terms follow its play data: its game starts here.
    if (!m_lessonName.empty()) return LessonStart();
    return 1;
}

// The lesson's board is complete at its start: the stop a network game's
// log makes at the end of its board section.
int CLogViewer::LessonStart() {
    // Taking the name out lets a lesson start just once for each play data record.
    const std::string name = std::exchange(m_lessonName, {});
    const std::string path = FindFileReporting(kDirMaps, name, "CantFindTrainerScenario", 2);
    SScenarioBoard board;
    // Without a readable map the log goes on with a note in the protocol and without the start
    // stop.
    if (path.empty() || !ReadScenarioBoard(path, board)) {
        ShowLine("No lesson map " + name, kOther);
        return 1;
    }
    m_lessonMap = path;
    m_tally = board.terrain;
    ShowLine(TerrainLine(m_tally), kOther);
    // The guess is made only when the challenge gave no world name.
    if (m_owner.World().empty()) m_owner.World() = TerrainName(GuessWorld(m_tally));
    m_owner.Seed() = static_cast<int>(board.seed);
    return 2;
}

int CLogViewer::OnDeck(const SRecordHolder& r) {
    // The recorded session key, through which logged deck texts are scrambled.
    const CSessionDeckKey key(m_logon->SessionKey());
    // Without a recorded key the deck gets a null pointer. The key is declared before the deck
    // because the deck needs it until the body has been read.
    SKioDeck deck(m_logon->HasKey() ? &key : nullptr);
    ReadRecordBody(r.body, deck);
    m_deckText = deck.deckText;
    return 1;
}

int CLogViewer::OnBoardTerrain(const SRecordHolder&) {
    m_tally.fill(0);
    // Only from here to the end of the board section does a spell record stand for a piece of
    // terrain; outside it such records are passed over.
    m_records["SPELLEXECUTE"] = &CLogViewer::OnTerrainCount;
    return 1;
}

int CLogViewer::OnBoardEnd(const SRecordHolder&) {
    m_records["SPELLEXECUTE"] = nullptr;
    ShowLine(TerrainLine(m_tally), kOther);
    if (m_owner.World().empty()) m_owner.World() = TerrainName(GuessWorld(m_tally));
    return 2;
}

// The answer 3 makes Step halt at this record.
int CLogViewer::OnAnchor(const SRecordHolder& r) {
    ReadAs(r.body, SKioTurnSpellAnchor());
    return 3;
}

int CLogViewer::OnPlayer(const SRecordHolder& r) {
    ReadAs(r.body, SKioTurnPlayer());
    return 1;
}

// The answer 5 halts Step too, but the halt counts as ready only when both players have a message
// waiting.
int CLogViewer::OnOrders(const SRecordHolder& r) {
    ReadAs(r.body, SKioTurnOrders());
    return 5;
}

int CLogViewer::OnTerrainCount(const SRecordHolder& r) {
    SKioSpellExecute spell = ReadAs(r.body, SKioSpellExecute());
    int kind = kPlains;
    const std::string& text = spell.spellText;
    if (!text.empty() && text[0] == '<') {
        // The kernel names a helper without a catalogue name by its number,
        // and a terrain helper's number is its terrain; other such names
        // count as Plains.
        const std::string digits = text.substr(1, text.size() - 2);
        // The length limit leaves at most six digits, so stoi cannot overflow. "<12>" asks for the
        // terrain of helper 12; a helper without one gives a negative kind, which max turns into
        // Plains.
        if (text.size() > 2 && text.size() < 9 && text.back() == '>' &&
            digits.find_first_not_of("0123456789") == std::string::npos)
            kind = std::max(TerrainKindOfHelper(std::stoi(digits)), kPlains);
    } else if (!text.empty()) {
        kind = TerrainKindFromName(spell.spellText);
        // An unknown name is left out of the tally, unlike an empty text, which counts as Plains.
        if (kind < 0 || kind >= kTerrainKinds) return 0;
    }
    ++m_tally[kind];
    return 1;
}

int CLogViewer::OnSocketError(const SRecordHolder& r) {
    XQ::SWioSocketError error;
    ReadRecordBody(r.body, error);
    ShowLine(error.m_text, kLocal);
    // Until another log-on has been read there is no key, and game lines are taken as they stand.
    m_logon->ClearKey();
    // This hook serves as a flag: AfterSocketErrorCheck looks for it when the remote player is
    // next heard from.
    m_hook = &CLogViewer::HookAfterSocketError;
    return 1;
}

int CLogViewer::OnOosBegin(const SRecordHolder&) {
    m_hook = &CLogViewer::HookShowBody;
    return 1;
}

int CLogViewer::OnOosEnd(const SRecordHolder&) {
    m_hook = nullptr;
    return 1;
}

int CLogViewer::OnIrcParse(const SRecordHolder& r) {
    XQ::CIrcMessage line(r.body);
    const int sender = SenderIndex(line.SenderName());
    // The log may hold lines from other people in the channels; only the server and the two
    // players matter here.
    if (sender == kOther) return 0;
    return ChatDispatch(sender, line);
}

int CLogViewer::OnIrcSend(const SRecordHolder& r) {
    // A line as sent carries no sender. The local player's name is put in front, so that it parses
    // like a received line.
    XQ::CIrcMessage line(":" + m_players[0].name + " " + r.body);
    return ChatDispatch(kLocal, line);
}

// --- order handlers ----------------------------------------------------------

int CLogViewer::OnAddCard(const std::string& body) {
    // Each order handler fills its record from the body and passes it straight to the owner;
    // nothing is kept here.
    m_owner.AddCard(ReadAs(body, SKioAddCard()));
    return 1;
}
int CLogViewer::OnCast(const std::string& body) {
    m_owner.CastPotent(ReadAs(body, SKioCastPotent()));
    return 1;
}
int CLogViewer::OnTrainMana(const std::string& body) {
    m_owner.TrainMana(ReadAs(body, SKioTrainMana()));
    return 1;
}
int CLogViewer::OnTrainRecruit(const std::string& body) {
    m_owner.TrainRecruit(ReadAs(body, SKioTrainRecruit()));
    return 1;
}
int CLogViewer::OnMove(const std::string& body) {
    m_owner.MoveGroup(ReadAs(body, SKioMoveGroup()));
    return 1;
}
int CLogViewer::OnMana(const std::string& body) {
    m_owner.ChooseMana(ReadAs(body, SKioChooseMana()));
    return 1;
}

// --- chat handlers -----------------------------------------------------------

int CLogViewer::OnNick(int, const XQ::CIrcMessage& m) {
    return m_logon->Nick(m.Trailing().empty() ? m.Param(0) : m.Trailing()) ? 1 : -1;
}
int CLogViewer::OnPing(int, const XQ::CIrcMessage& m) {
    // Once the log-on is complete, later pings must not replace the challenge from which the
    // session key came.
    if (m_logon->IsComplete()) return 1;
    if (m.HasPrefix()) return m_logon->Ping(m.Trailing()) ? 1 : -1;
    // The server's PING has no prefix, so no trailing text: its token is
    // what follows "PING :", as the socket takes it.
    const std::string& raw = m.Line();
    std::string token = raw.size() > 6 ? raw.substr(6) : std::string();
    while (!token.empty() && (token.back() == '\r' || token.back() == '\t')) token.pop_back();
    return m_logon->Ping(token) ? 1 : -1;
}
int CLogViewer::OnPong(int, const XQ::CIrcMessage& m) {
    // In the same way only the first answer to the challenge is kept.
    if (m_logon->IsComplete() && !m_logon->PongValue().empty()) return 1;
    return m_logon->Pong(m.Trailing()) ? 1 : -1;
}
int CLogViewer::OnPass(int, const XQ::CIrcMessage& m) {
    // An empty string is passed on, so the password does not leave the message.
    m_logon->Pass(std::string());
    (void)m;
    return 1;
}
int CLogViewer::OnUser(int, const XQ::CIrcMessage& m) {
    // The target (the user word) is the first parameter.
    return m_logon->User(m.Parameters()) ? 1 : -1;
}

// The address is taken from the brackets in the fourth word and the version is the seventh word:
// "Your host is irc[abc], running version 2" gives "abc" and "2". A missing closing bracket takes
// the rest of the word, and a shorter text leaves the values empty.
int CLogViewer::On002(int, const XQ::CIrcMessage& m) {
    std::istringstream in(m.Trailing());
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    std::string address;
    if (words.size() > 3) {
        const std::string& w = words[3];
        std::size_t open = w.find('[');
        if (open != std::string::npos) {
            std::size_t close = w.find(']', open + 1);
            address = w.substr(open + 1,
                               close == std::string::npos ? std::string::npos : close - open - 1);
        }
    }
    m_owner.ServerAddress() = address;
    m_owner.ServerVersion() = words.size() > 6 ? words[6] : std::string();
    return 1;
}
// The message of the day is cleared at 375, and each 372 line adds its text from the first blank
// on. Those lines return 0, so the owner is refreshed once, at 376, and not for each line.
int CLogViewer::On375(int, const XQ::CIrcMessage&) {
    m_owner.Motd().clear();
    return 1;
}
int CLogViewer::On372(int, const XQ::CIrcMessage& m) {
    std::size_t blank = m.Trailing().find(' ');
    if (blank != std::string::npos) m_owner.Motd() += m.Trailing().substr(blank);
    return 0;
}
int CLogViewer::On376(int, const XQ::CIrcMessage&) {
    return 1;
}

int CLogViewer::OnJoin(int sender, const XQ::CIrcMessage& m) {
    XQ::SNull_IPerson nobody;
    // The person is built only to read the record in the joining line. The statistics are copied
    // to the player, as both objects end with this call.
    XQ::CPerson person(&nobody, m.SenderName());
    person.ReadRecord(m.Trailing());
    if (SLogPlayer* p = Player(sender)) {
        *p->statistics = person.Stats();
        p->number = person.Number();
    }
    return 1;
}

int CLogViewer::OnQuit(int sender, const XQ::CIrcMessage& m) {
    ShowLine(m.Trailing(), sender);
    AfterSocketErrorCheck(sender);
    return 1;
}

int CLogViewer::OnPrivmsg(int sender, const XQ::CIrcMessage& m) {
    // A separate manager reads the message type without touching what is being gathered. Orders
    // then go through GameLine, which keeps them under the sender's name; other messages have been
    // dealt with by the dispatch.
    XQ::CGmsgManager scratch;
    QVStringList* message = scratch.AddChunk(m.SenderName(), m.Trailing());
    if (!message) return 0;
    const int result = DispatchMessage(sender, m, *message);
    if (result != 4) return result;
    GameLine(sender, m);
    return 1;
}

int CLogViewer::OnGmsg(int sender, const XQ::CIrcMessage& m) {
    return GameLine(sender, m);
}

// A chunk of a game message: repaired and decoded when the log holds the
// session key, then gathered under the sender's name.
int CLogViewer::GameLine(int sender, const XQ::CIrcMessage& m) {
    // While skipping, chunks from both players are dropped. The messages that end the skipping
    // must therefore come through OnPrivmsg, which dispatches without this test.
    if (m_skip) return 1;
    // As the game takes it: a scrambled body may begin with a blank.
    std::string chunk = XQ::PrivateBody(m);
    if (m.Command() == "GMSG" && m_logon->HasKey()) {
        // The repair leaves chunk scrambled when it fails, so this copy is kept for decoding the
        // line without any repair.
        std::string plain = chunk;
        SRepairResult repair = RepairGameLine(chunk, m_logon->SessionKey(), m_owner.Turn());
        // Added even when the repair failed, so that fixes accepted before the failure still show.
        m_owner.Protocol() += repair.report;
        if (!repair.repaired) {
            // Clock, summary and chat texts hold characters outside the
            // order characters the repair expects, so a sound line of theirs
            // is taken as it decodes. A damaged one decodes wrongly from its
            // damage on: its lines no longer fit its header, and taken in it
            // would hold the sender's next message open and garble it. Left
            // scrambled it could read as such a header too.
            if (!XQ::UnscrambleBody(plain, m_logon->SessionKey())) {
                Log(3) << "CLV: the game line at line " << m_lineCount << " from " << m.SenderName()
                       << " does not unscramble; left out" << std::endl;
                return 1;
            }
            if (!IsWholeMessageChunk(plain)) {
                Log(3) << "CLV: the game line at line " << m_lineCount << " from " << m.SenderName()
                       << " cannot be repaired; left out" << std::endl;
                return 1;
            }
            Log(6) << "CLV: the game line at line " << m_lineCount << " from " << m.SenderName()
                   << " is taken as it decodes" << std::endl;
            chunk = plain;
        }
    }
    const std::string& name = m.SenderName();
    QVStringList* gathered = m_messages->AddChunk(name, chunk);
    if (!gathered) return 1;
    const int held = m_messages->MessageCount(name);
    if (held > 1)
        ShowLine("CGameManager: " + std::to_string(held) + " GMSGs at line " +
                     std::to_string(m_lineCount) + "!",
                 sender);
    // More chunks are to come; the message stays with the manager until it is complete.
    if (!gathered->IsReady()) return 1;
    const int result = DispatchMessage(sender, m, *gathered);
    // The orders stay for the turn's hand-over; anything else is done with,
    // also when it came in behind orders still held. A player who ran ahead
    // sends its next summary and clocks before the hand-over of the orders
    // they follow, and a turn must be handed its orders, not those.
    if (result != 4) {
        // Deliver with an empty callback only takes the message off the front. In both branches
        // gathered must not be used afterwards, since its message is gone.
        if (&m_messages->Front(name) == gathered)
            m_messages->Deliver(name, 0, {});
        else
            m_messages->DropNewest(name);
    }
    return result;
}

void CLogViewer::AfterSocketErrorCheck(int sender) {
    // Only the remote player's return or departure after a socket error starts the skipping, and
    // removing the hook makes it happen once for each error.
    if (sender != kRemote || m_hook != &CLogViewer::HookAfterSocketError) return;
    m_hook = nullptr;
    m_skip = true;
}

// --- message handlers --------------------------------------------------------

int CLogViewer::OnRedInit(int, const XQ::CIrcMessage&, const QVStringList& g) {
    SMsgRedInit_ init;
    SListReader in(g);
    ReadMsg(in, init);
    // The message type decides whose house this is, not the sender, so the colours must be known
    // from the play data first.
    SLogPlayer* red = RedAndBlue().first;
    red->house = init.house;
    red->houseName = HouseName(init.house);
    return 1;
}
int CLogViewer::OnBlueInit(int, const XQ::CIrcMessage&, const QVStringList& g) {
    SMsgBlueInit_ init;
    SListReader in(g);
    ReadMsg(in, init);
    SLogPlayer* blue = RedAndBlue().second;
    blue->house = init.house;
    blue->houseName = HouseName(init.house);
    // The seed comes with the blue player's message; the red one's handler sets none.
    m_owner.Seed() = static_cast<int>(init.seed);
    return 1;
}
int CLogViewer::OnNothing(int, const XQ::CIrcMessage&, const QVStringList&) {
    return 1;
}
int CLogViewer::OnReady(int, const XQ::CIrcMessage&, const QVStringList&) {
    m_owner.ServerReady() = 1;
    return 1;
}
int CLogViewer::OnChat(int s, const XQ::CIrcMessage&, const QVStringList& g) {
    SChatLine chat;
    SListReader in(g);
    ReadMsg(in, chat);
    ShowLine(chat.text, s);
    return 1;
}
int CLogViewer::OnOrdersMsg(int, const XQ::CIrcMessage&, const QVStringList&) {
    // The answer 4 makes GameLine keep the message for the turn's hand-over, and tells OnPrivmsg
    // to pass it on to GameLine.
    return 4;
}
int CLogViewer::OnSummary(int s, const XQ::CIrcMessage&, const QVStringList& g) {
    SGameSumMsg sum;
    SListReader in(g);
    ReadMsg(in, sum);
    // Summaries go to the program's log and not into the protocol text.
    Log(5) << ProtocolLetter(s) << ": " << sum.text << std::endl;
    return 1;
}
int CLogViewer::OnHasTime(int s, const XQ::CIrcMessage&, const QVStringList& g) {
    SListReader in(g);
    int time = 0;
    // The two clock messages are read through different records, but only the time is used. The -1
    // stands where OnClock passes the clock's state.
    if (g.GetGmsgType() == kGmsgClockAtL) {
        SMsgGameAtL_ m;
        ReadMsg(in, m);
        time = m.clock;
    } else {
        SMsgGameAtM_ m;
        ReadMsg(in, m);
        time = m.clock;
    }
    m_owner.ClockState(SenderCode(s), time, -1);
    return 1;
}
int CLogViewer::OnClock(int s, const XQ::CIrcMessage&, const QVStringList& g) {
    SMsgGameClock_ m;
    SListReader in(g);
    ReadMsg(in, m);
    m_owner.ClockState(SenderCode(s), m.clock, m.state);
    return 1;
}

// The result is kept from the local player's side, whoever sends the message: a local "wins" and a
// remote "loses" both give "Win", so the reports of the two players agree. Offers, refusals and
// the validity messages add a line and leave the result alone.
int CLogViewer::OnResult(int s, const XQ::CIrcMessage&, const QVStringList& g) {
    const bool local = s == kLocal;
    std::string& result = m_owner.Result();
    switch (g.GetGmsgType()) {
    case kGmsgDrawOffer:
        ShowLine("Offers a draw", s);
        break;
    case kGmsgDrawAccepted:
        ShowLine("Accepts a draw", s);
        break;
    case kGmsgDrawRefused:
        ShowLine("Refuses a draw", s);
        break;
    case kGmsgVictory:
        ShowLine("wins", s);
        result = local ? "Win" : "Lose";
        break;
    case kGmsgDefeat:
        ShowLine("loses", s);
        result = local ? "Lose" : "Win";
        break;
    case kGmsgConcede:
        ShowLine("concedes", s);
        result = local ? "Lose" : "Win";
        break;
    case kGmsgDraw:
        ShowLine("drawn", s);
        result = "Draw";
        break;
    case kGmsgOpponentGone:
        ShowLine("Opponent has bailed", s);
        result = "Bail";
        break;
    case kGmsgGameOver:
        ShowLine("Result is valid", s);
        break;
    case kGmsgResultsDisagree:
        ShowLine("Result is inconsistent!", s);
        break;
    case kGmsgAuthError:
        ShowLine("Authentication error!", s);
        break;
    default:
        break;
    }
    return 1;
}

int CLogViewer::OnReturned(int s, const XQ::CIrcMessage&, const QVStringList&) {
    ShowLine("[I have returned!]", s);
    // The local player's own return does not start the skipping.
    if (s == kRemote) m_skip = true;
    return 1;
}
int CLogViewer::OnWelcomeBack(int s, const XQ::CIrcMessage&, const QVStringList&) {
    ShowLine("[Welcome back!]", s);
    // The local player's welcome ends the skipping. From the remote player it may instead start
    // it, if a socket error is still pending.
    if (s == kLocal)
        m_skip = false;
    else
        AfterSocketErrorCheck(s);
    return 1;
}
int CLogViewer::OnGameOn(int s, const XQ::CIrcMessage&, const QVStringList&) {
    ShowLine("[Game on!]", s);
    if (s == kLocal) m_skip = false;
    return 1;
}

// --- line hooks and the terrain tally ----------------------------------------

void CLogViewer::HookShowBody(const std::string& body) {
    ShowLine(body, kOther);
}

// Empty on purpose: its address in m_hook is what AfterSocketErrorCheck compares.
void CLogViewer::HookAfterSocketError(const std::string&) {}

std::string CLogViewer::TerrainLine(const std::array<int, 13>& tally) {
    std::string out = "Terrain:";
    int sum = 0;
    // Kinds with no count are left out of the text. With 40 of kind 0 and 12 of kind 1, the line
    // lists both and ends in "= 52."
    for (int kind = 0; kind < kTerrainKinds; ++kind) {
        sum += tally[kind];
        if (tally[kind] == 0) continue;
        if (kind != kPlains) out += ",";
        out += " " + std::to_string(tally[kind]) + " " + TerrainKindName(kind);
    }
    return out + " = " + std::to_string(sum) + ".";
}

// The order of the tests decides: a single ice entry gives Frost even when lava is present, and
// lava or void outweighs barren ground. Without any of these, 30 Forest against 20 Plains gives
// Arboria, while equal counts give Veldt.
int CLogViewer::GuessWorld(const std::array<int, 13>& tally) {
    if (tally[kIce]) return kFrost;
    if (tally[kLava] || tally[kVoid]) return kBadlands;
    if (tally[kBarren]) return kVolgaria;
    if (tally[kForest] > tally[kPlains]) return kArboria;
    return kVeldt;
}
