#include "shell/main_frame.h"

#include <QCloseEvent>

#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/startup.h"
#include "graphics/screen_check.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "shell/irc_reconn_dlg.h"

CFWMainFrame::CFWMainFrame(CFenwardenDoc* document)
    : m_document(document), m_reconnectDlg(std::make_unique<KZ::CIrcReconnDlg>(this)) {
    // Every reconnection step of the chat client reports to the dialog.
    SetSocketWatcher(m_reconnectDlg.get());
    setWindowTitle(QString::fromLatin1(LoadStringResource(2).c_str()));
}

CFWMainFrame::~CFWMainFrame() {
    if (GetSocketWatcher() == m_reconnectDlg.get()) SetSocketWatcher(nullptr);
    m_reconnectDlg.reset();
}

void CFWMainFrame::PreCreateWindow() {
    SMainWindowParams params;
    PrepareMainWindow(params, kMainFrameStyle, 2, true);
    m_popup = params.popup;
    ApplyMainWindowParams(this, params);
}

int CFWMainFrame::OnIrcReconnect() {
    m_reconnectDlg->SetCentreOver(GetCurrentViewTopWindow() ? GetCurrentViewTopWindow() : this);
    DoModalTracedAt(
        m_reconnectDlg.get(), [this] { return m_reconnectDlg->exec(); }, "CFWMF::OIR()", 5);
    return 0;
}

void CFWMainFrame::ToggleLogViewer() {
    LogLine(3, "CFWMF: there is no log viewer to show");
}

bool CFWMainFrame::event(QEvent* event) {
    if (static_cast<int>(event->type()) == QEvent::User + XQ::kWmIrcConnectionLost) {
        OnIrcReconnect();
        return true;
    }
    return CWnd::event(event);
}

void CFWMainFrame::closeEvent(QCloseEvent* event) {
    if (m_document && !m_document->CanCloseFrame()) {
        event->ignore();
        return;
    }
    event->accept();
}
