#include "editor/widgets/idle_update.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "foundation/ui/command_target.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "platform/time_scale.h"

namespace {

// The frames around the window from the innermost out, then the window.
std::vector<KZUI::ICommandTarget*> TargetsAround(QWidget* window) {
    std::vector<KZUI::ICommandTarget*> targets;
    for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* t = dynamic_cast<KZUI::ICommandTarget*>(w)) targets.push_back(t);
    if (auto* t = dynamic_cast<KZUI::ICommandTarget*>(window)) targets.push_back(t);
    return targets;
}

// Fills the state; false when no target updated it. `hasHandler` tells
// whether any target handles the command at all.
bool AskTargets(const std::vector<KZUI::ICommandTarget*>& targets, KZUI::SCmdUI& state,
                bool& hasHandler) {
    hasHandler = false;
    for (KZUI::ICommandTarget* t : targets) {
        hasHandler = hasHandler || t->HasCommandHandler(state.id);
        if (t->UpdateCommandUI(state)) return true;
    }
    return false;
}

// Runs `pass` from the event loop when the queue has run empty: the
// dispatcher's about-to-block signal where it has one, and a short
// repeating timer, whose events come after the queued ones, where it does
// not (the offscreen and glib dispatchers). A pass changes nothing when
// the states stand, so running it often costs little.
void OnIdle(QObject* context, std::function<void()> pass) {
    auto* timer = new QTimer(context);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, context, pass);
    timer->start();
    if (auto* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, context, std::move(pass));
}

} // namespace

void RunAtIdle(QObject* context, std::function<void()> pass) {
    OnIdle(context, std::move(pass));
}

void UpdateControlStates(QWidget* root, QWidget* owner, bool disableWithoutHandler) {
    if (!root) return;
    const auto targets = TargetsAround(owner);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        const int id = KZUI::ControlId(b);
        if (id <= 0) continue;
        KZUI::SCmdUI state;
        state.id = id;
        state.enabled = b->isEnabled();
        state.checked = b->isChecked();
        bool hasHandler = false;
        if (AskTargets(targets, state, hasHandler)) {
            if (b->isEnabled() != state.enabled) b->setEnabled(state.enabled);
            if (b->isCheckable() && b->isChecked() != state.checked) b->setChecked(state.checked);
            if (state.textSet) b->setText(KZUI::ToQString(state.text));
        } else if (!hasHandler && disableWithoutHandler && b->isEnabled()) {
            b->setEnabled(false);
        }
    }
}

CIdleDlg::CIdleDlg(QWidget* parent) : QDialog(parent) {
    OnIdle(this, [this] {
        if (isVisible()) UpdateControls();
    });
}

void CIdleDlg::UpdateControls() {
    UpdateControlStates(this, parentWidget() ? parentWidget() : this, true);
}

CIdleSheet::CIdleSheet(const std::string& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage) {
    setWindowTitle(KZUI::ToQString(caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    OnIdle(this, [this] {
        if (isVisible()) UpdateControls();
    });
}

int CIdleSheet::AddPage(QWidget* page, const std::string& title) {
    return m_tabs->addTab(page, KZUI::ToQString(title));
}

void CIdleSheet::UpdateControls() {
    UpdateControlStates(this, parentWidget() ? parentWidget() : this, true);
}

void CIdleSheet::showEvent(QShowEvent* event) {
    if (m_firstPage >= 0 && m_firstPage < m_tabs->count()) m_tabs->setCurrentIndex(m_firstPage);
    QDialog::showEvent(event);
}

CIdleToolBar::CIdleToolBar(QWidget* parent) : KZUI::CToolBar(parent) {
    OnIdle(this, [this] {
        if (isVisible() && parentWidget()) UpdateButtons(true);
    });
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { OnWait(); });
    connect(&m_check, &QTimer::timeout, this, [this] { OnCheck(); });
}

void CIdleToolBar::actionEvent(QActionEvent* event) {
    KZUI::CToolBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded) {
        QAction* a = event->action();
        // Once per action and bar, also when it is added again (a lambda
        // cannot be a unique connection).
        const QVariant mark = QVariant::fromValue(reinterpret_cast<quintptr>(this));
        if (a->property("qvFlyByBar") != mark) {
            a->setProperty("qvFlyByBar", mark);
            connect(a, &QAction::hovered, this, [this, a] { OnHover(a); });
        }
    }
}

void CIdleToolBar::OnHover(QAction* action) {
    int id = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (ActionOf(i) == action) id = GetButton(i).idCommand;
    if (id == 0) return;
    if (m_flyById != 0) {
        // Already showing: the text follows the cursor at once.
        if (id != m_flyById) {
            m_flyById = id;
            SendMessageString(window(), WM_SETMESSAGESTRING, id);
        }
        return;
    }
    m_pendingId = id;
    m_wait.start(qvplatform::ScaledMs(kFlyByWaitMs));
}

void CIdleToolBar::OnWait() {
    if (ButtonUnderCursor() != m_pendingId || m_pendingId == 0) return;
    m_flyById = m_pendingId;
    SendMessageString(window(), WM_SETMESSAGESTRING, m_flyById);
    m_check.start(qvplatform::ScaledMs(kFlyByCheckMs));
}

void CIdleToolBar::OnCheck() {
    if (ButtonUnderCursor() != 0) return;
    m_check.stop();
    m_flyById = 0;
    m_pendingId = 0;
    SendMessageString(window(), WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

int CIdleToolBar::ButtonUnderCursor() const {
    // Another window of the same top-level window holding the mouse.
    if (QWidget* grabber = QWidget::mouseGrabber();
        grabber && grabber->window() == window() && !KZUI::IsWithin(this, grabber))
        return 0;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!under || !KZUI::IsWithin(this, under)) return 0;
    auto* button = qobject_cast<QToolButton*>(under);
    if (!button) return 0;
    for (int i = 0; i < GetCount(); ++i)
        if (widgetForAction(ActionOf(i)) == button) return GetButton(i).idCommand;
    return 0;
}

QEvent::Type CMessageStringEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::string StatusTextOf(int id) {
    const std::string* text = KZUI::FindStringResource(id);
    if (!text) return {};
    return text->substr(0, text->find('\n'));
}

void SendMessageString(QWidget* top, int message, int id) {
    if (!top) return;
    // A window that shows the text itself accepts the event; any other
    // (every event of a custom type counts as delivered) gets the text on
    // its status line.
    CMessageStringEvent e(message, id);
    e.ignore();
    QCoreApplication::sendEvent(top, &e);
    if (e.isAccepted()) return;
    auto* line = top->findChild<QStatusBar*>();
    if (!line) return;
    const std::string text = StatusTextOf(id);
    if (text.empty())
        line->clearMessage();
    else
        line->showMessage(KZUI::ToQString(text));
}

void CIdleToolBar::UpdateButtons(bool disableWithoutHandler) {
    const auto targets = TargetsAround(parentWidget());
    for (int i = 0; i < GetCount(); ++i) {
        const int id = GetButton(i).idCommand;
        QAction* a = ActionOf(i);
        if (id == 0 || !a) continue;
        KZUI::SCmdUI state;
        state.id = id;
        state.enabled = a->isEnabled();
        state.checked = a->isChecked();
        bool hasHandler = false;
        if (AskTargets(targets, state, hasHandler)) {
            if (a->isEnabled() != state.enabled) a->setEnabled(state.enabled);
            if (a->isCheckable() && a->isChecked() != state.checked) a->setChecked(state.checked);
        } else if (!hasHandler && disableWithoutHandler && a->isEnabled()) {
            a->setEnabled(false);
        }
    }
}
