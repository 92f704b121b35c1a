/*
 * Draws and drives buttons made of pictures, in two families. The bitmap buttons adjust the
 * owner-draw state bits or the pictures themselves and leave the painting to CBitmapButton,
 * working on an attached window that may be absent. CDIBButton is a widget of its own: its
 * paintEvent packs the Qt state into an owner-draw request, and DrawItem paints edge, frame and
 * picture from that. Setters change a member first and then ask for a repaint, so the next paint
 * sees the new value.
 */
#include "graphics/bitmap_buttons.h"

#include <QAbstractButton>
#include <QPainter>
#include <algorithm>

#include "foundation/settings.h"
#include "foundation/ui/window_utils.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/text_dc.h"

// --- check boxes -------------------------------------------------------------

void CBmpCheckButton::SetCheck(bool checked) {
    m_checked = checked;
    if (GetWindow()) GetWindow()->update();
}

bool CBmpCheckButton::Toggle() {
    m_checked = !m_checked;
    if (GetWindow()) GetWindow()->update();
    return m_checked;
}

void CBmpCheckButton::OnAttached() {
    // Needs the window to be attached already. Passing this as the context ends the connection
    // when the button object is destroyed, so the lambda cannot run on a dead object.
    QObject::connect(GetWindow(), &QAbstractButton::clicked, this, [this] { Toggle(); });
}

void CBmpCheckButton::DrawItem(unsigned state, QPainter& painter) {
    // The check state replaces the real press: holding down an unchecked box still clears
    // ODS_SELECTED. A disabled box passes its state on unchanged, whether checked or not.
    if (!(state & ODS_DISABLED)) {
        // A checked box shows the pressed picture.
        if (m_checked)
            state = (state | ODS_SELECTED) & ~ODS_DEFAULT;
        else
            state = (state & ~ODS_SELECTED) | ODS_DEFAULT;
    }
    CBitmapButton::DrawItem(state, painter);
}

CRegCheckButton::CRegCheckButton(std::string optionName, bool defaultOn)
    : m_option(std::move(optionName)) {
    LoadState(defaultOn);
}

bool CRegCheckButton::LoadState(bool defaultOn) {
    // A stored value other than kFlagOn counts as unchecked.
    const bool checked = ReadOption(m_option, defaultOn ? kFlagOn : kFlagOff) == kFlagOn;
    // The base setter is named explicitly so that loading does not write the option straight back.
    CBmpCheckButton::SetCheck(checked);
    return checked;
}

void CRegCheckButton::SaveState(bool checked) {
    WriteOption(m_option, checked ? kFlagOn : kFlagOff);
}

void CRegCheckButton::SetCheck(bool checked) {
    CBmpCheckButton::SetCheck(checked);
    SaveState(checked);
}

bool CRegCheckButton::Toggle() {
    const bool checked = CBmpCheckButton::Toggle();
    SaveState(checked);
    return checked;
}

void CRegCheckButton::DrawItem(unsigned state, QPainter& painter) {
    CBmpCheckButton::DrawItem(state, painter);
    // One face serves every switch: the option's name tells them apart.
    QAbstractButton* window = GetWindow();
    if (!window || m_option.empty()) return;
    CFont* font = GetFontById(20);
    if (!font) return;
    painter.save();
    painter.setFont(font->Font());
    painter.setPen(QColor(0, 0, 0));
    // The text starts 6 pixels in and its box ends 24 pixels before the right edge: a window 200
    // wide gives x 6 to 176.
    const QRect box(6, 0, window->width() - 30, window->height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_option));
    painter.restore();
}

// --- enabled look ------------------------------------------------------------

void CBmpEnaButton::DrawOverlay(CDrawDC*) {}

// Changes the drawing alone; the window's own enabled state stays as it is.
void CBmpEnaButton::SetEnabledLook(bool look) {
    m_enabledLook = look;
    if (GetWindow()) GetWindow()->update();
}

// The two flags are independent, so a button can refuse clicks and still look enabled, or the
// reverse.
void CBmpEnaButton::EnableWithLook(bool enable, bool look) {
    if (GetWindow()) GetWindow()->setEnabled(enable);
    SetEnabledLook(look);
}

void CBmpEnaButton::DrawItem(unsigned state, QPainter& painter) {
    // The disabled bit that arrives is overridden in both directions, so the look flag alone
    // decides it.
    state = m_enabledLook ? (state & ~ODS_DISABLED) : (state | ODS_DISABLED);
    CBitmapButton::DrawItem(state, painter);
    CDrawDC dc(&painter);
    // Comes after the picture, which would otherwise paint over the overlay.
    DrawOverlay(&dc);
}

void DrawCentredText(QWidget* window, CDrawDC* dc, const std::string& text, const QFont& font,
                     std::uint32_t colour, const CRect* rect) {
    if (!dc) return;
    QPainter* painter = dc->Painter();
    // The font has no saved copy here, unlike the colour and the background mode; restoring the
    // painter brings its font back.
    painter->save();
    const int mode = dc->SetBkMode(TRANSPARENT);
    const std::uint32_t old = dc->SetTextColor(colour);
    dc->SelectFont(font);
    // A given rectangle wins over the window's area. With neither, the box stays empty.
    CRect box = rect ? *rect : CRect();
    if (!rect && window) box = CRect(0, 0, window->width(), window->height());
    dc->DrawCentredText(box, text);
    dc->SetTextColor(old);
    dc->SetBkMode(mode);
    painter->restore();
}

// --- text buttons ------------------------------------------------------------

QImage* CBmpTextButton::GetBitmap(int n) {
    // The range test comes first, so Picture is not asked for an index outside 0 to 3. The result
    // points at the button's own image, and changes made through it show in later paints.
    if (n < 0 || n > 3 || Picture(n).isNull()) return nullptr;
    return &Picture(n);
}

int CBmpTextButton::CountBitmaps() const {
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (HasPicture(i)) ++count;
    return count;
}

int CBmpTextButton::LoadBitmapSet(const std::string& base, bool sizeToContent) {
    // A base of "OK" asks for "OKU", "OKD", "OKF" and "OKX". If the full set does not load, the
    // pictures present are counted, and with none the window keeps its size.
    const bool all = LoadBitmaps(base + "U", base + "D", base + "F", base + "X");
    const int count = all ? 4 : CountBitmaps();
    if (count == 0) return 0;
    if (sizeToContent) SizeToBitmaps();
    return count;
}

CSize CBmpTextButton::SizeToBitmaps() {
    CSize size;
    for (int i = 0; i < 4; ++i) {
        if (!HasPicture(i)) continue;
        // Width and height are maximised separately: pictures of 80 x 20 and 60 x 30 give 80 x 30.
        // Without pictures the window shrinks to 0 x 0.
        size.cx = std::max(size.cx, Picture(i).width());
        size.cy = std::max(size.cy, Picture(i).height());
    }
    if (GetWindow()) {
        GetWindow()->resize(size.cx, size.cy);
        GetWindow()->update();
    }
    return size;
}

int CBmpTextButton::DrawLabel(const std::string& text, std::uint32_t colour, CFont* font) {
    // The all-ones value stands for the default colour, and a null font for font 4.
    if (colour == 0xFFFFFFFFu) colour = GetColourByIndex(0);
    if (!font) font = GetFontById(4);
    int written = 0;
    for (int i = 0; i < 4; ++i) {
        if (!HasPicture(i)) continue;
        CBitmap bitmap;
        // The text goes into a converted copy, which then replaces the picture. RGB32 carries no
        // alpha, so transparency is lost, and a second call writes on top of the earlier text.
        bitmap.Image() = Picture(i).convertToFormat(QImage::Format_RGB32);
        const CSize size = bitmap.GetSize();
        RenderTextBox(&bitmap, text, font, colour, kNoColour, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                      size);
        Picture(i) = bitmap.Image();
        ++written;
    }
    if (GetWindow()) GetWindow()->update();
    return written;
}

// --- picture buttons ---------------------------------------------------------

void SButtonLayout::Fill(int buttonId, CPoint at, CDIB* dib, QWidget* parentWindow) {
    id = buttonId;
    position = at;
    picture = dib;
    parent = parentWindow;
    size = DibSize(dib);
}

CSize SButtonLayout::Size() const {
    // An explicit size takes precedence; the picture is measured when none was set.
    if (size != CSize()) return size;
    return picture ? DibSize(picture) : CSize();
}

CDIBButton::CDIBButton() {
    setFlat(true);
}

CDIBButton::CDIBButton(QWidget* parent, int id, CDIB* picture, std::int64_t windowStyle,
                       CPoint position, CSize size, unsigned style, CDIB* alternate) {
    setFlat(true);
    // The replacement style lacks WS_VISIBLE, so a button made with -1 starts hidden.
    if (windowStyle == -1) windowStyle = WS_CHILD | BS_OWNERDRAW;
    CreateButton(parent, id, picture, windowStyle, position, size, style, alternate);
}

CDIBButton::CDIBButton(QWidget* parent, int id, CDIB* picture, CPoint position, CSize size,
                       unsigned style, CDIB* alternate) {
    setFlat(true);
    CreateButton(parent, id, picture, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, position, size, style,
                 alternate);
}

bool CDIBButton::CreateButton(QWidget* parent, int id, CDIB* picture, std::int64_t windowStyle,
                              CPoint position, CSize size, unsigned style, CDIB* alternate) {
    m_picture = picture;
    m_alternate = alternate;
    m_showAlternate = false;
    m_style = style;
    // With a picture, an unset size becomes the picture's own. Otherwise style bit 0x10 overrides
    // the given size with the picture plus 6 each way, so 64 x 48 gives 70 x 54. Without a picture
    // the given size stands.
    if (picture) {
        if (size == CSize())
            size = DibSize(picture);
        else if (style & 0x10)
            size = DibSize(picture) + CSize(6, 6);
    }
    setParent(parent);
    KZUI::SetControlId(this, id);
    setText(QString());
    setGeometry(position.x, position.y, size.cx, size.cy);
    // Has to follow setParent, which hides a widget. The sign test matters because a negative
    // style such as -1 has the WS_VISIBLE bit set as well and would show the button.
    setVisible(windowStyle > 0 && (windowStyle & WS_VISIBLE));
    return true;
}

bool CDIBButton::CreateFromLayout(const SButtonLayout& layout) {
    // Style 8 lets the button react to being pressed, with neither edge nor frame.
    return CreateButton(layout.parent, layout.id, layout.picture,
                        WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, layout.position, layout.Size(), 8,
                        nullptr);
}

void CDIBButton::SizeToPicture() {
    ::ResizeWindow(this, DibSize(m_picture));
}

void CDIBButton::ShowAlternate(bool on) {
    m_showAlternate = on;
    update();
}

bool CDIBButton::IsPressed(const SDrawItemStruct& request) const {
    // Without style bit 8 a press changes neither the edge nor the picture.
    return (m_style & 8) && (request.action & ODA_SELECT) && (request.state & ODS_SELECTED);
}

void CDIBButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CDrawDC dc(&painter);
    SDrawItemStruct request;
    request.item = 0;
    request.action = isDown() ? ODA_SELECT : ODA_DRAWENTIRE;
    if (isDown()) request.state |= ODS_SELECTED;
    if (hasFocus()) request.state |= ODS_FOCUS;
    if (!isEnabled()) request.state |= ODS_DISABLED;
    request.dc = &dc;
    request.rect = CRect(0, 0, width(), height());
    DrawItem(request);
}

void CDIBButton::DrawItem(SDrawItemStruct& request) {
    CDrawDC& dc = *request.dc;
    CRect rect = request.rect;
    // Edge and frame both shrink rect, so their order fixes the nesting. With both, 2 + 1 pixels
    // go on each side, and a 70 x 54 button leaves 64 x 48 for the picture.
    if (m_style & 1) DrawEdge3D(dc, rect, 1, request);
    if (m_style & 2) DrawFrame(dc, rect, 1, GetColourByIndex(0));
    const bool pressed = IsPressed(request);
    // The alternate appears while switched on or pressed; without one the main picture serves both
    // states.
    CDIB* shown = m_alternate && (m_showAlternate || pressed) ? m_alternate : m_picture;
    if (!shown) return;
    if (IsCentred())
        PaintDibCentred(shown, &dc, rect);
    else
        PaintDib(shown, &dc, rect.TopLeft());
}

void CDIBButton::DrawEdge3D(CDrawDC& dc, CRect& rect, int width,
                            const SDrawItemStruct& request) {
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    auto word = [](const QColor& c) {
        // Packs the colour with red in the lowest byte: pure red becomes 0x0000FF.
        return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
    };
    const bool pressed = IsPressed(request);
    // Swapping light and dark makes the raised edge look sunken while pressed.
    const std::uint32_t first = word(pressed ? dark : light);
    const std::uint32_t second = word(pressed ? light : dark);
    // Leaves a margin of one line width outside the edge; the second shrink at the end steps past
    // the lines themselves.
    rect = CRect(rect.left + width, rect.top + width, rect.right - width, rect.bottom - width);
    // Right and bottom are exclusive, so the last pixels lie one before them.
    const int r = rect.right - 1, b = rect.bottom - 1;
    dc.Line(CPoint(r, rect.top), CPoint(rect.left, rect.top), first, width);
    dc.Line(CPoint(rect.left, rect.top), CPoint(rect.left, b), first, width);
    dc.Line(CPoint(rect.left, b), CPoint(r, b), second, width);
    dc.Line(CPoint(r, b), CPoint(r, rect.top), second, width);
    rect = CRect(rect.left + width, rect.top + width, rect.right - width, rect.bottom - width);
}

void CDIBButton::DrawFrame(CDrawDC& dc, CRect& rect, int width, std::uint32_t colour) {
    // A thicker frame is built from nested one-pixel rectangles, each one pixel further in.
    for (int i = 0; i < width; ++i)
        dc.FrameRect(CRect(rect.left + i, rect.top + i, rect.right - i, rect.bottom - i), colour);
    rect = CRect(rect.left + width, rect.top + width, rect.right - width, rect.bottom - width);
}

void ResizeWindow(QWidget* window, CSize size) {
    KZUI::ResizeWindow(window, size, false);
}

void MoveAndSizeWindow(QWidget* window, CPoint position, CSize size) {
    if (!window) return;
    // A component of -1 keeps the current one: (-1, 30) on a 100 x 20 window gives 100 x 30.
    const int w = size.cx == -1 ? window->width() : size.cx;
    const int h = size.cy == -1 ? window->height() : size.cy;
    window->setGeometry(position.x, position.y, w, h);
}
