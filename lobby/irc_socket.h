#pragma once
// The client's connection to the chat server, on QTcpSocket. The readyRead
// handler only reads and cuts bytes into lines; the lines are parsed, handled
// and delivered from a queued call, so a message box opened inside a handler
// runs a nested loop that still delivers URGENT, KILL and NOTICE lines at
// once and holds the others until the outermost delivery returns (hold
// mode 0), or delivers them at the end of every receive step (mode 1).
//
// The socket answers PING, runs the log-on handshake, and reacts itself to
// the numeric replies about the connection; every other line goes to its
// owner (the source's sink).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "carddata/server_host_pool.h"
#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "foundation/text_helpers.h"
#include "lobby/quiesce.h"

class QTcpSocket;

namespace XQ {

class CIrcPrivMsg;

// Connection states.
enum EIrcState : int {
    kIrcClosed = 0,
    kIrcCreated = 1,
    kIrcConnected = 2,
    kIrcRegistering = 3,
    kIrcOnline = 4,
    kIrcClosing = 5,
    kIrcBadPassword = 6,
    kIrcConnectionFailed = 7,
    kIrcBroken = 8,
};

// How long a connect and a send may block, and the longest received line.
inline constexpr int kIrcConnectTimeoutMs = 10000;
inline constexpr int kIrcSendTimeoutMs = 10000;
inline constexpr std::size_t kIrcMaxReceivedLine = 64 * 1024;
inline constexpr int kIrcRegistrationSeconds = 40;

// The clock of the registration wait, in whole seconds.
class IRegistrationClock {
public:
    virtual ~IRegistrationClock() = default;
    virtual long long NowSeconds() = 0;
};
// Installs a clock (null: the system clock); answers the previous one.
IRegistrationClock* SetRegistrationClock(IRegistrationClock* clock);

// The machine facts of this host for the USER line.
SMachineFacts MachineFactsOfThisHost();

// A splitter that parses each complete line into a T and queues it in
// arrival order; PopFront on an empty queue answers T parsed from "".
template <class T> class TSplitterQ : public BSplitter {
public:
    const std::string& Remainder() const { return Pending(); }
    void ClearRemainder() { ClearPending(); }
    bool IsEmpty() const { return m_queue.empty(); }
    std::size_t Size() const { return m_queue.size(); }
    void Append(const T& message) { m_queue.push_back(message); }
    T PopFront() {
        if (m_queue.empty()) return T(std::string());
        T front = std::move(m_queue.front());
        m_queue.pop_front();
        return front;
    }

protected:
    void TakeLines(std::vector<std::string>& lines) override {
        for (std::string& line : lines) m_queue.emplace_back(std::move(line));
    }

private:
    std::deque<T> m_queue;
};

class CIrcSocket : public CQuiesce {
public:
    // Hold mode 0: held lines are delivered only by a receive step that is
    // not nested in another; 1: at the end of every receive step.
    explicit CIrcSocket(int holdMode = 0);
    ~CIrcSocket() override;
    CIrcSocket(const CIrcSocket&) = delete;
    CIrcSocket& operator=(const CIrcSocket&) = delete;

    const char* Name() const override { return "CIS"; }
    // Deletes the socket when the last receive step ends after a release.
    bool Quiesce(int delta) override;

    // 0 connected, 1 failed, 3 failed in a way worth trying another address.
    int OI();
    int ConnectTo(const ServerAddress& address);
    // 0 online, 1 failed.
    int LogOn(const SIrcAccount& account);
    int ConnectAndLogOn(const ServerAddress& address, const SIrcAccount& account);
    int Register();
    // Connects again and logs on with the same account and nonce.
    virtual int RI();

    bool Send(const std::string& text);
    bool SendComposed(const CIrcPrivMsg& record);
    bool SendPriv(const std::string& target, const std::string& keyword,
                  const std::string& arguments, bool scramble, int echoMode);
    bool Brag(const std::string& target, const std::string& text);
    bool Quit();
    void Close();
    void CloseWith(int state);

    const char* SessionKey() const;
    const CIrcLogon& Logon() const { return m_logon; }
    const std::string& ErrorText() const { return m_error; }
    int State() const { return m_state; }
    bool IsOnline() const { return m_state == kIrcOnline; }
    int HoldMode() const { return m_holdMode; }
    void SetHoldMode(int mode) { m_holdMode = mode; }
    // The two line queues: 0 held, 1 received.
    const TSplitterQ<CIrcMessage>& Queue(int i) const { return m_queues[i]; }
    const ServerAddress& Address() const { return m_address; }
    // The connected server's address and port; empty when not connected.
    bool PeerAddress(std::string& host, int& port) const;
    const std::string& MessageOfTheDay() const { return m_motd; }

    // Called when the socket object is destroyed (tests).
    void SetOnDestroyed(std::function<void()> hook) { m_onDestroyed = std::move(hook); }

protected:
    virtual void OIL_(const CIrcMessage& line) {}

private:
    void OnReadyRead();
    void OnDisconnected();
    void ScheduleDelivery();
    void ProcessReceived();
    // The socket's own handlers; true when the line was taken.
    bool HandleLine(CIrcMessage& line);
    void OnPing(const CIrcMessage& line);
    bool OnNumeric(const CIrcMessage& line);
    void OnMotdEnd();
    void ReportSendError(const std::string& line, unsigned code);

    int m_holdMode;
    int m_state = kIrcClosed;
    std::string m_error;
    ServerAddress m_address;
    CIrcLogon m_logon;
    SIrcAccount m_account;
    std::string m_motd;
    bool m_motdComplete = false;
    TSplitterQ<CIrcMessage> m_queues[2]; // 0 held, 1 received
    QTcpSocket* m_tcp = nullptr;         // deleted later, never inside its own signal
    bool m_deliveryScheduled = false;
    int m_inTcpSignal = 0;
    std::shared_ptr<bool> m_alive;
    std::function<void()> m_onDestroyed;
};

// What a source delivers its lines to.
class IIrcSink {
public:
    virtual ~IIrcSink() = default;
    virtual void OnIrcLine(const CIrcMessage& line) = 0;
    virtual void OnRegisteredAgain() = 0;
};

class CIrcSource : public CIrcSocket {
public:
    CIrcSource(int holdMode, IIrcSink* sink) : CIrcSocket(holdMode), m_sink(sink) {}
    int RI() override;
    // Detaches the sink and releases the source.
    void Release() override;

protected:
    void OIL_(const CIrcMessage& line) override;

private:
    IIrcSink* m_sink;
};

} // namespace XQ
