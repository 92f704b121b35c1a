/*
 * Takes one challenge at a time from composing to the start of the game, driven by the user, by
 * private messages and by two timers. ComposeFlow sends an offer or counteroffer and starts timer
 * 333; ReceiveOffer shows one from the other side and answers it. Acceptance on either side leads
 * to EnterAcpt, where timer 444 limits the wait for the server's PLAY. Dialogs and the send delay
 * pump messages, so handlers can run inside them, and state and held record must be checked again
 * afterwards.
 */
#include "lobby/challenge_fsm.h"

#include <array>
#include <cctype>
#include <sstream>

#include "chat/irc_privmsg.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/ui/rearm_timer.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"

namespace KZ {

namespace {

const char* FsmNoun() {
    static const std::string noun = "challenge fsm";
    return noun.c_str();
}

struct SStateRow {
    std::string description, status, headline;
};

// The index is the state number. Texts that name the other player end in a blank because
// StatusText appends the login.
const std::array<SStateRow, 11>& StateRows() {
    static const std::array<SStateRow, 11> rows = {{
        {"newly constructed", "Fledging ...", "(is in modal state 0)"},
        {"still connecting", "Connecting ...", "(is in modal state 1)"},
        {"", "", "(is in modal state 2)"},
        {"composing a challenge", "Composing challenge to ", "(is in modal state 3)"},
        {"waiting on a challenge", "Sending challenge to ", "has challenged you!"},
        {"pondering a challenge", "Pondering challenge from ", "(is in modal state 5)"},
        {"composing a counteroffer", "Composing counteroffer to ", "(is in modal state 6)"},
        {"waiting on a counteroffer", "Sending counteroffer to ", "counters, preferring:"},
        {"waiting to begin a game", "Launching game with ", "(is in modal state 8)"},
        {"", "Declining challenge from ", "(is in modal state 9)"},
        {"playing a game", "Playing a game with ", "is playing against you."},
    }};
    return rows;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

struct SReason {
    std::string name, text;
};

const std::array<SReason, 9>& Reasons() {
    static const std::array<SReason, 9> reasons = {{
        {"NONE", "None"},
        {"DECLINE_ALL", "has auto-decline on"},
        {"YOU'RE_MUTED", "has muted you"},
        {"I'M_BUSY", "is busy"},
        {"VERSION_MISMATCH", "has an incompatible version"},
        {"MANUAL", "has declined your challenge"},
        {"CANCELED_COUNTER", "countered your challenge, then cancelled"},
        {"WRONG_SENDER", "is no longer challenging you"},
        {"CLUCK", "stands still as you withdraw your challenge"},
    }};
    return reasons;
}

struct STimeoutEntry {
    int id;
    int seconds;
    const char* message;
};

constexpr STimeoutEntry kTimeouts[] = {
    {333, 60, "Your challenge has timed out."},
    {444, 60, "The game could not be started."},
};

// One time-out target and one pending entry for the process.
CChallengeFsm* g_target = nullptr;
const STimeoutEntry* g_pending = nullptr;
int g_testPeriodMs = 0;

void TimeoutF(QWidget* window, std::uintptr_t id) {
    Log(6) << "STimeout_::TimeoutF(" << id << ")" << std::endl;
    KZUI::KillWindowTimer(window, id);
    // Only the timer armed last counts: a late tick of 333 after 444 was armed finds 444 here and
    // is dropped.
    const STimeoutEntry* entry = g_pending;
    CChallengeFsm* target = g_target;
    if (!entry || static_cast<std::uintptr_t>(entry->id) != id) return;
    Log(6) << "STimeout_::OnTimeout(" << id << ")" << std::endl;
    // Both are cleared before the call, so a timer armed by anything OnTimeout sets off keeps its
    // target and entry.
    g_pending = nullptr;
    g_target = nullptr;
    if (target) target->OnTimeout(entry->message);
}

std::string StateWord(int state) {
    return ChallengeStateName(state);
}

} // namespace

const std::string& ChallengeStateDescription(int state) {
    return state >= 0 && state <= 10 ? StateRows()[static_cast<std::size_t>(state)].description
                                     : Empty();
}
const std::string& ChallengeStatusText(int state) {
    return state >= 0 && state <= 10 ? StateRows()[static_cast<std::size_t>(state)].status
                                     : Empty();
}
const std::string& ChallengePonderHeadline(int state) {
    return state >= 0 && state <= 10 ? StateRows()[static_cast<std::size_t>(state)].headline
                                     : Empty();
}
const std::string& DeclineReasonName(int reason) {
    return reason >= 0 && reason <= 8 ? Reasons()[static_cast<std::size_t>(reason)].name : Empty();
}
int DeclineReasonOfName(const std::string& name) {
    for (int i = 0; i <= 8; ++i)
        if (Reasons()[static_cast<std::size_t>(i)].name == name) return i;
    return 9;
}
const std::string& DeclineReasonText(int reason) {
    // A number outside the table, such as the 9 that DeclineReasonOfName gives for an unknown
    // name, falls back to row 0.
    return Reasons()[static_cast<std::size_t>(reason >= 0 && reason <= 8 ? reason : 0)].text;
}

void CChallengeFsm::SetTimeoutPeriodForTests(int ms) {
    g_testPeriodMs = ms;
}

CChallengeFsm::CChallengeFsm(IChallengeFsm& owner, XQ::IDispatcher* dispatcher)
    : CLogNoun(FsmNoun()), JDispAgent(dispatcher), m_owner(owner), m_preferred(MakeClock(1)),
      m_regs(Dispatcher()) {
    using Handler = void (CChallengeFsm::*)(const XQ::CIrcPrivMsg&);
    // This object handles only keywords with a row here. Each handler checks the message's target
    // itself, and those for PLAY and TIMEOUT also require the server as sender.
    const std::pair<const char*, Handler> keys[] = {
        {"CHAL", &CChallengeFsm::OnChal},    {"COUNTER", &CChallengeFsm::OnCounter},
        {"CLUCK", &CChallengeFsm::OnCluck},  {"ACPT", &CChallengeFsm::OnAcpt},
        {"DCLN", &CChallengeFsm::OnDcln},    {"PLAY", &CChallengeFsm::OnPlay},
        {"TIMEOUT", &CChallengeFsm::OnTimeoutMessage},
    };
    for (const auto& [keyword, handler] : keys)
        m_regs.Priv(keyword, this, XQ::AsPrivHandler(handler));
}

CChallengeFsm::~CChallengeFsm() {
    // A tick after this point would call a destroyed object. Another machine's pending time-out is
    // left in place.
    if (g_target == this) {
        g_target = nullptr;
        g_pending = nullptr;
    }
    if (QWidget* window = m_owner.Window()) {
        KZUI::KillWindowTimer(window, 333);
        KZUI::KillWindowTimer(window, 444);
    }
}

// --- states

void CChallengeFsm::SetState(int state) {
    m_state = state;
    m_owner.Refresh();
}

void CChallengeFsm::DropChallenge_() {
    if (!m_held) return;
    KillTimer_(333);
    KillTimer_(444);
    m_peer.clear();
    m_held.reset();
}

void CChallengeFsm::SetIdle_() {
    if (m_state == kStateIdle) return;
    // The state changes first and Refresh comes last, so the owner is told once the record, the
    // peer and the timers are gone.
    m_state = kStateIdle;
    DropChallenge_();
    m_owner.Refresh();
}

void CChallengeFsm::Reset() {
    SetIdle_();
    m_state = kStateConnecting;
}

void CChallengeFsm::Connected() {
    SetIdle_();
}

std::string CChallengeFsm::StatusText() const {
    // State 4 with Bob as peer gives "Sending challenge to Bob"; without a held record the login
    // is left out.
    return ChallengeStatusText(m_state) + (m_held ? m_peer : std::string());
}

bool CChallengeFsm::ChallengeOrWithdraw() {
    // Withdrawing only sends CLUCK and changes no state here. The other side closes its dialog and
    // answers with DCLN, and OnDcln then returns this side to idle; without an answer timer 333
    // does.
    if (IsAwaitingReply()) return m_owner.Send(m_peer, "CLUCK", m_peer);
    return ComposeFlow(kStateIdle, kStateComposing, kStateChal);
}

bool CChallengeFsm::PersonLeft(const std::string& login) {
    // A departure during ACPT is ignored; that wait ends through PLAY, TIMEOUT or timer 444.
    if (m_state == kStateIdle || m_state == kStateAcpt || login != m_peer) return false;
    SetIdle_();
    Show(login + " has absconded.");
    return true;
}

// --- composing and sending

bool CChallengeFsm::ComposeFlow(int from, int via, int to) {
    // A new challenge starts from idle and a counteroffer from pondering; in another state nothing
    // is touched.
    if (m_state != from) return false;
    if (via == kStateComposing) {
        m_held = m_owner.NewChallengeData();
        if (!m_held) return false;
        // The record gets its own clock, so changes in the dialog reach the preferred clock only
        // once the user confirms.
        m_held->m_clock = m_preferred ? ClockPtr(m_preferred->Clone()) : MakeClock(1);
        m_peer = m_owner.SelectedPerson();
    } else {
        if (!m_held) return false;
        m_held->m_state = kStateCounter;
    }
    SetState(via);
    const int result = m_owner.Compose(*m_held);
    // The dialog pumps messages: the challenge may have ended meanwhile.
    if (!m_held || m_state != via) return false;
    if (result == 1) {
        if (m_held->m_clock) m_preferred.reset(m_held->m_clock->Clone());
        // The state must be set before sending, because SendChallenge_ takes the message keyword,
        // CHAL or COUNTER, from it.
        SetState(to);
        if (SendChallenge_()) return true;
        SetIdle_();
        return false;
    }
    // The other side still waits for a reply to its offer, so a cancelled counteroffer has to be
    // declined. This comes before SetIdle_, which clears the peer's login.
    if (m_state == kStateAmending) {
        SetState(kStateDcln);
        Decline(m_peer, kReasonCanceledCounter);
    }
    SetIdle_();
    return false;
}

bool CChallengeFsm::SendChallenge_() {
    if (!m_owner.IsPresent(m_peer)) {
        Show(m_peer + " has left the realm.");
        return false;
    }
    // The receiver compares this name with the message's sender and declines the offer if they
    // differ.
    m_held->m_sl = m_owner.OwnName();
    const std::string line = m_held->ChallengeLine();
    const int delay = SRegistry(nullptr, "Debug", 2).Query("ChallengeSendDelay", 0);
    if (delay > 0) qvplatform::WaitPumpingMs(qvplatform::ScaledMs(delay * 1000LL));
    // The wait pumped messages: send only while the challenge still stands.
    if (!m_held || !IsAwaitingReply()) return false;
    if (!m_owner.Send(m_peer, StateWord(m_state), line)) return false;
    // The challenge may have ended while Send ran; a timer started now would time out a challenge
    // that no longer exists.
    if (m_state == kStateIdle) return false;
    ResetTimer_(333, 0);
    return true;
}

// --- receiving

bool CChallengeFsm::ForMe(const XQ::CIrcPrivMsg& message) {
    if (message.PrivTarget() == m_owner.OwnName()) return true;
    Log(5) << "CCF: " << message.Keyword() << " for " << message.PrivTarget() << " ignored"
               << std::endl;
    return false;
}

std::string CChallengeFsm::TextOf(const XQ::CIrcPrivMsg& message) const {
    return GetUnderscoreSpaceCodec().ApplyReverse(message.Arguments());
}

void CChallengeFsm::OnChal(const XQ::CIrcPrivMsg& message) {
    if (ForMe(message)) ReceiveOffer(message, false);
}

void CChallengeFsm::OnCounter(const XQ::CIrcPrivMsg& message) {
    if (ForMe(message)) ReceiveOffer(message, true);
}

void CChallengeFsm::ReceiveOffer(const XQ::CIrcPrivMsg& message, bool counter) {
    const std::string sender = message.Nick();
    const std::string text = TextOf(message);
    if (counter && sender != m_peer) {
        Decline(sender, kReasonWrongSender);
        return;
    }
    // A first offer is taken only when idle, a counteroffer only while a reply is awaited;
    // otherwise the sender is told that this side is busy.
    const bool accepted = counter ? IsAwaitingReply() : m_state == kStateIdle;
    if (!accepted) {
        Decline(sender, kReasonBusy);
        return;
    }
    // Only a counteroffer gets here while a reply is awaited. It is that reply, so the timer
    // stops, and auto-decline and muting apply to first offers alone.
    if (IsAwaitingReply()) {
        KillTimer_(333);
    } else if (m_owner.OwnFlags() & 1) {
        Decline(sender, kReasonDeclineAll);
        return;
    } else if (m_owner.IsMuted(sender)) {
        Decline(sender, kReasonMuted);
        return;
    }
    if (!counter) {
        auto offer = std::make_unique<SChallengeData>(SChallengeData::FromChallengeLine(text));
        // Checked before the peer and the held record are set, so a refused offer leaves no trace.
        if (offer->m_sl != sender) {
            Decline(sender, kReasonWrongSender);
            return;
        }
        m_peer = sender;
        m_held = std::move(offer);
    } else {
        m_held->ReadChallengeLine(text);
    }
    if (m_held->m_version != GetFileVersionNumber()) {
        Decline(sender, kReasonVersion, GetFileVersionNumber());
        // The offer cannot be played here: it is dropped.
        DropChallenge_();
        // A first offer arrives in idle, where SetIdle_ would return at once; leaving idle first
        // makes it refresh the owner.
        m_state = kStateNone;
        SetIdle_();
        return;
    }
    SetState(kStatePondering);
    const int result = m_owner.Ponder(*m_held);
    // The challenge may have ended while the dialog was open, for example through PersonLeft; its
    // answer then no longer counts.
    if (!m_held || m_state != kStatePondering) return;
    // Result 1 accepts, 3 goes idle without a reply and 4 opens a counteroffer. The rest decline,
    // with 5 standing for a challenge withdrawn by CLUCK. Decline needs the peer's login, so it
    // comes before SetIdle_.
    switch (result) {
    case 1:
        Accept();
        break;
    case 3:
        SetIdle_();
        break;
    case 4:
        ComposeFlow(kStatePondering, kStateAmending, kStateCounter);
        break;
    default:
        SetState(kStateDcln);
        Decline(m_peer, result == 5 ? kReasonCluck : kReasonManual);
        SetIdle_();
        break;
    }
}

void CChallengeFsm::Accept() {
    const std::string recipients = m_peer + ",#" + GetProductName();
    if (!m_owner.Send(recipients, "ACPT", m_held->AcceptanceLine(m_peer))) {
        SetIdle_();
        return;
    }
    m_held->m_state = kStateAcpt;
    EnterAcpt();
}

void CChallengeFsm::EnterAcpt() {
    SetState(kStateAcpt);
    // Timer 444 replaces 333: the offer is settled, and the server now has 60 seconds to send
    // PLAY.
    ResetTimer_(444, 333);
}

bool CChallengeFsm::Decline(const std::string& recipient, int reason, int version) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // In state 2, reason 4 with version 7 sends Ann the text "Ann IDLE VERSION_MISMATCH 7", which
    // OnDcln takes apart in the same order.
    text << recipient << ' ' << StateWord(m_state) << ' ' << DeclineReasonName(reason) << ' '
         << version;
    return m_owner.Send(recipient, "DCLN", text.str());
}

bool CChallengeFsm::VersionCheck(const std::string& name, int version) {
    const int own = GetFileVersionNumber();
    // Version 0 passes as not stated; OnDcln starts from 0 when the text carries none.
    if (version == 0 || version == own) return true;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << name << "'s version (" << version << ") is not compatible with your version (" << own
         << ").";
    Show(text.str());
    return false;
}

void CChallengeFsm::OnCluck(const XQ::CIrcPrivMsg& message) {
    if (!ForMe(message) || m_state != kStatePondering) return;
    // The dialog is only told to close with result 5; ReceiveOffer, still waiting in Ponder, then
    // sends the DCLN and goes idle.
    if (message.Nick() == m_peer)
        m_owner.EndPonder(message.Nick(), 5);
    else
        Log(3) << "Unexpected CLUCK from " << message.Nick() << std::endl;
}

void CChallengeFsm::OnAcpt(const XQ::CIrcPrivMsg& message) {
    if (!ForMe(message)) return;
    if (!IsAwaitingReply()) {
        Log(3) << "Unexpected ACPT while in state " << StateWord(m_state) << std::endl;
        return;
    }
    if (message.Nick() != m_peer) {
        Log(3) << "Unexpected ACPT from " << message.Nick() << std::endl;
        return;
    }
    m_held->ReadAcceptanceLine(TextOf(message));
    // On a mismatch the state stays as it is, and timer 333 can still end the wait.
    if (VersionCheck(message.Nick(), m_held->m_version)) EnterAcpt();
}

void CChallengeFsm::OnDcln(const XQ::CIrcPrivMsg& message) {
    if (!ForMe(message) || !IsAwaitingReply() || message.Nick() != m_peer) return;
    KillTimer_(333);
    std::istringstream in(TextOf(message));
    in.imbue(std::locale::classic());
    std::string skip;
    in >> skip >> std::ws;
    int state = 11, reason = 0, version = 0;
    // A digit here means the short form, state and version, and the reason stays 0. Otherwise
    // names follow: "Ann PONDERING I'M_BUSY 0" from Bob gives state 5 and reason 3 and shows "Bob
    // is busy pondering a challenge."
    if (std::isdigit(static_cast<unsigned char>(in.peek()))) {
        in >> state >> version;
    } else {
        std::string stateName, reasonName;
        in >> stateName >> reasonName >> version;
        state = ChallengeStateOfName(stateName);
        reason = DeclineReasonOfName(reasonName);
    }
    const std::string sender = message.Nick();
    if (VersionCheck(sender, version)) {
        std::string text = sender + " " + DeclineReasonText(reason);
        if (reason == kReasonBusy && !ChallengeStateDescription(state).empty())
            text += " " + ChallengeStateDescription(state);
        Show(text + ".");
    }
    SetIdle_();
}

void CChallengeFsm::OnPlay(const XQ::CIrcPrivMsg& message) {
    if (!message.IsFromServer()) {
        Log(2) << "CCF: PLAY from " << message.Nick() << " refused: not from the server"
                   << std::endl;
        return;
    }
    if (!ForMe(message)) return;
    const std::string text = TextOf(message);
    std::istringstream in(text);
    std::string own, opponent;
    in >> own >> opponent;
    // A PLAY that names another opponent or comes after the wait has ended is ignored.
    if (opponent != m_peer || m_state != kStateAcpt || !m_held) return;
    KillTimer_(444);
    std::unique_ptr<SChallengeData> challenge = std::move(m_held);
    // Until here m_sl names whoever sent the last offer, which may be this player; the game is
    // handed the opponent's login on both sides.
    challenge->m_sl = m_peer;
    m_owner.StartGame(std::move(challenge), text);
}

void CChallengeFsm::OnTimeoutMessage(const XQ::CIrcPrivMsg& message) {
    if (!message.IsFromServer()) {
        Log(2) << "CCF: TIMEOUT from " << message.Nick() << " refused: not from the server"
                   << std::endl;
        return;
    }
    if (!ForMe(message)) return;
    std::istringstream in(TextOf(message));
    std::string own, peer;
    in >> own >> peer;
    KillTimer_(444);
    if (IsAwaitingReply()) {
        Show("Your challenge to " + peer + " has timed out.");
        SetIdle_();
    } else if (m_state == kStateAcpt && peer == m_peer) {
        // Nothing else would end the wait once 444 is gone.
        SetIdle_();
        Show(kTimeouts[1].message);
    }
}

// --- time-outs

void CChallengeFsm::ResetTimer_(int id, int killId) {
    Log(6) << "ResetTimer_(" << id << ", " << killId << ", \"" << StatusText() << "\")"
               << std::endl;
    g_target = this;
    QWidget* window = m_owner.Window();
    if (killId != 0 && KZUI::KillWindowTimer(window, static_cast<std::uintptr_t>(killId)))
        Log(6) << "  KillTimer(" << killId << ")" << std::endl;
    for (const STimeoutEntry& entry : kTimeouts) {
        if (entry.id != id) continue;
        // There is one pending entry for the process, so arming a timer displaces the entry of the
        // one before.
        g_pending = &entry;
        // Both entries give 60 * 1000 = 60000 ms unless a test has set a positive period.
        const unsigned period =
            g_testPeriodMs > 0 ? static_cast<unsigned>(g_testPeriodMs) : entry.seconds * 1000u;
        KZUI::SetWindowTimer(window, static_cast<std::uintptr_t>(id), period, &TimeoutF);
        return;
    }
}

void CChallengeFsm::KillTimer_(int id) {
    if (KZUI::KillWindowTimer(m_owner.Window(), static_cast<std::uintptr_t>(id)))
        Log(6) << "  KillTimer(" << id << ")" << std::endl;
}

void CChallengeFsm::OnTimeout(const std::string& message) {
    Log(6) << "CMR::OnTimeout(" << message << ")" << std::endl;
    // Idle comes before the message, so the old challenge is already gone while the text is shown.
    SetIdle_();
    Log(6) << "  SetIdle_() ok" << std::endl;
    Show(message);
}

void CChallengeFsm::Show(const std::string& text) {
    SSquawkLogSentry(5, MB_OK) << text;
}

// --- the local data section

void CChallengeFsm::WriteSection(int version, std::ostream& out) const {
    if (version != 3) return;
    out << "ChallengeFsm:\n{\n  Clock: ";
    WriteClock(out, m_preferred.get());
    out << "\n}\n";
}

void CChallengeFsm::ReadSection(int version, std::istream& in) {
    if (version != 3) return;
    const std::streampos start = in.tellg();
    // The error state is cleared first because seekg does nothing on a failed stream. Going back
    // leaves the text unread for whoever reads the stream next.
    auto back = [&] {
        in.clear();
        in.seekg(start);
    };
    std::string token;
    if (!(in >> token) || token != "ChallengeFsm:") {
        back();
        return;
    }
    char brace = 0;
    in >> brace >> token;
    if (token != "Clock:") {
        back();
        return;
    }
    // Read into a separate pointer, so a clock that cannot be read leaves the preferred one in
    // place.
    ClockPtr read;
    ReadClock(in, read);
    if (read) {
        m_preferred = std::move(read);
        in >> brace;
    }
}

} // namespace KZ
