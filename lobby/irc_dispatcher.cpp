/*
 * Carries traffic both ways between one chat connection and the registered handlers. Incoming
 * lines are routed by numeric or command, private ones by keyword, and chunks under keyword "G"
 * are gathered until a whole game message can be delivered. Outgoing game messages are packed into
 * chunks, and sequenced ones are buffered so that they can be sent again after a reconnection.
 * Nearly every method depends on m_source, which is null while no connection is open, and on the
 * framing manager, which is cleared whenever the game channel changes.
 */
#include "lobby/irc_dispatcher.h"

#include "carddata/server_host_pool.h"
#include "chat/irc_privmsg.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/text_helpers.h"
#include "lobby/disp_reconn.h"
#include "platform/message_box.h"

namespace XQ {

CIrcDispatcher::CIrcDispatcher()
    : JDispAgent(static_cast<CGameDispatcher*>(this)), m_manager(std::make_unique<CGmsgManager>()) {
    // The dispatcher's own keys: no agent can take them.
    CGameDispatcher::RegisterNick("PRIVMSG", this, AsMsgHandler(&CIrcDispatcher::RoutePrivLine));
    CGameDispatcher::RegisterNick("GMSG", this, AsMsgHandler(&CIrcDispatcher::RoutePrivLine));
    RegisterPriv("G", this, AsPrivHandler(&CIrcDispatcher::ReadChunk));
}

CIrcDispatcher::~CIrcDispatcher() {
    Close();
    // Nothing reaches a dispatcher that is gone.
    if (&GetDispatcher() == static_cast<IDispatcher*>(this)) SetDispatcher(nullptr);
    // The base is called directly because this class's own RegisterNick refuses to remove these
    // two commands.
    CGameDispatcher::RegisterNick("PRIVMSG", nullptr, {});
    CGameDispatcher::RegisterNick("GMSG", nullptr, {});
    RegisterPriv("G", nullptr, {});
}

// --- registration

bool CIrcDispatcher::RegisterNick(const std::string& command, IDispAgent* agent,
                                  MsgHandler handler) {
    // The dispatcher's own commands cannot be removed.
    if (!agent && (command == "PRIVMSG" || command == "GMSG")) return false;
    return CGameDispatcher::RegisterNick(command, agent, std::move(handler));
}

// --- routing

void CIrcDispatcher::OnIrcLine(const CIrcMessage& line) {
    // Close sets m_source to null before the source is really deleted, so a late line can still
    // arrive here.
    if (!m_source) {
        Log(4) << "Received message after socket deletion, ignoring it." << std::endl;
        return;
    }
    // A private message from the server itself (PLAY, TIMEOUT) goes by its
    // keyword like any other; its handlers see the server prefix.
    if (line.Kind() == 1 && line.IsPrivate()) {
        RoutePrivLine(line);
        return;
    }
    RouteLine(line);
}

void CIrcDispatcher::RoutePrivLine(const CIrcMessage& line) {
    // Without a source the key is empty, so a GMSG fails to unscramble and is dropped by the Ok()
    // test, while a PRIVMSG still gets through.
    CIrcPrivMsg message(line, m_source ? m_source->Logon().SessionKey() : std::string());
    if (!message.Ok()) return;
    RoutePriv(message);
}

// Chunks are collected per sender, and nothing is delivered until that sender's front message is
// complete.
void CIrcDispatcher::ReadChunk(const CIrcPrivMsg& message) {
    const std::string& nick = message.Nick();
    if (!m_manager->AddChunk(nick, message.Body())) return;
    if (!m_manager->Front(nick).IsReady()) return;
    // Side -1 marks our own message coming back under our own nick, which is delivered as local;
    // other senders go through ReceiveFrom.
    int from = EqualsNoCase(nick, OwnNick()) ? -1 : 0;
    m_manager->Deliver(nick, from, [this, nick](const QVStringList& m, int side) {
        if (side == -1)
            DeliverLocal(m, -1);
        else
            ReceiveFrom(nick, m); // the sender check
    });
}

// Numeric 1 is the IRC welcome, so a renewed registration is routed like a received welcome line.
void CIrcDispatcher::OnRegisteredAgain() {
    RouteLine(CIrcMessage::Synthetic(1));
}

// --- the connection

const char* CIrcDispatcher::SessionKey() const {
    return m_source ? m_source->SessionKey() : nullptr;
}

bool CIrcDispatcher::PeerAddress(std::string& host, int& port) const {
    // Cleared first, so that the caller gets an empty host and port 0 when there is no source.
    host.clear();
    port = 0;
    return m_source && m_source->PeerAddress(host, port);
}

std::string CIrcDispatcher::LastError() const {
    return m_source ? m_source->ErrorText() : std::string();
}

bool CIrcDispatcher::IsOnline() const {
    return m_source && m_source->IsOnline();
}

// The channel is parted first because that needs a live source. m_source becomes null before
// Release, so that code reached from there finds no connection. False means that nothing was open.
bool CIrcDispatcher::Close() {
    if (!m_source) return false;
    Log(6) << "Closing dispatcher source" << std::endl;
    if (m_source->IsOnline()) {
        PartGameChannel();
        m_source->Close();
    }
    CIrcSource* source = m_source;
    m_source = nullptr;
    source->Release(); // deleted once no delivery uses it
    return true;
}

int CIrcDispatcher::Open(const ServerAddress& address, const SIrcAccount& account) {
    if (m_source) Close();
    // Set before logging on, since OnIrcLine drops lines that arrive while m_source is null.
    m_source = new CIrcSource(0, this);
    SetNicks(account.login, OpponentNick());
    int r = m_source->ConnectAndLogOn(address, account);
    if (r == 0) return 0;
    // m_source is tested again because a Close during the logon would have set it to null. Result
    // 1 shows the source's error text, if any; result 3 closes silently, which lets OpenByKind try
    // further hosts without a message for each.
    if (r == 1 && m_source && !m_source->ErrorText().empty())
        qvplatform::MessageBox(m_source->ErrorText(), "Quorvel", MB_OK | MB_ICONEXCLAMATION);
    if (r == 1 || r == 3) {
        Log(4) << "Connection failed." << std::endl;
        Close();
    }
    return r;
}

// Tries the hosts in list order. Results of 3, 3 and 0 move the host at index 2 to the front and
// return 0. Result 1 ends the search at once, other failures go on to the next host; an empty list
// gives 2 and an exhausted one 3.
int CIrcDispatcher::OpenByKind(const SIrcAccount& account, int hostKind,
                               const std::string& configuration) {
    ServerHostPool& pool = GetServerHostPool();
    pool.PreferSavedPort(hostKind, configuration);
    const std::vector<ServerAddress> list = pool.List(hostKind);
    if (list.empty()) return 2;
    for (std::size_t i = 0; i < list.size(); ++i) {
        int r = Open(list[i], account);
        if (r == 0) {
            pool.MoveToFront(hostKind, static_cast<int>(i), configuration);
            return 0;
        }
        if (r == 1) return 1;
    }
    return 3;
}

int CIrcDispatcher::Reregister() {
    return m_source ? m_source->Register() : 1;
}

// Framing state belongs to one channel, so chunks gathered or buffered for the old one are
// discarded.
void CIrcDispatcher::SetGameChannel(const std::string& name) {
    CGameDispatcher::SetGameChannel(name);
    m_manager->Clear();
}

namespace {
// Both "table5" and "#table5" give "JOIN #table5".
std::string JoinLine(const std::string& name) {
    return !name.empty() && name[0] == '#' ? "JOIN " + name : "JOIN #" + name;
}
} // namespace

bool CIrcDispatcher::RejoinGameChannel() {
    return IsOnline() && !GameChannel().empty() && m_source->Send(JoinLine(GameChannel()));
}

bool CIrcDispatcher::JoinGameChannel(const std::string& name) {
    std::string clean = StripLineBreaks(name);
    // The stored channel changes only after JOIN was sent, so a failure keeps the previous channel
    // and its framing state.
    if (!IsOnline() || clean.empty() || !m_source->Send(JoinLine(clean))) return false;
    // The channel as joined, so that game messages and PART name the channel
    // rather than a nick.
    SetGameChannel(clean[0] == '#' ? clean : "#" + clean);
    return true;
}

bool CIrcDispatcher::PartGameChannel() {
    if (!InGameChannel()) return false;
    // If PART cannot be sent, the channel name and framing state are kept.
    if (!m_source->Send("PART " + GameChannel())) return false;
    m_manager->Clear();
    CGameDispatcher::SetGameChannel("");
    return true;
}

bool CIrcDispatcher::Quit() {
    if (!IsOnline() || !m_source->Quit()) return false;
    m_manager->Clear();
    CGameDispatcher::SetGameChannel("");
    return true;
}

bool CIrcDispatcher::SendRaw(const std::string& text) {
    // One line: a CR or LF inside would start another.
    return m_source && m_source->Send(StripLineBreaks(text));
}

void CIrcDispatcher::SetDeliveryPolicy(int policy) {
    if (m_source) m_source->SetHoldMode(policy);
}

bool CIrcDispatcher::Brag(const std::string& target, const std::string& text) {
    return m_source && m_source->Brag(StripLineBreaks(target), StripLineBreaks(text));
}

bool CIrcDispatcher::SendPrivMsg(const std::string& target, const std::string& keyword,
                                 const std::string& arguments) {
    return m_source && m_source->SendPriv(StripLineBreaks(target), StripLineBreaks(keyword),
                                          StripLineBreaks(arguments), false, 0);
}

// --- game messages

int CIrcDispatcher::ChunkCapacity() const {
    // With no connection there is no host or user name to allow for, so the plain line limit is
    // used.
    if (!m_source) return kIrcLineLimit;
    return GmsgChunkCapacity(m_source->Logon().HostName(), m_source->Logon().UserName(),
                             GameChannel());
}

bool CIrcDispatcher::SendChunk(const CIrcPrivMsg& record) {
    if (!m_source) {
        // The record is still logged, composed with an empty key and so as a PRIVMSG, but the
        // result is false because nothing was sent.
        WriteRecordLine(SCioIrcSend(record.Compose("")), 5);
        return false;
    }
    return m_source->SendComposed(record);
}

// Packs the message into chunks and sends them in order. The result is false for an unknown mode
// or if a chunk that was tried could not be sent; the remaining chunks are still tried.
bool CIrcDispatcher::SendGameTo(const QVStringList& message, const std::string& target, int mode) {
    if (mode != kSendOnly && mode != kSendAndDeliver) return false;
    CGmsgPacker packer(ChunkCapacity());
    packer.Pack(*m_manager, message);
    // A message whose type asks for it goes scrambled under the session key
    // (when there is one); the others go as plain private messages.
    const std::string mark = message.IsUrgent() ? "URGENT" : "";
    const bool sequenced = IsSequencedGmsgType(message.GetGmsgType());
    bool all = true;
    for (const auto& chunk : packer.Chunks()) {
        CIrcPrivMsg record(StripLineBreaks(target), mark, "G", chunk.text, message.IsMultiLine());
        if (sequenced) {
            // Buffered before sending, so that ResendFrom can repeat a chunk whose sending failed.
            // While the reconnection listener waits, the chunk is only buffered, and that does not
            // count as a failure.
            m_manager->Buffer(record, chunk.seq);
            if (GetDispReconn().IsWaiting()) continue;
        }
        if (!SendChunk(record)) all = false;
    }
    // The local copy is delivered even if sending failed or was held back.
    if (mode == kSendAndDeliver) DeliverLocal(message, -1);
    return all;
}

void CIrcDispatcher::DeliverAs(const std::string& nick, const QVStringList& message) {
    if (message.GetGmsgType() == 0) {
        // A raw line: logged as received, then routed by the base.
        if (!message.IsEmpty())
            WriteRecordLine(SCioIrcParse(nick, StripLineBreaks(message.GetAt(0))), 5);
        CGameDispatcher::DeliverAs(nick, message);
        return;
    }
    // Framed as for the game channel and logged as received; nothing is
    // sent, nothing numbered.
    LogGameChunks(message, GameChannel(), nick, ChunkCapacity());
    ReceiveFrom(nick, message);
}

// Ends the waiting state first, even when nothing is left to resend, so that new sequenced
// messages go out directly again. With a counter of 7, seq 8 returns 0, while seq 6 collects the
// buffered chunks from 6 on. The result counts only those the source accepted.
int CIrcDispatcher::ResendFrom(int seq) {
    GetDispReconn().SetWaiting(false);
    if (m_manager->Counter() < seq) return 0;
    std::vector<CGmsgManager::SBuffered> list;
    m_manager->CollectFrom(seq, list);
    int sent = 0;
    for (const auto& b : list)
        if (m_source && m_source->SendComposed(b.record)) ++sent;
    return sent;
}

int CIrcDispatcher::ResendUnacknowledged(const QVStringList& fromPeer) {
    // If GetMax gives 7, resending starts at 8.
    return ResendFrom(fromPeer.GetMax() + 1);
}

CIrcDispatcher& InstallIrcDispatcher() {
    // Built on the first call; later calls install the same object again.
    static CIrcDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    return dispatcher;
}

} // namespace XQ
