/*
 * Animates a picture window with a single-shot timer whose ticks call the step held in m_step,
 * first Grow and later Shrink. OnInitDialog creates the image, and FitToPicture or ShowFull must
 * set the full size before ZoomFrom, which derives the first size and the shrink step from it.
 * ZoomOut, called directly or by the close timer, switches to Shrink, and the last Shrink ends in
 * OnOK, which deletes the dialog.
 */
#include "windowing/zoom_dialog.h"

#include <QPointer>

#include <QGuiApplication>
#include <QScreen>

#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "platform/time_scale.h"

namespace {
constexpr int kStepMs = 60;
// ZoomRect keeps the zoom inside this area, measured from the owner's origin, whatever size the
// owner really has.
constexpr CSize kDesignSize{800, 600};
// A zoom whose picture could not be had still opens, at the size of a big
// card, so that it can be seen, clicked and closed.
constexpr CSize kNoPictureSize{232, 500};

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Moves the rectangle, keeping its size, to lie inside the area.
CRect KeepInside(CRect r, const CRect& area) {
    // Left and top are tested last and so win when the rectangle is larger than the area. In an
    // area from 0 to 800, 700..932 moves by -132 to 568..800, while 0..900 stays at 0 and
    // overhangs on the right.
    int dx = 0, dy = 0;
    if (r.right > area.right) dx = area.right - r.right;
    if (r.left + dx < area.left) dx = area.left - r.left;
    if (r.bottom > area.bottom) dy = area.bottom - r.bottom;
    if (r.top + dy < area.top) dy = area.top - r.top;
    return CRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}
} // namespace

CZoomDialog::CZoomDialog(int templateId, QWidget* parent) : CPaintDialog(templateId, parent) {
    if (parent && parent->window()->isMinimized()) parent->window()->showNormal();
    m_stepTimer.setSingleShot(true);
    m_closeTimer.setSingleShot(true);
    // "Closes after n ms" holds to the millisecond: a coarse timer may fire
    // up to 5% early.
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_stepTimer, &QTimer::timeout, this, [this] { OnStepTimer(); });
    QObject::connect(&m_closeTimer, &QTimer::timeout, this, [this] { ZoomOut(); });
}

CZoomDialog::~CZoomDialog() = default;

bool CZoomDialog::SizeLess(CSize a, CSize b) {
    // Width counts only between equal heights: 900 x 100 is less than 10 x 200.
    return a.cy != b.cy ? a.cy < b.cy : a.cx < b.cx;
}

void CZoomDialog::Paint(CDC* dc) {
    if (m_image && !m_image->IsEmpty() && dc)
        dc->StretchDIBits(CPoint(0, 0), m_current, CPoint(0, 0), m_image->GetSize(), *m_image,
                          0x00CC0020);
}

bool CZoomDialog::IsModal() const {
    return m_modal;
}

int CZoomDialog::exec() {
    // A zoom deletes itself once it has shrunk away, which can happen
    // inside its own run.
    QPointer<CZoomDialog> alive(this);
    // While set, OnOK ends this run through accept, and ZoomRect also keeps the window on the
    // owner's screen.
    m_modal = true;
    const int result = CPaintDialog::exec();
    if (alive) m_modal = false;
    return result;
}

bool CZoomDialog::OnInitDialog() {
    hide();
    m_image = std::make_unique<CDIB>();
    return true;
}

void CZoomDialog::ZoomFrom(CPoint screenPoint) {
    m_zoomPoint = screenPoint;
    // A full size of 232 x 500 gives a step of 29 x 62, as the division drops the remainder.
    // Growth starts at this size and Shrink takes it off at each tick.
    m_stepSize = CSize(m_full.cx / 8, m_full.cy / 8);
    m_current = m_stepSize;
    Place(CRect());
    m_step = &CZoomDialog::Grow;
    m_stepTimer.start(qvplatform::ScaledMs(kStepMs));
}

CSize CZoomDialog::PictureSize() const {
    if (m_image && !m_image->IsEmpty()) return m_image->GetSize();
    // A full size set earlier outranks the window's present size, so repeated calls without a
    // picture keep the same answer.
    if (m_full.cx > 0 && m_full.cy > 0) return m_full;
    // Qt sets WA_Resized once a widget has been given an explicit size, so a mere default size is
    // not taken for the zoom's.
    if (width() > 0 && height() > 0 && testAttribute(Qt::WA_Resized))
        return CSize(width(), height());
    return kNoPictureSize;
}

void CZoomDialog::FitToPicture() {
    m_full = PictureSize();
}

void CZoomDialog::ShowFull() {
    m_full = PictureSize();
    m_current = m_full;
    resize(m_full.cx, m_full.cy);
    QWidget* owner = parentWidget();
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        // With the owner's centre at (400, 300), a 232 x 500 zoom goes to (284, 50). Without an
        // owner the window is only resized.
        move(centre.x() - m_full.cx / 2, centre.y() - m_full.cy / 2);
    }
}

void CZoomDialog::CloseAfter(int ms) {
    // Starting a running timer restarts it, so a later call replaces the earlier delay.
    m_closeTimer.start(qvplatform::ScaledMs(ms));
}

bool CZoomDialog::BeginClosing() {
    const bool was = m_closing;
    m_closing = true;
    return was;
}

void CZoomDialog::ZoomOut() {
    m_stepTimer.stop();
    m_closeTimer.stop();
    m_step = &CZoomDialog::Shrink;
    // Grow doubles the size ahead of the next tick, so it can be past the full size here: after
    // placing 232 x 496 it holds 464 x 992, which is cut back to 232 x 500.
    if (SizeLess(m_full, m_current)) m_current = m_full;
    // After BeginClosing the hook is skipped, but the shrinking still runs.
    if (!m_closing) OnZoomOutStart();
    m_stepTimer.start(qvplatform::ScaledMs(kStepMs));
}

void CZoomDialog::OnOK() {
    m_stepTimer.stop();
    m_closeTimer.stop();
    if (m_modal) accept();
    hide();
    // Deletion has to wait for the event loop, since Shrink and OnStepTimer are still running on
    // this object when the last step calls OnOK. The dialog must therefore be allocated with new.
    deleteLater();
}

void CZoomDialog::done(int result) {
    CPaintDialog::done(result);
}

void CZoomDialog::OnStepTimer() {
    m_stepTimer.stop();
    if ((this->*m_step)()) m_stepTimer.start(qvplatform::ScaledMs(kStepMs));
}

CRect CZoomDialog::ZoomRect(CSize size) const {
    CRect r(CPoint(m_zoomPoint.x - size.cx / 2, m_zoomPoint.y - size.cy / 2), size);
    if (QWidget* owner = parentWidget()) {
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        r = KeepInside(r, CRect(CPoint(origin.x(), origin.y()), kDesignSize));
        if (m_modal) {
            if (QScreen* screen = owner->screen()) {
                // The screen is applied after the owner's area, so it wins if the two disagree.
                // Right and bottom are computed from the width and height because QRect's own
                // right() and bottom() lie one pixel short.
                const QRect g = screen->geometry();
                r = KeepInside(
                    r, CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()));
            }
        }
    }
    return r;
}

void CZoomDialog::Place(const CRect& screenRect) {
    setGeometry(ToQRect(screenRect));
}

void CZoomDialog::ShowOnce() {
    if (!m_hidden) return;
    m_hidden = false;
    show();
    setFocus();
}

bool CZoomDialog::Grow() {
    bool more;
    // For 232 x 500 the ticks place 29 x 62, 58 x 124, 116 x 248 and 232 x 496; the fifth takes
    // the exact full size.
    if (SizeLess(m_current, m_full)) {
        Place(ZoomRect(m_current));
        update();
        m_current = CSize(m_current.cx * 2, m_current.cy * 2);
        more = true;
    } else {
        m_current = m_full;
        Place(ZoomRect(m_current));
        OnZoomedIn();
        QWidget* owner = parentWidget();
        // ZoomOut has already started the timer with Shrink as the step, so returning false does
        // not stop the animation.
        if (owner && owner->window()->isMinimized()) ZoomOut();
        more = false;
    }
    // Follows Place, so the window first appears at its zoom position.
    ShowOnce();
    return more;
}

bool CZoomDialog::Shrink() {
    // A window without a picture has no steps to shrink by: it ends at once.
    if (SizeLess(m_current, CSize(0, 0)) || m_stepSize.cx <= 0 || m_stepSize.cy <= 0) {
        OnOK();
        return false;
    }
    // Taken before the size changes, as the owner must repaint the area the larger window covered.
    const CRect old = ZoomRect(m_current);
    bool inside = false;
    QWidget* owner = parentWidget();
    if (owner) {
        const QPoint o = owner->mapToGlobal(QPoint(0, 0));
        const QRect area(o, owner->size());
        inside = area.contains(ToQRect(old));
    }
    m_current = CSize(m_current.cx - m_stepSize.cx, m_current.cy - m_stepSize.cy);
    update();
    // The size may drop below zero, which is the sign for the next tick to finish; only the placed
    // rectangle is held at zero. From 232 x 500, eight steps leave 0 x 4, the ninth gives -29 x
    // -58 and the tenth tick calls OnOK.
    const CSize shown(std::max(0, m_current.cx), std::max(0, m_current.cy));
    Place(ZoomRect(shown));
    if (inside && owner) {
        const QPoint topLeft = owner->mapFromGlobal(QPoint(old.left, old.top));
        owner->update(QRect(topLeft, QSize(old.Width(), old.Height())));
    }
    return true;
}
