#pragma once
// The one agent of the peer-reconnection messages 990..995: it turns them
// into calls on the process-wide reconnection listener (GetDispReconn) and
// answers the peer's return with the resend handshake. It exists for the
// whole run and stays registered with the dispatcher in use: installing a
// dispatcher, or destroying the installed one, moves its registration.
#include <string>

#include "chat/game_dispatch.h"

namespace XQ {

class CReconnAgent : public JDispAgent {
public:
    CReconnAgent();
    ~CReconnAgent() override;

    // The run's agent (null before start-up and after exit).
    static CReconnAgent* Instance();
    // The dispatcher in use changed, or `going` is being destroyed: the
    // rows move to the dispatcher in use.
    static void DispatcherChanged(IDispatcher* going);
    // The dispatcher the rows are entered with.
    IDispatcher* RegisteredWith() const { return m_with; }

    void OnPeerLost(const QVStringList& message, int from);    // 990
    void OnWaitExpired(const QVStringList& message, int from); // 991
    void OnPeerBack(const QVStringList& message, int from);    // 992
    void OnPeerAnswer(const QVStringList& message, int from);  // 993
    void OnLastStep(const QVStringList& message, int from);    // 994
    void OnGameOver(const QVStringList& message, int from);    // 995

    // The body of a 990: the login (plus-space coded), "*", the seconds.
    static bool ReadPeerLost(const QVStringList& message, std::string& login, int& seconds);

private:
    void Rehome(IDispatcher* going);
    IDispatcher* m_with = nullptr;
};

} // namespace XQ
