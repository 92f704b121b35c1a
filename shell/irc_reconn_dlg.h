#pragma once
// The lost-connection dialog: shown while the reconnection driver retries,
// its text joined from three parts (what happened, the errors met, and a
// "Reconnecting ..." line that counts the attempts).
#include "lobby/irc_reconn.h"
#include "windowing/just_concat_dlg.h"

namespace KZ {

class CIrcReconnDlg : public CJustConcatDlg, public XQ::CCommIrcReconn {
public:
    explicit CIrcReconnDlg(QWidget* owner = nullptr);

    void SetCentreOver(QWidget* window) { m_centreOver = window; }
    // Runs the reconnection at once and ends with 1; the user cannot end
    // it earlier.
    bool OnInitDialog() override;
    int exec() override;

    // The driver's reconnection, with the dialog shown over it.
    int RunReconnect() override;
    void SocketError(XQ::CIrcSocket& source, const std::string& where, unsigned code) override;
    void SendError(XQ::CIrcSocket& source, const std::string& line, unsigned code) override;
    void IrcError(XQ::CIrcSocket& source, const std::string& where,
                  const std::string& line) override;
    void Tick() override;

    const std::string& Text() const { return Paragraph(0); }

private:
    // Parts 1 and 3 as a loss shows them, part 2 empty.
    void SetInitialParts();
    void ShowJoined();

    QWidget* m_centreOver = nullptr;
};

} // namespace KZ
