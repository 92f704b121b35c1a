/*
 * Builds the client's main window together with its reconnect dialog and log viewer, and registers
 * both of them globally for as long as the frame lives. A lost-connection event sent to the frame
 * ends in a modal run of the dialog. A close request passes two gates in turn: running modal loops
 * postpone it, then the document may refuse it. DeferClose feeds postponed requests back into
 * closeEvent by timer.
 */
#include "shell/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>

#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/startup.h"
#include "graphics/screen_check.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "shell/irc_reconn_dlg.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"

CFWMainFrame::CFWMainFrame(CFenwardenDoc* document)
    : m_document(document), m_reconnectDlg(std::make_unique<KZ::CIrcReconnDlg>(this)) {
    // Every reconnection step of the chat client reports to the dialog.
    SetSocketWatcher(m_reconnectDlg.get());
    setWindowTitle(QString::fromLatin1(LoadStringResource(2).c_str()));
    // The log viewer lives as long as the frame, hidden until asked for.
    m_logViewer = std::make_unique<CSheetLogViewer>(this, &MakeLogReader);
    m_logViewer->hide();
    SetLogViewerSheet(m_logViewer.get());
}

CFWMainFrame::~CFWMainFrame() {
    // The global is cleared before the dialog dies, and only if it still names this frame's own,
    // so a watcher installed later by other code stays in place.
    if (GetSocketWatcher() == m_reconnectDlg.get()) SetSocketWatcher(nullptr);
    m_reconnectDlg.reset();
    if (GetLogViewerSheet() == m_logViewer.get()) SetLogViewerSheet(nullptr);
    m_logViewer.reset();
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
    if (m_logViewer->isVisible()) {
        m_logViewer->hide();
    } else {
        m_logViewer->show();
        m_logViewer->raise();
    }
}

bool CFWMainFrame::event(QEvent* event) {
    // The message number travels as an offset from QEvent::User, so the sender must add the same
    // base.
    if (static_cast<int>(event->type()) == QEvent::User + XQ::kWmIrcConnectionLost) {
        OnIrcReconnect();
        return true;
    }
    return CWnd::event(event);
}

void CFWMainFrame::closeEvent(QCloseEvent* event) {
    if (ModalDepth() > 0 || QApplication::activeModalWidget()) {
        event->ignore();
        DeferClose();
        return;
    }
    m_closeDeferred = false;
    // A null document has no say, and the close goes ahead.
    if (m_document && !m_document->CanCloseFrame()) {
        event->ignore();
        return;
    }
    event->accept();
    // The program ends with this window, whatever other window (the game
    // window, a top-level window of its own whose game is torn down by
    // now) is still up.
    if (QWidget* game = GetGameWindow(); game && game->isVisible()) game->hide();
    // Queued, so the quit runs only after this close event has been fully handled.
    if (m_endsProgram) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void CFWMainFrame::DeferClose() {
    const auto now = std::chrono::steady_clock::now();
    // Only the first postponed request starts the clock; the retries leave it alone, so the limit
    // counts from the first one.
    if (!m_closeDeferred) {
        m_closeDeferred = true;
        m_closeAskedAt = now;
        Log(4) << "Main frame: closing once the open dialogs have ended" << std::endl;
    }
    if (now - m_closeAskedAt > std::chrono::seconds(20)) {
        Log(1) << "Main frame: the open dialogs did not end; quitting" << std::endl;
        QCoreApplication::exit(0);
        return;
    }
    // Each pass ends at most the active modal widget, so two nested dialogs take two passes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // The retry waits for the event loop so that the callers of the ended dialog can return first;
    // it is dropped if the frame is destroyed meanwhile.
    QTimer::singleShot(50, this, [this] { close(); });
}
