#pragma once
// Scroll bars as the editor's bars use them: a scroll code applied to a bar,
// and a pair of a horizontal and a vertical bar of which exactly one is
// active. Ranges are given as (minimum, maximum) of the whole content with
// a page, as the Win32 scroll info has them; the last position then shows
// the last page.
#include "foundation/geometry.h"

class QScrollBar;

namespace KZUI {

// Moves the bar by the scroll code (EScrollCode of control_utils.h): lines
// by one, pages by the page size, clamped to the range; top and bottom;
// thumb codes take `thumb`; end-scroll keeps the position. Answers the new
// position, which may equal the old; -1 only when there is no bar.
int ApplyScrollCode(QScrollBar* bar, int code, int thumb);

class ScrollBarPair {
public:
    // The bars are not owned; the horizontal one starts active.
    ScrollBarPair(QScrollBar* horizontal = nullptr, QScrollBar* vertical = nullptr);
    void Attach(QScrollBar* horizontal, QScrollBar* vertical);

    QScrollBar* Active() const { return m_vertical ? m_v : m_h; }
    bool IsVertical() const { return m_vertical; }
    // Shows the active bar and hides the other.
    void Show();
    // When the choice changes: the old bar's range, page and position go to
    // the new one, the shown bar swaps, and it answers true.
    bool ChooseActive(bool vertical);
    // The active bar's window size; empty without one.
    CSize WindowSize() const;
    void MoveTo(const CRect& rect, bool repaint);
    int Position() const;
    void SetPosition(int position, bool redraw);
    void SetRange(int minimum, int maximum, bool redraw);
    void SetPage(int page, bool redraw);
    // Sets the page; false when the new page is smaller than the old.
    bool SetPageWithPullBack(int oldPage, int newPage, bool redraw);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int Page() const { return m_page; }

private:
    void Apply(QScrollBar* bar, bool redraw) const;

    QScrollBar* m_h = nullptr;
    QScrollBar* m_v = nullptr;
    bool m_vertical = false;
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
};

} // namespace KZUI
