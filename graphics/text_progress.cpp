/*
 * Draws a progress bar whose caption can change colour where the fill passes beneath it, and
 * drives such bars by steps or by elapsed seconds. CTextProgressCtrl keeps range and position;
 * paintEvent turns them into a fraction, two rectangles and a text, drawn off-screen through
 * CMemDC. Texts and colours sit in attribute objects, which the setters write only while IsLocal()
 * holds. CLabelProgressGrp puts the bar into a dialog and lets a callback widen the range before
 * the bar clamps. CTimedProgressGrp adds the phases 0 for Reset, 1 for Start and 2 for Finish.
 */
#include "graphics/text_progress.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/draw_dc.h"

namespace {
QColor Colour(std::uint32_t c) {
    return ColourOf(c);
}
// Packs a colour with red in the lowest byte, the order the bar's stored colours use: QColor(255,
// 0, 0) gives 0x0000FF.
std::uint32_t Word(const QColor& c) {
    return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The format with one integer: only "%%" and a single integer conversion
// with flags and width are taken; any other format is shown as it stands,
// so a stray conversion never reads what was not passed.
std::string FormatWithInt(const std::string& format, int value) {
    // With the value 7, "%03d%%" gives "007%". "%s", "%.2d", "%d/%d" and a lone "%" at the end
    // come back unchanged.
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ 0#", format[i])) ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        if (i >= format.size() || !std::strchr("diuxX", format[i])) return format;
        ++conversions;
    }
    if (conversions > 1) return format;
    // Longer results are cut to 511 characters, as snprintf keeps room for the terminator.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return buffer;
}
} // namespace

// --- CMemDC ------------------------------------------------------------------

CMemDC::CMemDC(QPainter* target, const QRect& clip) : m_target(target), m_clip(clip) {
    // An empty clip still gets a one-pixel image, because a painter cannot open on a null one.
    m_image = QImage(std::max(1, clip.width()), std::max(1, clip.height()), QImage::Format_RGB32);
    m_image.fill(Qt::black);
    m_painter = std::make_unique<QPainter>(&m_image);
    // Drawing coordinates stay those of the target.
    m_painter->translate(-clip.topLeft());
}

// The finished picture reaches the target here, so the target painter must still be active when
// this object goes. The own painter ends first, before its image is read.
CMemDC::~CMemDC() {
    m_painter->end();
    if (m_target) m_target->drawImage(m_clip.topLeft(), m_image);
}

// --- geometry ----------------------------------------------------------------

SBarGeometry::SBarGeometry(const CRect& client, double fraction, bool vertical)
    : whole(client), filled(client), empty(client) {
    // The two parts share one edge, so they cover the client area without gap or overlap. A width
    // of 200 at fraction 0.25 splits at left + 50.
    if (!vertical) {
        const int x = client.left + static_cast<int>((client.right - client.left) * fraction);
        filled.right = x;
        empty.left = x;
    } else {
        // A vertical bar fills upward: top minus bottom is negative. From 0 to 100 at fraction
        // 0.25 the edge lies at 75, with 75 to 100 filled.
        const int y = client.bottom + static_cast<int>((client.top - client.bottom) * fraction);
        filled.top = y;
        empty.bottom = y;
    }
}

// --- CTextProgressCtrl -------------------------------------------------------

CTextProgressCtrl::CTextProgressCtrl()
    : m_format(std::make_unique<TLocalAttr<SFormatData>>()),
      m_colours(std::make_unique<TLocalAttr<SColorsData>>()) {
    // Qt need not erase the background first, since paintEvent covers the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTextProgressCtrl::CTextProgressCtrl(const IAttr<SFormatData>* format,
                                     const IAttr<SColorsData>* colours)
    : CTextProgressCtrl() {
    SetFormatAttr(format);
    SetColorsAttr(colours);
}

// Null puts back a default local attribute, so m_format is not left empty by a null argument.
void CTextProgressCtrl::SetFormatAttr(const IAttr<SFormatData>* format) {
    m_format = format ? CloneAttr(format) : std::make_unique<TLocalAttr<SFormatData>>();
    InvalidateIfWindow();
}

void CTextProgressCtrl::SetColorsAttr(const IAttr<SColorsData>* colours) {
    m_colours = colours ? CloneAttr(colours) : std::make_unique<TLocalAttr<SColorsData>>();
    InvalidateIfWindow();
}

// A null text counts as empty. False means that the local text already was the same; a format that
// is not local is left unwritten, yet the bar is repainted and the answer is true.
bool CTextProgressCtrl::SetText(const std::string* text) {
    const std::string given = text ? *text : std::string();
    if (m_format->IsLocal()) {
        if (m_format->Get()->text == given) return false;
        m_format->Get()->text = given;
    }
    InvalidateIfWindow();
    return true;
}

void CTextProgressCtrl::SetMode(int mode) {
    if (m_format->IsLocal()) {
        if (m_format->Get()->mode == mode) return;
        m_format->Get()->mode = mode;
    }
    InvalidateIfWindow();
}

// Answers the former colour: the swap leaves it in the parameter. A colour set that is not local
// is not changed, and the given colour comes back.
std::uint32_t CTextProgressCtrl::SetTextColor(std::uint32_t colour) {
    if (!m_colours->IsLocal()) {
        update();
        return colour;
    }
    std::uint32_t& held = m_colours->Get()->text;
    if (held == colour) return colour;
    update();
    std::swap(held, colour);
    return colour;
}

std::uint32_t CTextProgressCtrl::SetBarColor(std::uint32_t colour) {
    if (!m_colours->IsLocal()) return colour;
    std::uint32_t& held = m_colours->Get()->bar;
    if (held == colour) return colour;
    std::swap(held, colour);
    update();
    return colour;
}

std::uint32_t CTextProgressCtrl::SetBkColor(std::uint32_t colour) {
    if (!m_colours->IsLocal()) return colour;
    std::uint32_t& held = m_colours->Get()->background;
    if (held == colour) return colour;
    std::swap(held, colour);
    update();
    return colour;
}

void CTextProgressCtrl::SetVertical(bool vertical) {
    m_vertical = vertical;
    update();
}

void CTextProgressCtrl::SetRange(std::int32_t lower, std::int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    // std::clamp needs its bounds in order, so min and max allow a range whose lower value is the
    // greater one.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    update();
}

// Clamps to the range and answers the position held before, not the new one.
std::int32_t CTextProgressCtrl::SetPos(std::int32_t pos) {
    const std::int32_t previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (m_pos != previous) update();
    return previous;
}

std::int32_t CTextProgressCtrl::StepIt() {
    const std::int32_t previous = m_pos;
    // The sum is taken in 64 bits, so a position near the 32-bit limit cannot overflow before it
    // is wrapped.
    std::int64_t next = static_cast<std::int64_t>(m_pos) + m_step;
    // The platform's bar wraps to its lower bound past the upper one.
    if (next > m_upper) next = m_lower + (next - m_upper);
    SetPos(static_cast<std::int32_t>(next));
    return previous;
}

// An empty range counts as 0 and avoids a division by zero. The differences are taken as doubles,
// so they cannot overflow, and a reversed range works too: 75 between 100 and 0 gives 0.25.
double CTextProgressCtrl::Fraction() const {
    if (m_upper == m_lower) return 0.0;
    return (static_cast<double>(m_pos) - m_lower) / (static_cast<double>(m_upper) - m_lower);
}

// Mode 1 shows the text as it is, 2 the percentage, 3 the text with the position in it, 4 the text
// with the percentage in it; any other mode shows nothing. Percentages are cut, not rounded: 2 of
// 3 shows 66.
std::string CTextProgressCtrl::FormatText(double fraction) const {
    const SFormatData& f = Format();
    const int percent = static_cast<int>(fraction * 100);
    switch (f.mode) {
    case 1: return f.text;
    case 2: return std::to_string(percent) + "%";
    case 3: return FormatWithInt(f.text, m_pos);
    case 4: return FormatWithInt(f.text, percent);
    default: return {};
    }
}

// Copies the stored format text, not the caption as painted. The result is always terminated:
// "Loading" into a buffer of 4 gives "Loa" and the answer 3.
int CTextProgressCtrl::GetWindowText(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    const std::string& text = Format().text;
    const int n = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Lets text colour and mode be set by message: the colour travels in lParam and its former value
// returns in result, while the mode travels in wParam. Everything else goes to QWidget.
bool CTextProgressCtrl::event(QEvent* e) {
    if (e->type() == static_cast<QEvent::Type>(kMsgSetTextColour)) {
        auto* m = static_cast<CProgressMessage*>(e);
        m->result = static_cast<std::intptr_t>(SetTextColor(static_cast<std::uint32_t>(m->lParam)));
        return true;
    }
    if (e->type() == static_cast<QEvent::Type>(kMsgSetTextMode)) {
        auto* m = static_cast<CProgressMessage*>(e);
        SetMode(static_cast<int>(m->wParam));
        m->result = 0;
        return true;
    }
    return QWidget::event(e);
}

void CTextProgressCtrl::paintEvent(QPaintEvent* event) {
    QPainter screen(this);
    // Declared after the screen painter and so destroyed before it, on the early return as well.
    // That is what puts the picture on the widget.
    CMemDC mem(&screen, event->rect());
    QPainter& painter = mem.Painter();
    const double fraction = Fraction();
    const SBarGeometry geometry(CRect(0, 0, width(), height()), fraction, m_vertical);
    const SColorsData& c = Colors();
    const std::uint32_t bar =
        c.bar == kUnsetColour ? Word(palette().color(QPalette::Highlight)) : c.bar;
    const std::uint32_t back =
        c.background == kUnsetColour ? Word(palette().color(QPalette::Base)) : c.background;
    painter.fillRect(ToQRect(geometry.filled), Colour(bar));
    painter.fillRect(ToQRect(geometry.empty), Colour(back));
    const std::string text = FormatText(fraction);
    if (text.empty()) return;
    QFont font = parentWidget() ? parentWidget()->font() : this->font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    // With no text colour set, the caption takes the opposite part's colour: background over the
    // filled part, bar colour over the empty part, so it stays legible while the edge moves
    // through it.
    const std::uint32_t overFilled = c.text == kUnsetColour ? back : c.text;
    const std::uint32_t overEmpty = c.text == kUnsetColour ? bar : c.text;
    DrawBarText(painter, geometry, text, overFilled, overEmpty);
}

void CTextProgressCtrl::DrawBarText(QPainter& painter, const SBarGeometry& g,
                                    const std::string& text, std::uint32_t overFilled,
                                    std::uint32_t overEmpty) {
    const QString q = KZUI::ToQString(text);
    const QFontMetrics metrics(painter.font());
    const int tw = metrics.horizontalAdvance(q), th = metrics.height();
    const bool horizontal = !m_vertical;
    // A vertical bar turns the text by a quarter, so its box swaps width and height before it is
    // centred.
    const int bw = horizontal ? tw : th, bh = horizontal ? th : tw;
    const CPoint centre = g.whole.CenterPoint();
    const QRect box(centre.x - bw / 2, centre.y - bh / 2, bw, bh);
    // Each pass draws the whole text at the same place and lets the clip choose the visible part,
    // so the halves of a letter cut by the edge meet exactly. Save and restore keep clip, pen and
    // rotation out of the next pass.
    auto draw = [&](std::uint32_t colour, const QRect* clip) {
        painter.save();
        if (clip) painter.setClipRect(*clip);
        painter.setPen(Colour(colour));
        if (horizontal) {
            painter.drawText(QRect(box.left(), box.top(), tw, th),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, q);
        } else {
            // Upward from the box's bottom-left corner.
            painter.translate(box.left(), box.top() + box.height());
            // After this turn the x axis points up and the y axis to the right, so a plain
            // rectangle at the origin fills the box.
            painter.rotate(-90);
            painter.drawText(QRect(0, 0, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             q);
        }
        painter.restore();
    };
    // One colour for both parts needs no clipping and a single pass.
    if (overFilled == overEmpty) {
        draw(overFilled, nullptr);
        return;
    }
    const QRect filled = ToQRect(g.filled), empty = ToQRect(g.empty);
    if (box.intersects(filled)) draw(overFilled, &filled);
    if (box.intersects(empty)) draw(overEmpty, &empty);
}

// --- range expansion -----------------------------------------------------------

std::int32_t ExpandRange(std::int32_t value, std::pair<std::int32_t, std::int32_t>& range) {
    // Widens the range by doubling its span toward the value: 0 to 10 with value 25 grows to 0 to
    // 20, then 0 to 40; 10 to 20 with value 3 becomes 0 to 20. The value itself is returned
    // unchanged. Doubling in 64 bits cannot overflow before the bound is applied, and an empty or
    // reversed range is left alone, where doubling would never reach the value.
    std::int64_t lower = range.first, upper = range.second;
    if (lower < upper) {
        // Doubling stops at the 32-bit bounds.
        while (value > upper && upper < INT32_MAX) upper = std::min<std::int64_t>(2 * upper - lower, INT32_MAX);
        while (value < lower && lower > INT32_MIN) lower = std::max<std::int64_t>(2 * lower - upper, INT32_MIN);
    }
    range = {static_cast<std::int32_t>(lower), static_cast<std::int32_t>(upper)};
    return value;
}

// --- CLabelProgressGrp ---------------------------------------------------------

CLabelProgressGrp::CLabelProgressGrp()
    : m_bar(new CTextProgressCtrl), m_ids(std::make_unique<TLocalAttr<SDdxData>>()) {}

CLabelProgressGrp::CLabelProgressGrp(const SDdxData& ids)
    : m_bar(new CTextProgressCtrl), m_ids(std::make_unique<TLocalAttr<SDdxData>>(ids)) {}

CLabelProgressGrp::CLabelProgressGrp(const SDdxData& ids, const IAttr<SFormatData>* format,
                                     const IAttr<SColorsData>* colours)
    : m_bar(new CTextProgressCtrl(format, colours)),
      m_ids(std::make_unique<TLocalAttr<SDdxData>>(ids)) {}

// The group deletes the bar itself, even after the bar has been given a parent in a dialog.
CLabelProgressGrp::~CLabelProgressGrp() {
    delete m_bar.data();
}

// Finds the group's widgets by their ids and puts the bar where the placeholder stands, taking
// over its parent, geometry and id. An icon or label of another type than QLabel leaves that
// pointer null.
void CLabelProgressGrp::DoDataExchange(QWidget* dialog) {
    const SDdxData& ids = Ids();
    m_icon = qobject_cast<QLabel*>(KZUI::GetDlgItem(dialog, ids.iconId));
    m_label = qobject_cast<QLabel*>(KZUI::GetDlgItem(dialog, ids.labelId));
    QWidget* place = KZUI::GetDlgItem(dialog, ids.progressId);
    // After a first exchange the id leads to the bar itself, so a second call must stop here or
    // the bar would hide itself and lose its id.
    if (!m_bar || !place || place == m_bar) return;
    m_bar->setParent(place->parentWidget());
    m_bar->setGeometry(place->geometry());
    m_bar->show();
    place->hide();
    // The placeholder gives up its id before the bar receives it, so two widgets do not share it.
    KZUI::SetControlId(place, 0);
    KZUI::SetControlId(m_bar, ids.progressId);
}

void CLabelProgressGrp::Reset() {
    SetPos(GetRange().first);
}

void CLabelProgressGrp::Start() {
    SetPos(GetRange().first);
}

std::int32_t CLabelProgressGrp::Advance() {
    return m_bar ? m_bar->StepIt() : 0;
}

std::int32_t CLabelProgressGrp::Finish() {
    return GetPos();
}

// A field of all one bits means "leave as it is", so a table entry may change only some of the
// colours.
void CLabelProgressGrp::SetColors(const SColorsData& colours) {
    if (!m_bar) return;
    if (colours.text != 0xFFFFFFFFu) m_bar->SetTextColor(colours.text);
    if (colours.bar != 0xFFFFFFFFu) m_bar->SetBarColor(colours.bar);
    if (colours.background != 0xFFFFFFFFu) m_bar->SetBkColor(colours.background);
}

void CLabelProgressGrp::SetTextFormat(const std::string& text) {
    if (!m_bar) return;
    m_bar->SetText(&text);
    // Mode 3 puts the position, not the percentage, into the text.
    m_bar->SetMode(3);
}

std::pair<std::int32_t, std::int32_t> CLabelProgressGrp::GetRange() const {
    return m_bar ? m_bar->GetRange() : std::make_pair(0, 0);
}

std::int32_t CLabelProgressGrp::GetPos() const {
    return m_bar ? m_bar->GetPos() : 0;
}

void CLabelProgressGrp::SetRange(std::int32_t lower, std::int32_t upper) {
    if (m_bar) m_bar->SetRange(lower, upper);
}

// Moves the bar, first letting the range callback answer a value outside the range. The result is
// the former position; an unchanged value returns at once, without asking the callback.
std::int32_t CLabelProgressGrp::SetPos(std::int32_t value) {
    if (value == GetPos()) return value;
    auto range = GetRange();
    // A copy of the bounds, taken before the callback may alter the pair, so the comparison below
    // can tell whether it did.
    const auto [lower, upper] = range;
    if ((value < lower || value > upper) && m_rangeCallback) {
        value = m_rangeCallback(value, range);
        // The new range has to be set before the position, or the bar would clamp the value to the
        // old one: with 0 to 10 and value 11, ExpandRange gives 0 to 20 and 11 is kept.
        if (range != std::make_pair(lower, upper)) SetRange(range.first, range.second);
    }
    return m_bar ? m_bar->SetPos(value) : 0;
}

// --- CTimedProgressGrp ---------------------------------------------------------

CTimedProgressGrp::CTimedProgressGrp() : m_period(std::make_unique<TLocalAttr<unsigned>>(10u)) {
    Init();
    SetTextFormat("%d");
}

// The bar gets no colour attribute from outside and so starts with a default one of its own, which
// the phase colours are then written to.
CTimedProgressGrp::CTimedProgressGrp(const SDdxData& ids, const IAttr<SFormatData>* format,
                                     const IAttr<SIconTable>* icons,
                                     const IAttr<SColorTable>* colours,
                                     const IAttr<unsigned>* period)
    : CLabelProgressGrp(ids, format, nullptr), m_icons(CloneAttr(icons)),
      m_colours(CloneAttr(colours)), m_period(CloneAttr(period)) {
    Init();
}

CTimedProgressGrp::~CTimedProgressGrp() = default;

void CTimedProgressGrp::Init() {
    // Starts before phase 0, so that the first Reset is not taken for a repeat and can apply its
    // icon and colours.
    m_phase = -1;
    m_start = {};
    m_elapsed = {};
    SetRangeCallback(&ExpandRange);
    // A clock that is already set is kept; otherwise the steady clock serves, which does not jump
    // when the system time is changed.
    if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
}

void CTimedProgressGrp::SetIcons(const IAttr<SIconTable>* icons) {
    m_icons = CloneAttr(icons);
}

void CTimedProgressGrp::SetColorTable(const IAttr<SColorTable>* colours) {
    m_colours = CloneAttr(colours);
}

void CTimedProgressGrp::SetPeriod(const IAttr<unsigned>* period) {
    m_period = CloneAttr(period);
    // The period is the upper bound in seconds, counted from 0.
    if (m_period) SetRangeTo(static_cast<std::int32_t>(*m_period->Get()));
}

void CTimedProgressGrp::SetRangeTo(std::int32_t value) {
    SetRange(0, value);
}

// Brings back the range of one period, which a long run may have widened, before the position
// returns to the lower bound.
void CTimedProgressGrp::Reset() {
    if (m_period) SetRangeTo(static_cast<std::int32_t>(*m_period->Get()));
    CLabelProgressGrp::Reset();
    SetPhase(0);
}

// Moves the bar to its lower bound and takes the starting time from which Advance measures. The
// range is not reset here; that is left to Reset.
void CTimedProgressGrp::Start() {
    CLabelProgressGrp::Start();
    m_start = m_clock();
    m_elapsed = {};
    SetPhase(1);
}

// Counts from the starting time rather than adding steps, so irregular calls do not build up an
// error. Whole seconds are cut: 3.9 seconds show as 3. While running, the answer is the position
// before this call; in another phase it is the present one.
std::int32_t CTimedProgressGrp::Advance() {
    if (m_phase != 1) return GetPos();
    m_elapsed = m_clock() - m_start;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_elapsed).count();
    // Limits the count before narrowing it, so a very long run stops at the largest 32-bit value
    // instead of wrapping round.
    return SetPos(static_cast<std::int32_t>(std::min<std::int64_t>(seconds, INT32_MAX)));
}

// The last reading comes before the change to phase 2, because Advance does nothing outside phase
// 1. The answer is the final position.
std::int32_t CTimedProgressGrp::Finish() {
    Advance();
    SetPhase(2);
    return GetPos();
}

// Applies the icon and colours stored at the index of the phase. Either table may be missing or
// too short; what it lacks is left as it was on screen.
bool CTimedProgressGrp::SetPhase(int phase) {
    if (phase == m_phase) return false;
    const QImage* icon = nullptr;
    const SColorsData* colours = nullptr;
    if (phase >= 0) {
        const auto n = static_cast<std::size_t>(phase);
        if (m_icons && m_icons->Get()->size() > n) icon = &(*m_icons->Get())[n];
        if (m_colours && m_colours->Get()->size() > n) colours = &(*m_colours->Get())[n];
    }
    // The phase is taken over only if at least one table has an entry for it. With one entry in
    // each table, phase 1 is refused and m_phase stays 0.
    if (!icon && !colours) return false;
    m_phase = phase;
    if (icon && Icon()) Icon()->setPixmap(QPixmap::fromImage(*icon));
    if (colours) SetColors(*colours);
    return true;
}
