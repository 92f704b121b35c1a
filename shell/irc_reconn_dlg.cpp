/*
 * Runs the reconnection driver behind a modal text box and redraws the box on each event the
 * driver reports. Each overridden callback changes one part of the text, shows the joined result,
 * and then passes the event on to the driver's own handler. RunReconnect frames the whole run: it
 * shows the box, lets the driver work, adds the outcome, and sets the texts back for the next
 * loss.
 */
#include "shell/irc_reconn_dlg.h"

#include <cctype>

#include "foundation/logstream.h"
#include "foundation/system_helpers.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"

namespace KZ {

namespace {
constexpr int kLost = 1, kErrors = 2, kRetry = 3;

// Ends in a number after its last blank.
bool EndsInNumber(const std::string& text, std::size_t& start) {
    // start is set only when the answer is true. A text that ends in a blank has no number, and
    // neither has "Reconnecting ...", whose last word is dots.
    const std::size_t blank = text.find_last_of(' ');
    if (blank == std::string::npos || blank + 1 >= text.size()) return false;
    for (std::size_t i = blank + 1; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    start = blank + 1;
    return true;
}
} // namespace

CIrcReconnDlg::CIrcReconnDlg(QWidget* owner) : CJustConcatDlg(4, "\r\n", owner, 2, 1, 7) {
    setWindowModality(Qt::ApplicationModal);
    SetInitialParts();
}

void CIrcReconnDlg::SetInitialParts() {
    Paragraph(kLost) = "Lost network connection!";
    Paragraph(kErrors).clear();
    Paragraph(kRetry) = "\r\nReconnecting ...";
    Join(0);
}

void CIrcReconnDlg::ShowJoined() {
    Join(0);
    // repaint draws at once instead of waiting for the event loop; a hidden box only gets its text
    // joined.
    if (isVisible()) {
        Refresh();
        repaint();
    }
}

bool CIrcReconnDlg::OnInitDialog() {
    CJustConcatDlg::OnInitDialog();
    RunReconnect();
    EndWith(1);
    return true;
}

int CIrcReconnDlg::exec() {
    // The run happens inside the initialisation; the dialog has ended by
    // the time it returns.
    Init();
    const int result = this->result();
    ResetInit();
    return result;
}

int CIrcReconnDlg::RunReconnect() {
    if (m_centreOver) {
        // A box 300 wide over a centre at x 500 gets its left edge at 350.
        const QPoint centre = m_centreOver->mapToGlobal(m_centreOver->rect().center());
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    Join(0);
    Refresh();
    show();
    repaint();
    // The class name is needed here: an unqualified call would enter this override again without
    // end.
    const int result = CCommIrcReconn::RunReconnect();
    // Only a run that got back on line says so.
    if (result == 0) Paragraph(kRetry) += "\r\nSucceeded!";
    ShowJoined();
    // A second to read the outcome.
    qvplatform::WaitPumpingMs(qvplatform::ScaledMs(1000));
    hide();
    // A later loss shows the texts again, with the errors met since.
    SetInitialParts();
    return result;
}

void CIrcReconnDlg::SocketError(XQ::CIrcSocket& source, const std::string& where, unsigned code) {
    Paragraph(kErrors) += "\r\nSocket error in " + where + ": " + SocketErrorText(code);
    ShowJoined();
    CCommIrcReconn::SocketError(source, where, code);
}

void CIrcReconnDlg::SendError(XQ::CIrcSocket& source, const std::string& line, unsigned code) {
    Paragraph(kErrors) += "\r\nWhile sending: " + line;
    ShowJoined();
    CCommIrcReconn::SendError(source, line, code);
}

void CIrcReconnDlg::IrcError(XQ::CIrcSocket& source, const std::string& where,
                             const std::string& line) {
    Paragraph(kErrors) += "\r\nIRC error: " + line;
    ShowJoined();
    CCommIrcReconn::IrcError(source, where, line);
}

void CIrcReconnDlg::Tick() {
    std::string& retry = Paragraph(kRetry);
    std::size_t start = 0;
    // The first tick turns "Reconnecting ..." into "Reconnecting ... 1" and the next into "... 2".
    // The number is replaced from its first digit, so 9 becomes 10 correctly.
    if (EndsInNumber(retry, start))
        retry = retry.substr(0, start) + std::to_string(std::stol(retry.substr(start)) + 1);
    else
        retry += " 1";
    ShowJoined();
    CCommIrcReconn::Tick();
}

} // namespace KZ
