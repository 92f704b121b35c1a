/*
 * Keeps the player informed while a lost opponent may still reconnect. PeerLost stores the name
 * and the wait and must come before the dialog is shown, since OnInitDialog starts the countdown
 * from them. When the countdown reaches its end, OnTimer sends a notice through the dispatcher;
 * WaitExpired changes the text and offers a win or draw as well. The button chosen is only
 * remembered in m_claim, while Reconnected closes the dialog.
 */
#include "gamescreen/screen/disp_reconn_dlg.h"

#include <cstdio>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "gamewindow/fw_messages.h"
#include "interfaces/agent_facets.h"
#include "kernel/agents/game_messages.h"

namespace KUI {

namespace {
constexpr int kSizeLarge = 2;
constexpr int kDefaultResult = 7;
constexpr int kChatLineNotice = 3;
constexpr int kGmsgWaitOver = 991;
} // namespace

std::string FormatMinutesSeconds(int seconds) {
    // A negative time shows as 00:00. Minutes are not carried into hours: 125 gives 02:05 and 6000
    // gives 100:00.
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

CDispReconnDlg::CDispReconnDlg(IChatAgent* chat, QWidget* gameWindow)
    : CJustMessageDlg("", {"", "", "Concede", ""}, kSizeLarge, gameWindow, kDefaultResult),
      m_chat(chat), m_gameWindow(gameWindow) {}

CDispReconnDlg::~CDispReconnDlg() {
    // Unregisters only itself, so a dialog registered since then stays in place.
    if (&XQ::GetDispReconn() == this) XQ::SetDispReconn(nullptr);
    DestroyTimerText();
}

void CDispReconnDlg::SetText(const std::string& text) {
    PagesRef() = {text};
    // Before the dialog is shown the page is only stored, which lets PeerLost prepare the text in
    // advance.
    if (isVisible()) Refresh();
}

void CDispReconnDlg::PeerLost(const std::string& login, int seconds) {
    SetWaiting(true);
    m_login = login;
    m_seconds = seconds;
    // A new loss starts a new wait, so its end may be announced again.
    m_expiryDelivered = false;
    SetText(login + " has lost connection!\r\nYou must wait for " + FormatMinutesSeconds(seconds) +
            ".\r\nThen you may claim a win or draw.\r\nOr, you may concede now.");
    if (m_gameWindow) PostFWMessage(m_gameWindow, WM_FW_OPPONENT_LOST);
}

bool CDispReconnDlg::OnInitDialog() {
    CJustMessageDlg::OnInitDialog();
    // The countdown, each time the dialog is shown.
    CreateTimerText(CRect(120, 160, 420, 190), this);
    if (CTimerText* text = TimerText()) {
        // The dialog can be shown more than once, so a countdown left running is stopped before
        // the new one starts.
        if (text->IsRunning()) text->Stop(0);
        text->SetTimerProc(&KZUI::TimerProcedure);
        text->StartWith(TimerId(), "Waiting for " + m_login + ": ", "",
                        static_cast<unsigned>(m_seconds > 0 ? m_seconds : 0), -1);
    }
    return true;
}

unsigned CDispReconnDlg::OnTimer(QWidget* window) {
    unsigned next = CHasTimerText::OnTimer(window);
    // A zero from the base handler is taken as the end of the countdown. The flag is set before
    // the delivery, so a timer call arriving during it can't send the notice twice.
    if (next == 0 && !m_expiryDelivered) {
        // The wait is over: the notice goes through the agent, once.
        m_expiryDelivered = true;
        XQ::GetDispatcher().DeliverAs(XQ::GameServerNick(), QVStringList(kGmsgWaitOver));
    }
    return next;
}

void CDispReconnDlg::StopCountdown() {
    if (CTimerText* text = TimerText())
        if (text->IsRunning()) text->Stop(0);
}

void CDispReconnDlg::WaitExpired() {
    StopCountdown();
    // The captions match the claims in MayEndWith by position: 0 is victory, 1 draw, 2 defeat.
    // Concede keeps position 2 from the start, so it means the same before and after the wait.
    SetCaptions({"I Win!", "We Draw", "Concede", ""});
    SetText(m_login +
            " did not reconnect in time.\r\nYou may choose to keep waiting.\r\nOr, you may end "
            "the game now\r\nand claim a win, draw, or loss\r\nby clicking one of the buttons "
            "below.");
    update();
}

void CDispReconnDlg::PeerBack() {
    if (m_gameWindow) PostFWMessage(m_gameWindow, WM_FW_OPPONENT_BACK);
}

void CDispReconnDlg::Reconnected() {
    if (m_chat) m_chat->ShowChatLine("", m_login + " has reconnected.", kChatLineNotice);
    accept();
}

void CDispReconnDlg::GameOver() {
    if (m_chat) m_chat->ShowChatLine("", "Game over, man!", kChatLineNotice);
}

bool CDispReconnDlg::MayEndWith(int index) {
    // The result message goes out once the modal run is over, so that the
    // game's end never runs inside this dialog's own button handling.
    static const int kClaims[] = {kGmsgVictory, kGmsgDraw, kGmsgDefeat, 0};
    // An index outside 0 to 3 leaves the earlier claim as it was, and the fourth button records 0.
    if (index >= 0 && index < 4) m_claim = kClaims[index];
    return true;
}

void CDispReconnDlg::OnDestroy() {
    // Stopped before the base class takes the window down, so the countdown doesn't go on without
    // it.
    StopCountdown();
    CJustMessageDlg::OnDestroy();
}

} // namespace KUI
