#pragma once
// The game window's opponent-lost-connection dialog: the process-wide
// reconnection listener while a game runs. It says the opponent is gone,
// counts the wait down, and afterwards offers to claim a win or a draw, or
// to concede; it closes when the opponent is back.
#include <string>

#include "chat/disp_reconn.h"
#include "graphics/timer_text.h"
#include "windowing/just_message_dlg.h"

class IChatAgent;

namespace KUI {

// A time span as "%M:%S": minutes and seconds, two digits each.
std::string FormatMinutesSeconds(int seconds);

class CDispReconnDlg : public CJustMessageDlg, public CHasTimerText, public XQ::IDispReconn {
public:
    CDispReconnDlg(IChatAgent* chat, QWidget* gameWindow);
    ~CDispReconnDlg() override;

    bool IsWaiting() override { return m_waiting; }
    void SetWaiting(bool waiting) override { m_waiting = waiting; }
    void PeerLost(const std::string& login, int seconds) override;
    void WaitExpired() override;
    void PeerBack() override;
    void GameOver() override;
    // The game window's answer to the opponent's return.
    void Reconnected();

    // The claim of the button that ended the dialog (40, 43, 41), or 0; the
    // game window sends it once the modal run is over.
    int PendingClaim() const { return m_claim; }
    int TakePendingClaim() {
        int claim = m_claim;
        m_claim = 0;
        return claim;
    }

    const std::string& Login() const { return m_login; }
    int Seconds() const { return m_seconds; }
    unsigned OnTimer(QWidget* window) override;

protected:
    bool OnInitDialog() override;
    bool MayEndWith(int index) override;
    void OnDestroy() override;

private:
    void SetText(const std::string& text);
    void StopCountdown();

    IChatAgent* m_chat;
    QWidget* m_gameWindow;
    std::string m_login;
    int m_seconds = 0;
    bool m_waiting = false;
    bool m_expiryDelivered = false;
    int m_claim = 0;
};

} // namespace KUI
