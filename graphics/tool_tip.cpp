/*
 * Shows a text in a frameless window of its own that takes no focus. Create sets the parent and
 * font; Update hides a stale tip, Show stores the point and Draw places the window. Placing and
 * painting both measure with TipSize, so box and frame agree.
 */
#include "graphics/tool_tip.h"

#include <QFontMetrics>
#include <QPainter>

#include "foundation/ui/qt_text.h"

CToolTipWnd::CToolTipWnd() = default;

// The font is borrowed, not copied, and must outlive its use here; null means the widget's own
// font.
bool CToolTipWnd::Create(QWidget* parent, const QFont* font) {
    m_parent = parent;
    m_font = font;
    setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    return true;
}

QFont CToolTipWnd::Font() const {
    return m_font ? *m_font : font();
}

CSize CToolTipWnd::TipSize() const {
    const QFontMetrics metrics(Font());
    const QString text = KZUI::ToQString(m_text);
    // The text starts 3 pixels in and 1 down, so 50 x 14 gives a box of 57 x 16.
    return CSize(metrics.horizontalAdvance(text) + 7, metrics.height() + 2);
}

bool CToolTipWnd::Show(CPoint point) {
    if (m_text.empty() || isVisible()) return false;
    m_position = point;
    Draw(point);
    return true;
}

bool CToolTipWnd::Update(const std::string& text, CPoint point) {
    if (text != m_text) {
        Hide();
        m_text = text;
    }
    if (point != m_position) Hide();
    if (isVisible()) return false;
    return Show(point);
}

void CToolTipWnd::Hide() {
    hide();
}

void CToolTipWnd::Draw(CPoint point) {
    const CSize size = TipSize();
    QPoint at(point.x + 1, point.y + 1);
    if (m_parent) at = m_parent->mapToGlobal(at);
    setGeometry(at.x(), at.y(), size.cx, size.cy);
    show();
    raise();
    update();
}

void CToolTipWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CSize size = TipSize();
    painter.fillRect(QRect(0, 0, size.cx, size.cy), palette().color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    // The outline reaches one pixel past the given size, hence the minus 1.
    painter.drawRect(0, 0, size.cx - 1, size.cy - 1);
    painter.setFont(Font());
    painter.setPen(palette().color(QPalette::ToolTipText));
    const QFontMetrics metrics(Font());
    painter.drawText(QRect(3, 1, size.cx - 3, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, KZUI::ToQString(m_text));
}
