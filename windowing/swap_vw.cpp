#include "windowing/swap_vw.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "foundation/logstream.h"

CViewMessageEvent::CViewMessageEvent(int message, long long wParam, long long lParam)
    : QEvent(TypeOf(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CViewMessageEvent::TypeOf(int message) {
    return static_cast<QEvent::Type>(QEvent::User + message);
}

int CViewMessageEvent::MessageOf(const QEvent* event) {
    if (!event) return -1;
    const int n = static_cast<int>(event->type()) - QEvent::User;
    return n > 0 && event->type() <= QEvent::MaxUser ? n : -1;
}

long long CViewMessageEvent::WParamOf(const QEvent* event) {
    auto* m = dynamic_cast<const CViewMessageEvent*>(event);
    return m ? m->WParam() : 0;
}

void PostViewMessage(QObject* target, int message, long long wParam, long long lParam) {
    if (target) QCoreApplication::postEvent(target, new CViewMessageEvent(message, wParam, lParam));
}

ISwapVw::~ISwapVw() = default;

bool ISwapVw::Init(int, BSwapVwManager* manager) {
    m_manager = manager;
    m_initialised = true;
    return true;
}

CFenwardenDoc* IFWSwapVw::Document() {
    return Manager() ? Manager()->Document() : nullptr;
}

BSwapVwManager::BSwapVwManager() = default;
BSwapVwManager::~BSwapVwManager() = default;

ISwapVw* BSwapVwManager::CurrentView() {
    return ViewAt(m_current);
}

ISwapVw* BSwapVwManager::ViewAt(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return m_slots[static_cast<std::size_t>(index)];
}

QObject* BSwapVwManager::MessageTarget() {
    return WindowFor(0);
}

bool BSwapVwManager::EnsureView(int index, bool initialise) {
    if (index < 0 || index >= SlotCount()) return false;
    ISwapVw*& slot = m_slots[static_cast<std::size_t>(index)];
    if (!slot) slot = CreateView(index);
    if (!slot) return false;
    if (initialise && !slot->IsInitialised() && !slot->Init(index, this)) {
        FreeView(index);
        return false;
    }
    return true;
}

void BSwapVwManager::PlaceTopWindow(QWidget* top, QPoint clientAt) {
    // The views are a fixed picture of the design size: a window manager
    // offers neither resizing nor maximising for a window of fixed size.
    const CSize size = ViewSize();
    top->setFixedSize(size.cx, size.cy);
    top->setGeometry(clientAt.x(), clientAt.y(), size.cx, size.cy);
}

bool BSwapVwManager::Swap(int index, int release) {
    if (index == m_current) return true;
    ISwapVw* old = CurrentView();
    if (!old || !old->MayLeave()) return false;
    if (!EnsureView(index, true)) return false;
    ISwapVw* next = ViewAt(index);
    if (!next->MayEnter()) {
        FreeView(index);
        return false;
    }
    QWidget* oldTop = WindowFor(m_current);
    QWidget* newTop = WindowFor(index);
    if (oldTop && oldTop->isMinimized()) oldTop->showNormal();
    if (newTop && newTop != oldTop) {
        // The next window's client area goes where the old one's is, before
        // it shows: both are framed alike, so the title bar stays in place.
        // (A position with the frame would put the client at the frame's
        // corner while the window manager has not framed the window yet.)
        const QPoint at = oldTop ? oldTop->geometry().topLeft() : newTop->geometry().topLeft();
        PlaceTopWindow(newTop, at);
    }
    if (QWidget* w = old->Window()) w->hide();
    QWidget* shown = next->Window();
    if (shown) {
        shown->show();
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != shown && !shown->isAncestorOf(focus))) shown->setFocus();
    }
    const int from = m_current;
    ShowFor(index);
    if (newTop && newTop != oldTop) newTop->raise();
    m_current = index;
    if (release == 1) ReleaseView(from);
    return true;
}

void BSwapVwManager::ReleaseView(int index) {
    if (index < 0 || index >= SlotCount()) {
        Log(3) << "CSVM: Can't release invalid view " << index << std::endl;
        return;
    }
    ISwapVw* view = ViewAt(index);
    if (!view) return;
    view->ReleaseResources();
    if (index == 0) return;
    PostViewMessage(MessageTarget(), WM_KZ_RELEASE_VIEW, index);
    Log(7) << "CSVM: Posting WM_KZ_RELEASE_VIEW for view " << index << std::endl;
}

ISwapVw* BSwapVwManager::FreeView(int index) {
    ISwapVw* view = ViewAt(index);
    if (!view) return nullptr;
    m_slots[static_cast<std::size_t>(index)] = nullptr;
    view->Destroy();
    return view;
}

bool BSwapVwManager::DestroyReleasedView(const QEvent* event) {
    if (CViewMessageEvent::MessageOf(event) != WM_KZ_RELEASE_VIEW) return false;
    const long long index = CViewMessageEvent::WParamOf(event);
    if (index < 0 || index >= SlotCount()) {
        Log(2) << "****GLITCH: Can't destroy invalid view " << index << std::endl;
        return true;
    }
    const int i = static_cast<int>(index);
    if (i == 0) return true; // the splash view stays
    if (i == m_current) {
        // Swapped back to before the message arrived: the view is in use.
        Log(6) << "CSVM: view " << i << " is current again; not destroyed" << std::endl;
        return true;
    }
    Log(6) << "Destroying view " << i << std::endl;
    FreeView(i);
    return true;
}

namespace {

bool IsMultiLineEdit(QWidget* w) {
    return qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

} // namespace

bool BSwapVwManager::FilterMessage(QObject* receiver, QEvent* event) {
    if (!event) return false;
    if (event->type() == QEvent::KeyRelease) m_passedKey = nullptr;
    if (event->type() != QEvent::KeyPress) return DestroyReleasedView(event);
    if (event != m_passedKey) m_passedKey = nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape) return false;
    ISwapVw* view = CurrentView();
    if (!view) return false;
    QWidget* target = qobject_cast<QWidget*>(receiver);
    if (!target && qobject_cast<QWindow*>(receiver)) target = QApplication::focusWidget();
    if (!target) return false;
    // Keys typed into another window (a message box over the view, say)
    // stay that window's.
    QWidget* top = WindowFor(m_current);
    if (top && target->window() != top) return false;
    if (enter) {
        // Ctrl+Enter belongs to a multi-line edit; while Qt hands the same
        // event on to the edit's parents it stays left alone.
        if (event == m_passedKey) return false;
        if (IsMultiLineEdit(target) && (key->modifiers() & Qt::ControlModifier)) {
            m_passedKey = event;
            return false;
        }
        view->OnEnterKey();
    } else {
        view->OnEscapeKey();
    }
    return true;
}
