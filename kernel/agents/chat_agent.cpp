#include "kernel/agents/chat_agent.h"

#include <cctype>
#include <ctime>
#include <sstream>

#include "carddata/deck_messages.h"
#include "chat/disp_reconn.h"
#include "foundation/name_tables.h"
#include "foundation/squawk.h"
#include "foundation/system_helpers.h"
#include "foundation/text_helpers.h"
#include "foundation/word_map.h"
#include "interfaces/agent_facets.h"
#include "kernel/agents/game_messages.h"
#include "spells/card_pool.h"

namespace {

const XQ::SDispRegGmsg kChatAgentRegs[] = {
    {kGmsgRedInit, XQ::AsGmsgHandler(&CMageChatAgent::OnRedInit)},
    {kGmsgBlueInit, XQ::AsGmsgHandler(&CMageChatAgent::OnBlueInit)},
    {kGmsgReady, XQ::AsGmsgHandler(&CMageChatAgent::OnReady)},
    {kGmsgScry, XQ::AsGmsgHandler(&CMageChatAgent::OnScry)},
    {kGmsgChat, XQ::AsGmsgHandler(&CMageChatAgent::OnChat)},
};

const XQ::SDispRegServ kChatAgentServs[] = {
    {353, XQ::AsMsgHandler(&CMageChatAgent::OnNames)},
    {1, XQ::AsMsgHandler(&CMageChatAgent::OnWelcome)},
};

const XQ::SDispRegNick kChatAgentNicks[] = {
    {"JOIN", XQ::AsMsgHandler(&CMageChatAgent::OnJoin)},
    {"PART", XQ::AsMsgHandler(&CMageChatAgent::OnLeave)},
    {"QUIT", XQ::AsMsgHandler(&CMageChatAgent::OnLeave)},
};

// The game message that tells the opponent the game channel is back.
constexpr int kGmsgChannelBack = 992;

std::int64_t SecondsNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

CMageChatAgent::CMageChatAgent(IChatAgent& owner, XQ::IDispatcher* dispatcher)
    : XQ::CLogNoun("chat agent"), XQ::JDispAgent(dispatcher), m_owner(owner), m_billboard(*this),
      m_gameCommands(*this), m_now(&SecondsNow), m_close(&CloseMainWindow) {
    m_notices = std::make_unique<XQ::CParseNotice>(*this, &Dispatcher());
    RegisterGmsgs(kChatAgentRegs);
    RegisterServs(kChatAgentServs);
    RegisterNicks(kChatAgentNicks);
}

CMageChatAgent::~CMageChatAgent() = default;

std::string CMageChatAgent::StateText() const {
    std::string text;
    text += Has(kReady) ? 'R' : '-';
    text += Has(kInited) ? 'I' : '-';
    text += Has(kPeeped) ? 'P' : '-';
    text += Has(kJoined) ? 'J' : '-';
    return text;
}

void CMageChatAgent::PrepareScry(const std::string& name, const std::string& deckText) {
    auto scry = std::make_unique<QVStringList>();
    WriteMsg(*scry, SScryMsg{name, deckText});
    m_scry = std::move(scry);
}

void CMageChatAgent::PrepareRedInit(const std::string& name, int house) {
    LogLine(6, "CHATAGENT: We are the Red player, so we peep.");
    auto init = std::make_unique<SMsgRedInit_>();
    init->name = name;
    init->house = house;
    m_redInit = std::move(init);
}

bool CMageChatAgent::JoinGameChannel(const std::string& channel) {
    if (!Dispatcher().IsOnline()) {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("ChatDispDisco");
        return false;
    }
    if (!Dispatcher().JoinGameChannel(channel)) return false;
    MarkJoined();
    return true;
}

void CMageChatAgent::ResetHandshake() {
    m_state = 0;
    m_seed = 0;
    m_cardSets = -1;
    m_joinCount = 0;
    m_owner.KillTimer(kStartTimerId);
}

void CMageChatAgent::MarkJoined() {
    LogLine(6, "CHATAGENT: Joined");
    m_state |= kJoined;
}

bool CMageChatAgent::InGameChannel(const std::string& channel) const {
    // Without a channel of its own (a game against the computer) every
    // line counts; otherwise only the game channel's.
    const std::string& game = Dispatcher().GameChannel();
    return game.empty() || channel.empty() || EqualsNoCase(channel, game);
}

void CMageChatAgent::OnNames(const XQ::CIrcMessage& message) {
    // "353" own "=" channel ":" nicks, operators and voiced with a mark.
    std::string channel = message.Param(1);
    if (!InGameChannel(channel)) return;
    std::istringstream names(message.Trailing());
    std::string nick;
    while (names >> nick) {
        if (nick[0] == '@' || nick[0] == '+') nick.erase(0, 1);
        Log(5) << "CHATAGENT: " << nick << " in channel" << std::endl;
        OnArrival(nick);
    }
}

void CMageChatAgent::OnJoin(const XQ::CIrcMessage& message) {
    if (!InGameChannel(message.Channel())) return;
    Log(5) << "CHATAGENT: " << message.Nick() << " joined channel" << std::endl;
    OnArrival(message.Nick());
}

void CMageChatAgent::OnArrival(const std::string& nick) {
    if (!m_owner.IsLocalRed()) return;
    if (!EqualsNoCase(nick, m_owner.OpponentName())) return;
    // The first sighting alone counts.
    if (++m_joinCount != 1) return;
    if (!m_redInit) {
        LogLine(1, "CHATAGENT: Red received JOIN before setting red init!");
        return;
    }
    QVStringList message;
    WriteMsg(message, *m_redInit);
    Dispatcher().SendGame(message, XQ::kSendAndDeliver);
}

void CMageChatAgent::OnRedInit(const QVStringList& message, int from) {
    // The opponent's init names the opponent's colour only: a red init from
    // it on the red machine would overwrite our own player.
    if (from != -1 && m_owner.IsLocalRed()) {
        LogLine(2, "CHATAGENT: refused a red init from the opponent: red is ours");
        return;
    }
    if (!Has(kJoined)) {
        if (Has(kPeeped | kInited))
            LogLine(3, "CHATAGENT: Got red init after handshake completed. This is probably a bot "
                       "or sysop joining the channel.");
        else
            LogLine(1, "CHATAGENT: Got red init before joining!");
        return;
    }
    if (m_owner.IsDeckEmpty()) {
        LogLine(2, "CHATAGENT: ****GLITCH: Got peep while deck empty!");
        return;
    }
    if (Has(kPeeped)) {
        LogLine(6, "CHATAGENT: Got redundant peep");
        return;
    }
    SMsgRedInit_ red;
    SListReader in(message);
    ReadMsg(in, red);
    Log(6) << "CHATAGENT: Got " << MessageScopeName(from) << " " << red.Describe() << std::endl;
    m_owner.SetPlayer(0, red.name, red.house);
    if (from == -1) {
        LogLine(6, "CHATAGENT: Got local peep");
        m_state |= kPeeped;
        return;
    }
    // The blue machine answers with its init and the game seed; its own
    // copy comes back at once, before the check below sets bit P.
    ShowLine(red.Greeting(), "", 3);
    SMsgBlueInit_ blue = SMsgBlueInit_::ForSending(m_now());
    blue.name = m_owner.LoginName();
    blue.house = m_owner.LocalHouse();
    // The blue machine hosts the start data: its card sets are the game's.
    blue.cardSets = m_localCardSets ? m_localCardSets() & 63 : LiveCardSetMask();
    Log(6) << "CHATAGENT: Sending " << blue.Describe() << std::endl;
    QVStringList reply;
    WriteMsg(reply, blue);
    Dispatcher().SendGame(reply, XQ::kSendAndDeliver);
    if (!CheckCompatible(blue, red)) return;
    m_state |= kPeeped;
    // The ready may have come first: then nothing else would commence.
    if (Has(kPeeped | kInited | kReady)) Commence();
}

void CMageChatAgent::OnBlueInit(const QVStringList& message, int from) {
    // Likewise blue's init: on the blue machine only its own copy counts,
    // or the opponent could replace our player and the game seed.
    if (from != -1 && !m_owner.IsLocalRed()) {
        LogLine(2, "CHATAGENT: refused a blue init from the opponent: blue is ours");
        return;
    }
    if (!Has(kJoined)) {
        LogLine(1, "CHATAGENT: Got init before joining!");
        return;
    }
    SMsgBlueInit_ blue;
    SListReader in(message);
    ReadMsg(in, blue);
    Log(6) << "CHATAGENT: Got " << MessageScopeName(from) << " " << blue.Describe() << std::endl;
    m_owner.SetPlayer(1, blue.name, blue.house);
    m_seed = blue.seed;
    m_cardSets = blue.cardSets;
    if (from == 0) {
        ShowLine(blue.Greeting(), "", 3);
        if (m_redInit && !CheckCompatible(*m_redInit, blue)) return;
    }
    m_state |= kInited;
    if (Has(kPeeped | kInited | kReady))
        Commence();
    else
        StartTimer();
}

void CMageChatAgent::OnReady(const QVStringList&, int) {
    LogLine(6, "Got ready msg");
    m_state |= kReady;
    ShowLine("Starting game", "", 3);
    if (m_scry) Dispatcher().SendGameTo(*m_scry, XQ::GameServerNick(), XQ::kSendOnly);
    if (Has(kPeeped | kInited | kReady)) Commence();
}

void CMageChatAgent::OnScry(const QVStringList&, int) {
    LogLine(6, "Got scry msg");
}

void CMageChatAgent::Commence() {
    if (m_seed == 0) return;
    // Once commenced (bit J clear) a repeated ready or init starts nothing.
    if (!Has(kJoined)) return;
    m_state &= ~kJoined;
    LogLine(6, "CHATAGENT: Commencing game");
    m_owner.KillTimer(kStartTimerId);
    // Both machines take the sets from the same blue init.
    m_owner.SetGameCardSets(m_cardSets);
    m_owner.StartGame(m_seed);
}

bool CMageChatAgent::CheckCompatible(SMsgInit_& own, SMsgInit_& other) {
    if (own.IsCompatible(other)) return true;
    m_state |= kMismatch;
    SVerMismatch mismatch = own.Compare(other);
    IncompatibilityMessage(mismatch.noun, m_owner.LoginName(), mismatch.own, other.name,
                           mismatch.other, mismatch.hint, "");
    m_owner.KillTimer(kStartTimerId);
    m_owner.Exit();
    return false;
}

void CMageChatAgent::StartTimer() {
    m_owner.SetTimer(kStartTimerId, kStartSeconds, [this](int) { OnStartTimeout(); });
}

void CMageChatAgent::ReportStartFailure() {
    Dispatcher().SendRaw("PRIVMSG #LaunchErr : Game start failure: " + m_owner.PlayDataText() +
                         ", ChatAgent state: " + StateText());
}

void CMageChatAgent::OnStartTimeout() {
    m_owner.KillTimer(kStartTimerId);
    ReportStartFailure();
    { KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("GameTimedOut"); }
    m_owner.Exit();
}

void CMageChatAgent::OnLeave(const XQ::CIrcMessage& message) {
    if (message.Command() == "PART" && !InGameChannel(message.Channel())) return;
    Log(5) << "CHATAGENT: " << message.Nick() << " left channel" << std::endl;
    // After a mismatch both players leave; that is no departure.
    if (Has(kMismatch)) return;
    if (EqualsNoCase(message.Nick(), m_owner.OpponentName())) m_owner.OnOpponentLeft();
}

void CMageChatAgent::OnWelcome(const XQ::CIrcMessage&) {
    if (!Dispatcher().RejoinGameChannel()) return;
    QVStringList back;
    back.SetGmsgType(kGmsgChannelBack);
    Dispatcher().SendGame(back, XQ::kSendOnly);
    // Back in the game channel: sequenced messages wait for the peer's
    // answer, which resends what this client missed.
    XQ::GetDispReconn().SetWaiting(true);
}

void CMageChatAgent::SendChat(const std::string& name, const std::string& text, int kind) {
    if (m_billboard.TryCommand(text)) return;
    if (m_gameCommands.Parse(text)) return;
    // Line breaks would cut the message's line on the wire.
    QVStringList message;
    WriteMsg(message, SChatLine{XQ::StripLineBreaks(name), XQ::StripLineBreaks(text), kind});
    Dispatcher().SendGame(message, XQ::kSendOnly);
}

void CMageChatAgent::OnChat(const QVStringList& message, int from) {
    // Received chat is only shown: never taken as a command. The speaker and
    // colour are the sender's own, whatever the line names, so a peer can
    // pose neither as the server's speaker (and its sound) nor as us; of the
    // kind word only its wish for the chat sound is kept.
    SChatLine line;
    SListReader in(message);
    ReadMsg(in, line);
    bool own = from == -1;
    std::string speaker = own ? m_owner.LoginName() : m_owner.OpponentName();
    int colour = own == m_owner.IsLocalRed() ? 0 : 1;
    if (line.name != speaker)
        Log(3) << "CHATAGENT: chat line under the name \"" << XQ::StripLineBreaks(line.name)
               << "\" shown as " << speaker << "'s" << std::endl;
    int kind = kChatShow | (line.kind & kChatSound) | (colour + 1);
    ShowLine(speaker, XQ::StripLineBreaks(line.text), kind);
}

void CMageChatAgent::ShowLine(const std::string& name, const std::string& text, int kind) {
    auto [speaker, said] = XQ::FormatChatLine(name, GetChatWordFilter().Apply(text));
    m_owner.ShowChatLine(speaker, said, kind);
}

void CMageChatAgent::ShowBillboardLine(const std::string& title, const std::string& text) {
    ShowLine(title, text, 3);
}

void CMageChatAgent::ShowNotice(const std::string& title, const std::string& text) {
    ShowLine(title, text, 3);
}

// A notice of kind 2 in the game window leaves the game.
void CMageChatAgent::LeaveLobby() {
    m_owner.Exit();
}

void CMageChatAgent::CloseApplication() {
    if (m_close) m_close();
}

void CMageChatAgent::ListTestCommands() {
    // The chat client's test commands are not part of the game; its own follow.
    m_gameCommands.PostListing();
}

int CMageChatAgent::Rights() {
    return m_owner.Rights();
}

void CMageChatAgent::AddCards(const std::string& prefix, int count) {
    m_owner.AddCardsToDeck(prefix, count);
}
