/*
 * Runs one chat connection on a QTcpSocket, from connecting and registering to cutting received
 * bytes into lines and closing down. ConnectTo and LogOn store the address and account, which lets
 * RI repeat both steps later without arguments. Register sends the first line and then pumps
 * events, while the answers travel from OnReadyRead through a queued ProcessReceived to
 * HandleLine, OnPing and OnNumeric. These meet in m_state: a handler changes it and the waiting
 * Register sees the change. Handlers and nested event loops can end in the socket's deletion, so
 * queued calls and waits test m_alive before they touch a member.
 */
#include "lobby/irc_socket.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>

#include <chrono>
#include <cstdlib>

#include "chat/irc_privmsg.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/settings.h"
#include "foundation/system_helpers.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "lobby/irc_reconn.h"
#include "platform/event_pump.h"
#include "platform/machine.h"
#include "platform/message_box.h"

namespace XQ {

namespace {

class CSystemClock : public IRegistrationClock {
public:
    long long NowSeconds() override {
        // A steady clock does not jump when the system time is set, so the registration wait keeps
        // its length. Its zero point is arbitrary; only differences between two readings mean
        // anything.
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Answers a reference to the pointer itself, so that SetRegistrationClock can replace it through
// the call.
IRegistrationClock*& InstalledClock() {
    static IRegistrationClock* clock = nullptr;
    return clock;
}

IRegistrationClock& Clock() {
    static CSystemClock system;
    // Looked up at each reading, so a clock installed while Register waits takes effect at once.
    return InstalledClock() ? *InstalledClock() : system;
}

// The Windows Sockets number of a Qt socket error, for the log records.
unsigned WsaCodeOf(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::NetworkError:
        return 10051;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10047;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    default:
        return 10004;
    }
}

// Refused, timed out, network or address unavailable: another address of
// the list may work.
bool WorthAnotherAddress(QAbstractSocket::SocketError e) {
    // Decides between 3 and 1 as the result of OI: a refused connection gives 3, a host name that
    // cannot be found gives 1.
    return e == QAbstractSocket::ConnectionRefusedError ||
           e == QAbstractSocket::SocketTimeoutError || e == QAbstractSocket::NetworkError ||
           e == QAbstractSocket::SocketAddressNotAvailableError ||
           e == QAbstractSocket::UnsupportedSocketOperationError;
}

// Looks at the first word only. Send and ReportSendError use it to keep the password out of the
// log and the error reports.
bool IsPassLine(const std::string& text) {
    return SameCommand(WordOf(text, 0), "PASS");
}

// One count for the whole process, shared by all sockets, so a reconnection does not start it
// again.
int& MotdEnds() {
    static int ends = 0;
    return ends;
}

const char kIncompatible[] =
    "Your client is incompatible with this server. Please download an updated version.";
const char kBoxTitle[] = "Quorvel";

} // namespace

// The clock is borrowed, not owned: it must outlive its time as the installed one. The answer is
// null if the system clock was in use, and passing it back restores the earlier state.
IRegistrationClock* SetRegistrationClock(IRegistrationClock* clock) {
    IRegistrationClock* old = InstalledClock();
    InstalledClock() = clock;
    return old;
}

SMachineFacts MachineFactsOfThisHost() {
    SMachineFacts m;
    m.hostName = qvplatform::HostName();
    m.osVersion = "Linux-" + qvplatform::KernelRelease();
    int w = 0, h = 0;
    // An unknown screen size is sent as "0x0".
    if (!qvplatform::PrimaryScreenSize(w, h)) w = h = 0;
    m.screen = std::to_string(w) + "x" + std::to_string(h);
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the root directory.
    m.volumeSerial = qvplatform::VolumeNumber(home && *home ? home : "/");
    m.fileVersion = static_cast<std::uint32_t>(GetFileVersionNumber());
    return m;
}

// --- CIrcSocket

CIrcSocket::CIrcSocket(int holdMode)
    : m_holdMode(holdMode), m_alive(std::make_shared<bool>(true)) {}

CIrcSocket::~CIrcSocket() {
    Log(5) << "~CIS()." << std::endl;
    // The watcher drops its pointer to this socket before anything is torn down. Close runs while
    // m_alive is still true, and the flag falls before the QTcpSocket goes, so a delivery still
    // queued finds it false and does nothing.
    ForgetIrcSource(*this);
    Close();
    *m_alive = false;
    if (m_tcp) {
        // Cuts the signal connections first, so that abort cannot call back into a half-destroyed
        // object.
        m_tcp->disconnect();
        m_tcp->abort();
        // Never deleted inside one of its own signals.
        if (m_inTcpSignal > 0 && QCoreApplication::instance())
            m_tcp->deleteLater();
        else
            delete m_tcp;
        m_tcp = nullptr;
    }
    if (m_onDestroyed) m_onDestroyed();
}

// A true answer means that the object no longer exists, so the caller must not touch a member
// afterwards. Because of the delete, a socket that gets released has to come from new.
bool CIrcSocket::Quiesce(int delta) {
    if (!CQuiesce::Quiesce(delta)) return false;
    delete this;
    return true;
}

int CIrcSocket::OI() {
    // Failed and broken states also count as not closed here, so their remains are cleared before
    // the new attempt.
    if (m_state != kIrcClosed) Close();
    if (!m_tcp) {
        m_tcp = new QTcpSocket();
        // The QTcpSocket is made once and reused by later attempts, so its signals are connected
        // only here. m_inTcpSignal counts the handlers in progress, and the destructor reads it to
        // choose deleteLater over delete.
        std::weak_ptr<bool> alive = m_alive;
        QObject::connect(m_tcp, &QTcpSocket::readyRead, m_tcp, [this, alive] {
            if (auto a = alive.lock(); a && *a) {
                ++m_inTcpSignal;
                OnReadyRead();
                --m_inTcpSignal;
            }
        });
        QObject::connect(m_tcp, &QTcpSocket::disconnected, m_tcp, [this, alive] {
            if (auto a = alive.lock(); a && *a) {
                ++m_inTcpSignal;
                OnDisconnected();
                --m_inTcpSignal;
            }
        });
    }
    m_state = kIrcCreated;
    // Half a line left from the old connection must not be joined to the first bytes of the new
    // one.
    m_queues[1].ClearRemainder();
    m_tcp->connectToHost(QString::fromStdString(m_address.Host()),
                         static_cast<quint16>(m_address.Port()));
    if (!m_tcp->waitForConnected(kIrcConnectTimeoutMs)) {
        // Read before CloseWith, which works on the same QTcpSocket and may change its last error.
        QAbstractSocket::SocketError e = m_tcp->error();
        CloseWith(kIrcConnectionFailed);
        LogSocketError("CIS::OI(): connecting", WsaCodeOf(e));
        return WorthAnotherAddress(e) ? 3 : 1;
    }
    m_state = kIrcConnected;
    if (!LogSocketConnected(static_cast<int>(m_tcp->socketDescriptor()))) {
        CloseWith(kIrcConnectionFailed);
        return 1;
    }
    // Linger stays at the system's default (off), which is what is wanted;
    // QAbstractSocket has no option for it.
    m_tcp->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The option is read back to learn whether it took. A failure is only logged; the connection
    // is used without keepalive.
    if (m_tcp->socketOption(QAbstractSocket::KeepAliveOption).toInt() != 1)
        LogSocketError("Configuring socket keepalive", 0);
    // Lines go out as they are written: a line is not held back until the
    // server acknowledges the one before, which it may delay.
    m_tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return 0;
}

int CIrcSocket::ConnectTo(const ServerAddress& address) {
    m_address = address;
    Log(5) << "Connecting to " << address.Text() << "." << std::endl;
    return OI();
}

int CIrcSocket::LogOn(const SIrcAccount& account) {
    m_account = account;
    m_logon.SetAccount(account, MachineFactsOfThisHost());
    return Register();
}

int CIrcSocket::ConnectAndLogOn(const ServerAddress& address, const SIrcAccount& account) {
    int r = ConnectTo(address);
    // A failed connect is passed on unchanged, so the caller can still tell 3 from 1, and no
    // log-on is tried.
    return r != 0 ? r : LogOn(account);
}

int CIrcSocket::Register() {
    std::string problem = m_logon.AccountProblem();
    if (!problem.empty()) {
        m_error = problem;
        Log(2) << "Log-on refused before sending: " << problem << std::endl;
        CloseWith(kIrcConnectionFailed);
        return 1;
    }
    Log(5) << "Connecting as " << CCommIrcReconn::DescribeAccount(m_account) << "." << std::endl;
    // Set before the first line goes out: a disconnect during Send already changes m_state, and
    // setting it later would hide that.
    m_state = kIrcRegistering;
    if (!Send(m_logon.NickLine())) {
        CloseWith(kIrcConnectionFailed);
        return 1;
    }
    Log(5) << "waiting for results of full user registration" << std::endl;
    std::weak_ptr<bool> alive = m_alive;
    auto gone = [&alive] {
        auto a = alive.lock();
        return !a || !*a;
    };
    // Waits in steps of up to 100 ms, and the predicate is there to end a step early. With a start
    // reading of 100, the loop gives up at the first reading of 140. The pumped events may delete
    // this socket, so gone() is tested before m_state each time, and no member is used after it
    // answers true.
    long long start = Clock().NowSeconds();
    while (!gone() && m_state == kIrcRegistering &&
           Clock().NowSeconds() - start < kIrcRegistrationSeconds)
        qvplatform::WaitPumpingMs(100, [&] { return gone() || m_state != kIrcRegistering; });
    if (gone()) return 1;
    if (m_state == kIrcOnline) return 0;
    // The state is passed by value, so the reason survives Close: with kIrcBadPassword (6), Close
    // sets 0 and CloseWith then puts 6 back for State() to show.
    CloseWith(m_state);
    return 1;
}

// Relies on the address and account of an earlier ConnectTo and LogOn. It can answer 3 as well,
// straight from OI.
int CIrcSocket::RI() {
    int r = OI();
    if (r != 0) return r;
    return Register();
}

void CIrcSocket::ReportSendError(const std::string& line, unsigned code) {
    GetIrcReconn().SendError(*this, IsPassLine(line) ? std::string("PASS") : line, code);
}

bool CIrcSocket::Send(const std::string& text) {
    // Only states 2 to 5 may write. kIrcClosing is among them, but a failed or broken connection
    // (6 to 8) is refused and reported with code 0, as no socket error lies behind it.
    if (m_state < kIrcConnected || m_state > kIrcClosing || !m_tcp) {
        ReportSendError(text, 0);
        return false;
    }
    std::string line = text;
    if (line.empty() || line.back() != '\n') line += '\n';
    qint64 written = m_tcp->write(line.data(), static_cast<qint64>(line.size()));
    if (written < 0) {
        ReportSendError(text, WsaCodeOf(m_tcp->error()));
        return false;
    }
    // One deadline covers the whole line. The time left is worked out again before each wait, so
    // several partial writes together cannot block for more than about ten seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIrcSendTimeoutMs);
    while (m_tcp && m_tcp->bytesToWrite() > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || !m_tcp->waitForBytesWritten(static_cast<int>(left))) break;
    }
    qint64 pending = m_tcp ? m_tcp->bytesToWrite() : written;
    qint64 sent = written - pending;
    line.pop_back();
    if (!IsPassLine(line)) WriteRecordLine(SCioIrcSend(line), 5);
    // The newline was popped for the log, hence the + 1. "QUIT" goes out as 5 bytes: written 5 and
    // pending 0 is success, while pending 2 is logged as "sent 3 of 5".
    if (written == static_cast<qint64>(line.size() + 1) && pending == 0) return true;
    Log(5) << "Error: sent " << sent << " of " << line.size() + 1
           << " chars -- treating incomplete send as disconnection." << std::endl;
    // Part of a line may have reached the server, so nothing more can follow it cleanly. The new
    // state makes later calls of Send refuse.
    m_state = m_state == kIrcOnline ? kIrcBroken : kIrcConnectionFailed;
    return false;
}

bool CIrcSocket::SendComposed(const CIrcPrivMsg& record) {
    return Send(record.Compose(m_logon.SessionKey()));
}

bool CIrcSocket::SendPriv(const std::string& target, const std::string& keyword,
                          const std::string& arguments, bool scramble, int echoMode) {
    // Mode 0 sends to the target alone, and mode 1 sends a copy to the own login too. Any other
    // mode sends nothing and still answers true.
    if (echoMode != 0 && echoMode != 1) return true;
    bool ok = SendComposed(CIrcPrivMsg(target, "", keyword, arguments, scramble));
    if (echoMode == 1)
        ok = SendComposed(CIrcPrivMsg(m_logon.Login(), "", keyword, arguments, scramble)) && ok;
    return ok;
}

bool CIrcSocket::Brag(const std::string& target, const std::string& text) {
    // The tag line is kept in m_logon even if the send then fails.
    m_logon.SetTagLine(text);
    return SendPriv(target, "BRAG", text, false, 0);
}

bool CIrcSocket::Quit() {
    if (m_state != kIrcOnline) return false;
    if (!Send("QUIT")) return false;
    // The server will now close the connection, and with the watcher disabled this does not start
    // a reconnection. Numeric 1 of the next log-on enables it again.
    GetIrcReconn().Enable(false);
    // No longer on line, so a second Quit does nothing, while Close can still go on.
    m_state = kIrcConnected;
    return true;
}

void CIrcSocket::Close() {
    if (m_state == kIrcClosed) return;
    Quit();
    // Set before the disconnect, so that OnDisconnected takes the coming signal as intended and
    // reports nothing.
    m_state = kIrcClosing;
    if (m_tcp) {
        // A graceful close, so that the last lines (PART, QUIT) reach the
        // server rather than being dropped by a reset.
        m_tcp->disconnectFromHost();
        if (m_tcp->state() != QAbstractSocket::UnconnectedState) m_tcp->waitForDisconnected(1000);
        m_tcp->abort();
    }
    m_state = kIrcClosed;
}

// Close always ends in kIrcClosed, so the state worth keeping is set after it. This also holds if
// the socket was closed already.
void CIrcSocket::CloseWith(int state) {
    Close();
    m_state = state;
}

const char* CIrcSocket::SessionKey() const {
    return m_logon.SessionKey().c_str();
}

bool CIrcSocket::PeerAddress(std::string& host, int& port) const {
    // On false, host and port keep the values the caller gave them.
    if (!m_tcp || m_tcp->state() != QAbstractSocket::ConnectedState) return false;
    host = m_tcp->peerAddress().toString().toStdString();
    port = m_tcp->peerPort();
    return true;
}

void CIrcSocket::OnReadyRead() {
    if (m_state < kIrcConnected || m_state > kIrcClosing) {
        GetIrcReconn().SocketError(*this, "OnReceive", 0);
        // Bytes that arrive in a state that should receive none are read and thrown away, so they
        // cannot turn up in a later line.
        m_tcp->readAll();
        return;
    }
    char buffer[4096];
    for (;;) {
        qint64 n = m_tcp->read(buffer, sizeof buffer);
        if (n < 0) {
            GetIrcReconn().SocketError(*this, "Receive", WsaCodeOf(m_tcp->error()));
            break;
        }
        if (n == 0) break;
        m_queues[1].Split(std::string_view(buffer, static_cast<std::size_t>(n)), '\n');
        // Tested after each block of at most 4096 bytes, so an endless line cannot grow without
        // limit. Only the unfinished rest counts: 65536 bytes are still accepted, 65537 are not.
        if (m_queues[1].Remainder().size() > kIrcMaxReceivedLine) {
            Log(2) << "Received a line longer than " << kIrcMaxReceivedLine
                   << " bytes; closing the connection as broken" << std::endl;
            m_queues[1].ClearRemainder();
            CloseWith(kIrcBroken);
            GetIrcReconn().ConnectionLost(*this);
            return;
        }
    }
    if (!m_queues[1].IsEmpty()) ScheduleDelivery();
}

void CIrcSocket::OnDisconnected() {
    if (m_state == kIrcClosing || m_state == kIrcClosed) return;
    // If the server closed the connection, Qt gives RemoteHostClosedError, which is reported as
    // 10054.
    GetIrcReconn().SocketError(*this, "OnClose", WsaCodeOf(m_tcp->error()));
    // Not on line any more; a log-on that was waiting ends now.
    m_state = m_state == kIrcOnline ? kIrcBroken : kIrcConnectionFailed;
    GetIrcReconn().ConnectionLost(*this);
}

void CIrcSocket::ScheduleDelivery() {
    // One queued call empties the whole queue, so further bytes need no second one.
    if (m_deliveryScheduled) return;
    m_deliveryScheduled = true;
    std::weak_ptr<bool> alive = m_alive;
    // Not on the QTcpSocket: the delivery may end by deleting it.
    QObject* context = QCoreApplication::instance();
    if (!context) context = m_tcp;
    QMetaObject::invokeMethod(
        context,
        [this, alive] {
            if (auto a = alive.lock(); a && *a) ProcessReceived();
        },
        Qt::QueuedConnection);
}

void CIrcSocket::ProcessReceived() {
    // Cleared before any line is handled, so that bytes read in a nested event loop can queue a
    // delivery of their own.
    m_deliveryScheduled = false;
    if (m_state < kIrcConnected || m_state > kIrcClosing) return;
    // The raised depth puts off the deletion of a released socket until this step ends. The loops
    // test IsReleased, because a handler may release the socket between two lines.
    Quiesce(+1);
    while (!IsReleased() && !m_queues[1].IsEmpty()) {
        CIrcMessage line = m_queues[1].PopFront();
        if (HandleLine(line)) continue;
        if (line.IsUrgent())
            OIL_(line);
        else
            m_queues[0].Append(line);
    }
    // Suppose a handler in mode 0 opens a message box. A receive step run by the box has depth 2,
    // so it delivers a NOTICE at once but leaves ordinary lines in m_queues[0]. The outer step, at
    // depth 1, delivers them after the box closes. Urgent lines can thus overtake ordinary ones
    // that came earlier.
    bool deliver = m_holdMode == 1 || (m_holdMode == 0 && Depth() == 1);
    while (deliver && !IsReleased() && !m_queues[0].IsEmpty()) OIL_(m_queues[0].PopFront());
    Quiesce(-1); // may delete the socket
}

bool CIrcSocket::HandleLine(CIrcMessage& line) {
    WriteRecordLine(SCioIrcParse(line.LogText()), 5);
    if (line.Kind() == 0) {
        if (SameCommand(line.Command(), "PING")) {
            OnPing(line);
            return true;
        }
        if (SameCommand(line.Command(), "ERROR")) {
            if (m_state == kIrcOnline) CloseWith(kIrcBroken);
            GetIrcReconn().IrcError(*this, "Parse_Bad_", line.Line());
            GetIrcReconn().ConnectionLost(*this);
            return true;
        }
        return false;
    }
    // A numeric that OnNumeric does not know falls through and reaches the owner like any other
    // line.
    if (line.IsServerNumeric() && OnNumeric(line)) return true;
    if (SameCommand(line.Command(), "KILL") || SameCommand(line.Command(), "NOTICE"))
        line.SetUrgent();
    return false;
}

void CIrcSocket::OnPing(const CIrcMessage& line) {
    Log(6) << "PONG" << std::endl;
    // The token follows "PING :"; a shorter line has an empty one.
    const std::string& raw = line.Line();
    // "PING :abc" followed by a carriage return yields "abc".
    std::string token = raw.size() > 6 ? raw.substr(6) : std::string();
    while (!token.empty() && (token.back() == '\r' || token.back() == '\t')) token.pop_back();
    // On line, the token is simply echoed. Before that, the PING is the log-on challenge, and a
    // good one is answered with PONG, PASS and USER in this order; a failed send stops the rest.
    if (m_state == kIrcOnline) {
        Send("PONG :" + token);
        return;
    }
    if (!m_logon.CheckChallenge(token)) {
        m_error = kIncompatible;
        return;
    }
    SetTrailingBlanksPosition(m_logon.EchoMarkerPosition());
    Send(m_logon.PongLine()) && Send(m_logon.PassLine()) && Send(m_logon.UserLine());
}

bool CIrcSocket::OnNumeric(const CIrcMessage& line) {
    switch (line.Numeric()) {
    case 1:
        // Ends the wait in Register with success.
        m_state = kIrcOnline;
        GetIrcReconn().Enable(true);
        return true;
    case 372: {
        std::string text = line.Trailing().empty() ? std::string() : line.Trailing().substr(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        // The old text is cleared only when the next message begins, so MessageOfTheDay() can
        // still be read in between.
        if (m_motdComplete) {
            m_motd.clear();
            m_motdComplete = false;
        }
        // The first character and the blanks at the end are dropped, so "-ab  " adds "ab". Pieces
        // are joined without a separator, because OnMotdEnd decodes them as one text.
        m_motd += text;
        return true;
    }
    case 376:
        OnMotdEnd();
        return true;
    // These concern a channel and not the connection, so m_state stays as it is.
    case 403:
    case 405:
    case 471:
        qvplatform::MessageBox("Error connecting to realm.", kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
        return true;
    // From here on, the refusals store a text for ErrorText() and set a state that ends the wait
    // in Register. 464 and 468 use kIrcBadPassword, which sets them apart from 432 and 433.
    case 432:
        m_error = line.Target() + " is an invalid user name.";
        m_state = kIrcConnectionFailed;
        return true;
    case 433:
        m_error = "Login `" + m_logon.Login() +
                  "` is already in use. Please wait a couple of minutes, then try again.";
        m_state = kIrcConnectionFailed;
        return true;
    case 461:
        Log(2) << "Protocol error: too few parameters (currently unenforced)" << std::endl;
        return true;
    case 464:
        m_error = "Incorrect password. Please check your spelling and try again. Note: Your "
                  "password is case-sensitive.";
        m_state = kIrcBadPassword;
        return true;
    case 468:
        m_error = "Your login doesn't exist on this server. Please check your spelling and try "
                  "again.";
        m_state = kIrcBadPassword;
        return true;
    case 900:
        qvplatform::MessageBox(line.Trailing(), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
        m_state = kIrcConnectionFailed;
        // With the watcher off, a later loss of this connection starts no reconnection.
        GetIrcReconn().Enable(false);
        return true;
    default:
        return false;
    }
}

void CIrcSocket::OnMotdEnd() {
    // Counted even if nothing is shown: with kFlagOnce, a first message that is empty or missing
    // uses up the one showing.
    ++MotdEnds();
    int flag = ReadOption("MessageOfTheDay", kFlagOnce);
    bool show = flag == kFlagOn || (flag == kFlagOnce && MotdEnds() == 1);
    if (show && !m_motd.empty()) {
        std::string text = GetMotdCodec().ApplyReverse(m_motd);
        Log(5) << "COM: { Yielding to Message of the Day" << std::endl;
        qvplatform::MessageBox(text, "Message of the Day", MB_OK);
        Log(5) << "COM: } Resuming" << std::endl;
    }
    m_motdComplete = true;
}

// --- CIrcSource

int CIrcSource::RI() {
    // The sink hears of success only. A result of 1 can also mean that the socket was deleted
    // during the wait, and no member is touched then.
    int r = CIrcSocket::RI();
    if (r == 0) {
        if (m_sink)
            m_sink->OnRegisteredAgain();
        else
            Log(5) << "CISr::RI(): no sink!" << std::endl;
    }
    return r;
}

void CIrcSource::Release() {
    Log(5) << "CISr::R()." << std::endl;
    // Detached first, so a line that is still delivered afterwards is logged by OIL_ and does not
    // reach an owner that has let go.
    m_sink = nullptr;
    CQuiesce::Release();
}

void CIrcSource::OIL_(const CIrcMessage& line) {
    if (m_sink)
        m_sink->OnIrcLine(line);
    else
        Log(5) << "CISr::OIL_(" << line.Line() << "): no sink!" << std::endl;
}

} // namespace XQ
