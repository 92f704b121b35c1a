/*
 * Paints an existing push button from stored images by filtering its events. SubclassDlgItem
 * attaches the filter, LoadBitmaps fills the picture slots through one loader shared by the whole
 * program, and AutoLoad chains the two. On a paint event the filter reads the button's live state,
 * picks a slot and draws it. The loader has to be installed before pictures are loaded, since they
 * are fetched then and not at paint time.
 */
#include "foundation/ui/bitmap_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"

namespace KZUI {

namespace {
NamedBitmapLoader g_loader = nullptr;
}

NamedBitmapLoader SetNamedBitmapLoader(NamedBitmapLoader loader) {
    NamedBitmapLoader previous = g_loader;
    g_loader = loader;
    return previous;
}

QImage LoadNamedBitmap(const std::string& name) {
    if (!g_loader || name.empty()) return {};
    return g_loader(name);
}

} // namespace KZUI

CBitmapButton::CBitmapButton() = default;

CBitmapButton::~CBitmapButton() {
    // The QPointer is null when the button was destroyed first, so only a living button is
    // touched.
    if (m_button) m_button->removeEventFilter(this);
}

// m_button is set before the filter goes in because eventFilter compares against it; OnAttached
// comes last, so an override can already use the button.
bool CBitmapButton::SubclassDlgItem(int id, QWidget* parent) {
    if (m_button) return false;
    auto* button = qobject_cast<QAbstractButton*>(KZUI::GetDlgItem(parent, id));
    if (!button) return false;
    m_button = button;
    button->installEventFilter(this);
    button->update();
    OnAttached();
    return true;
}

// A caption "Play" asks for "PlayU", "PlayD", "PlayF" and "PlayX". False after the first step
// leaves the button attached, so a second call on this object fails too.
bool CBitmapButton::AutoLoad(int id, QWidget* parent) {
    if (!SubclassDlgItem(id, parent)) return false;
    const std::string name = GetWindowText();
    if (name.empty()) return false;
    LoadBitmaps(name + "U", name + "D", name + "F", name + "X");
    // Tests the up picture instead of LoadBitmaps' answer, which is also false when just an
    // optional picture is missing.
    if (m_pictures[kUp].isNull()) return false;
    SizeToContent();
    return true;
}

bool CBitmapButton::LoadBitmaps(const std::string& up, const std::string& down,
                                const std::string& focus, const std::string& disabled) {
    // Old pictures go first, so a failed up picture leaves no mix of two sets.
    for (QImage& p : m_pictures) p = QImage();
    m_pictures[kUp] = KZUI::LoadNamedBitmap(up);
    if (m_pictures[kUp].isNull()) return false;
    bool all = true;
    const std::string* names[] = {nullptr, &down, &focus, &disabled};
    // Starts at 1: slot 0 is already loaded and its name pointer is null.
    for (int i = 1; i < 4; ++i) {
        if (names[i]->empty()) continue;
        m_pictures[i] = KZUI::LoadNamedBitmap(*names[i]);
        if (m_pictures[i].isNull()) all = false;
    }
    if (m_button) m_button->update();
    return all;
}

void CBitmapButton::SizeToContent() {
    if (!m_button || m_pictures[kUp].isNull()) return;
    m_button->resize(m_pictures[kUp].size());
}

QAbstractButton* CBitmapButton::GetWindow() const {
    return m_button.data();
}

std::string CBitmapButton::GetWindowText() const {
    return m_button ? KZUI::WindowTextOf(m_button) : std::string();
}

QImage CBitmapButton::CurrentPicture() const {
    if (!m_button) return {};
    return PictureForState(CurrentState());
}

unsigned CBitmapButton::CurrentState() const {
    if (!m_button) return 0;
    unsigned state = 0;
    if (m_button->isDown()) state |= ODS_SELECTED;
    if (m_button->hasFocus()) state |= ODS_FOCUS;
    if (!m_button->isEnabled()) state |= ODS_DISABLED;
    return state;
}

// A pressed, focused button without a down picture falls through to the focus picture.
QImage CBitmapButton::PictureForState(unsigned state) const {
    if ((state & ODS_SELECTED) && !m_pictures[kDown].isNull()) return m_pictures[kDown];
    if ((state & ODS_FOCUS) && !m_pictures[kFocus].isNull()) return m_pictures[kFocus];
    if ((state & ODS_DISABLED) && !m_pictures[kDisabled].isNull()) return m_pictures[kDisabled];
    return m_pictures[kUp];
}

void CBitmapButton::DrawItem(unsigned state, QPainter& painter) {
    // The picture is drawn at its own size from the corner, as the button
    // is sized to it.
    painter.drawImage(0, 0, PictureForState(state));
}

bool CBitmapButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && event->type() == QEvent::Paint && !m_pictures[kUp].isNull()) {
        QPainter painter(m_button);
        DrawItem(CurrentState(), painter);
        // True keeps the event from the button, whose own painting would otherwise cover the
        // picture.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
