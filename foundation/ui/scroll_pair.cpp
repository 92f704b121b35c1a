/*
 * Applies scroll codes to a bar and lets a horizontal and a vertical bar act as one. The pair
 * itself holds the content range and page, and Apply translates them to Qt's terms for whichever
 * bar is active. The position lives only in the active bar, so ChooseActive has to carry it over.
 */
#include "foundation/ui/scroll_pair.h"

#include <QScrollBar>
#include <algorithm>

#include "foundation/qt_geometry.h"
#include "foundation/ui/control_utils.h"

namespace KZUI {

int ApplyScrollCode(QScrollBar* bar, int code, int thumb) {
    if (!bar) return -1;
    int next = 0;
    // End-scroll and unknown codes keep the position.
    ScrollCodeTarget(*bar, code, thumb, next);
    // Bounds a thumb value that ScrollCodeTarget passed through; the inner max keeps the upper
    // limit from falling below the lower, which std::clamp requires.
    next = std::clamp(next, bar->minimum(), std::max(bar->minimum(), bar->maximum()));
    if (next != bar->value()) bar->setValue(next);
    return bar->value();
}

ScrollBarPair::ScrollBarPair(QScrollBar* horizontal, QScrollBar* vertical) {
    Attach(horizontal, vertical);
}

// Stores the bars without handing them the range or page; a bar receives those with the next
// SetRange, SetPage or change of the active bar.
void ScrollBarPair::Attach(QScrollBar* horizontal, QScrollBar* vertical) {
    m_h = horizontal;
    m_v = vertical;
    if (m_h) m_h->setOrientation(Qt::Horizontal);
    if (m_v) m_v->setOrientation(Qt::Vertical);
}

void ScrollBarPair::Show() {
    QScrollBar* other = m_vertical ? m_h : m_v;
    if (other) other->hide();
    if (QScrollBar* a = Active()) a->show();
}

bool ScrollBarPair::ChooseActive(bool vertical) {
    if (vertical == m_vertical) return false;
    // Position and shown state are read before m_vertical changes, because Active() follows that
    // flag.
    const int position = Position();
    const bool shown = Active() && !Active()->isHidden();
    m_vertical = vertical;
    if (QScrollBar* a = Active()) {
        // The range must come first, since setValue() limits the position to the range the bar has
        // at that moment.
        Apply(a, false);
        a->setValue(position);
    }
    if (shown) Show();
    return true;
}

CSize ScrollBarPair::WindowSize() const {
    QScrollBar* a = Active();
    return a ? FromQSize(a->size()) : CSize{};
}

void ScrollBarPair::MoveTo(const CRect& rect, bool repaint) {
    if (QScrollBar* a = Active()) {
        a->setGeometry(ToQRect(rect));
        if (repaint) a->update();
    }
}

int ScrollBarPair::Position() const {
    QScrollBar* a = Active();
    return a ? a->value() : 0;
}

void ScrollBarPair::SetPosition(int position, bool redraw) {
    if (QScrollBar* a = Active()) {
        a->setValue(position);
        if (redraw) a->update();
    }
}

void ScrollBarPair::SetRange(int minimum, int maximum, bool redraw) {
    m_min = minimum;
    // A maximum below the minimum collapses the range to the single position `minimum`.
    m_max = std::max(minimum, maximum);
    if (QScrollBar* a = Active()) Apply(a, redraw);
}

void ScrollBarPair::SetPage(int page, bool redraw) {
    m_page = std::max(page, 0);
    if (QScrollBar* a = Active()) Apply(a, redraw);
}

bool ScrollBarPair::SetPageWithPullBack(int oldPage, int newPage, bool redraw) {
    SetPage(newPage, redraw);
    return newPage >= oldPage;
}

// Qt's maximum is the last position: the content's maximum less the page
// plus one, so the last position shows the last page whole.
void ScrollBarPair::Apply(QScrollBar* bar, bool redraw) const {
    // For 0 to 99 with a page of 10 the last position is 90, showing 90 to 99. For 0 to 5 with a
    // page of 10 the sum is -4, so it becomes 0 and the bar cannot move. A page of 0 counts as 1.
    const int last = std::max(m_min, m_max - std::max(m_page, 1) + 1);
    bar->setRange(m_min, last);
    bar->setPageStep(std::max(m_page, 1));
    if (redraw) bar->update();
}

} // namespace KZUI
