#pragma once
// The peer-reconnection listener: the game window installs it while a game
// runs; otherwise a null listener answers. The dispatcher asks it whether
// sequenced game messages must wait, and the game's agents tell it when
// this client is back in its game channel.
#include <string>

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

} // namespace XQ
