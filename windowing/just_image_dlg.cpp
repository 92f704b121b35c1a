/*
 * Shows a picture over a background window and closes it on a timer or a click. The close mode,
 * set by the constructor or Create, decides what closing means: both triggers call Close(3), which
 * offers both ways and lets the mode pick one. OnInitDialog sizes the window and starts the timer,
 * so mode and seconds must be set before it runs.
 */
#include "windowing/just_image_dlg.h"

#include <QMouseEvent>

#include "foundation/folders.h"
#include "graphics/dib.h"
#include "graphics/draw_dc.h"
#include "platform/time_scale.h"

namespace {
constexpr int kTemplate = 602;
}

CJustImageDlg::CJustImageDlg(const std::string& background, const std::string& image,
                             CPoint imageAt, int autoCloseSeconds, bool closeOnClick,
                             QWidget* owner, bool doubleBuffered, CPoint position)
    : CBmpBackgroundDlg(background, kTemplate, owner, doubleBuffered, position, CPoint()),
      m_seconds(autoCloseSeconds), m_closeOnClick(closeOnClick), m_closeMode(2) {
    // The result is not used: when the picture is missing, the dialog still opens with its
    // background alone.
    LoadImage(image, imageAt, "CantFindUIImage");
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Close(3); });
}

CJustImageDlg::CJustImageDlg() {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Close(3); });
}

CJustImageDlg::~CJustImageDlg() {
    ReleaseImage();
}

bool CJustImageDlg::LoadImage(const std::string& image, CPoint imageAt, const char* missingId) {
    m_imageAt = imageAt;
    // The old picture goes first, so a failed load leaves none rather than the previous one. An
    // empty name counts as success.
    m_image.reset();
    if (image.empty()) return true;
    const std::string path = PicturePath(image, missingId);
    if (path.empty()) return false;
    auto dib = std::make_unique<CDIB>();
    if (!dib->LoadFile(path)) return false;
    m_image = std::move(dib);
    return true;
}

bool CJustImageDlg::Create(const std::string& background, const std::string& image, CPoint imageAt,
                           int autoCloseSeconds, bool closeOnClick, QWidget* owner,
                           bool doubleBuffered, CPoint position) {
    m_seconds = autoCloseSeconds;
    m_closeOnClick = closeOnClick;
    m_closeMode = 1;
    LoadImage(image, imageAt, "CantFindUIImage");
    return CreateModeless(background, kTemplate, owner, doubleBuffered, position, CPoint());
}

bool CJustImageDlg::OnInitDialog() {
    CBmpBackgroundDlg::OnInitDialog();
    FitToBackground();
    // Zero seconds means no automatic close. The LL makes the product 64-bit, so a large number of
    // seconds does not overflow int.
    if (m_seconds != 0) m_timer.start(qvplatform::ScaledMs(m_seconds * 1000LL));
    // A modeless window has to show itself; a modal one is left to its exec.
    if (m_closeMode == 1) show();
    return true;
}

void CJustImageDlg::ReleaseImage() {
    m_image.reset();
}

void CJustImageDlg::PaintImage(CDrawDC* dc) {
    if (m_image && dc) m_image->Paint(dc, m_imageAt, CSize(), CPoint(), SRCCOPY);
}

void CJustImageDlg::PaintOver(CDrawDC* dc) {
    PaintImage(dc);
}

void CJustImageDlg::Close(int mask) {
    m_timer.stop();
    // Timer and click pass 3, so mode 2 gives 3 & 2 = 2 and ends the dialog, while mode 1 gives 1
    // and destroys the window.
    const int how = mask & m_closeMode;
    if (how & 1) {
        if (m_destroyed) return;
        OnDestroy();
        hide();
    } else if (how & 2) {
        if (isVisible()) done(QDialog::Rejected);
    }
}

void CJustImageDlg::OnDestroy() {
    // Runs once only, whether it is reached from Close or from elsewhere.
    if (m_destroyed) return;
    m_destroyed = true;
    m_timer.stop();
    CBmpBackgroundDlg::OnDestroy();
}

void CJustImageDlg::mouseReleaseEvent(QMouseEvent* event) {
    CBmpBackgroundDlg::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_closeOnClick) Close(3);
}
