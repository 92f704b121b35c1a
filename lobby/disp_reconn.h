#pragma once
// The peer-reconnection listener: the game window installs it while a game
// runs; otherwise a null listener answers. And the reconnection notices,
// game messages 990 to 995, as the dispatcher sends or delivers them.
#include <string>

#include "foundation/string_list.h"

namespace XQ {

class IDispReconn {
public:
    virtual ~IDispReconn() = default;
    // While true, sequenced game messages are buffered and not sent.
    virtual bool IsWaiting() = 0;
    virtual void SetWaiting(bool waiting) = 0;
    virtual void PeerLost(const std::string& login, int seconds) = 0;
    virtual void WaitExpired() = 0;
    virtual void PeerBack() = 0;
    virtual void GameOver() = 0;
};

// Does nothing; never waiting.
class SNull_Reconn_ : public IDispReconn {
public:
    bool IsWaiting() override { return false; }
    void SetWaiting(bool) override {}
    void PeerLost(const std::string&, int) override {}
    void WaitExpired() override {}
    void PeerBack() override {}
    void GameOver() override {}
};

IDispReconn& GetDispReconn();
// Null restores the null listener.
void SetDispReconn(IDispReconn* listener);

// Delivered locally as from "#Quorvel".
void Notify990(const std::string& name, int seconds);
void Notify991();
void Notify995();
// Sent to the game channel.
void Send992(); // also sets the listener waiting
void Send993();
void Send994();
// Reads a type-990 message back: the name and the seconds.
bool Read990(const QVStringList& message, std::string& name, int& seconds);

} // namespace XQ
