/*
 * Provides edits and a list box drawn in the program's own colours. CColorEdit turns two colours
 * and a transparent flag into a Qt palette. CMaskedEdit refuses the characters of a mask, first at
 * the key press and again after an edit such as a paste, with a binary search that relies on the
 * mask being sorted. CColorListBox keeps colours and a caller's pointer in the data roles of its
 * items; its delegate turns each paint into a request for DrawItem, whose steps share and change
 * one rectangle.
 */
#include "graphics/color_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/tables/colour_tables.h"

using KZUI::FromQString;
using KZUI::ToQString;

// --- CColorEdit ------------------------------------------------------------

CColorEdit::CColorEdit(std::uint32_t background, std::uint32_t text)
    : m_textColour(text ? text : GetColourByIndex(0)),
      m_backColour(background ? background : GetColourByIndex(100)) {
    // A 0 given to the constructor has been replaced by a table colour at this point, whereas
    // SetColors takes 0 as a colour.
    ApplyColours();
}

void CColorEdit::SetTransparent(bool on) {
    m_transparent = on;
    ApplyColours();
    // The edit no longer covers its area with a background, so the parent has to paint there
    // again.
    if (on) RefreshBackground(true);
}

void CColorEdit::SetColors(std::uint32_t background, std::uint32_t text) {
    m_backColour = background;
    m_textColour = text;
    ApplyColours();
}

void CColorEdit::ApplyColours() {
    // A transparent edit paints no background: the parent's paint shows.
    QPalette p = palette();
    p.setColor(QPalette::Text, ColourOf(m_textColour));
    p.setColor(QPalette::Base, m_transparent ? QColor(Qt::transparent) : ColourOf(m_backColour));
    setPalette(p);
    setFrame(!m_transparent);
    setAutoFillBackground(false);
    update();
}

void CColorEdit::RefreshBackground(bool erase) {
    KZUI::InvalidateInParent(this, erase);
}

// --- masked edit -----------------------------------------------------------

void SortChars(std::string& text) {
    // Comparing as signed char puts the bytes from 0x80 up before ASCII on every platform.
    // ContainsChar must use the same order, or its binary search would miss characters.
    std::sort(text.begin(), text.end(), [](char a, char b) {
        return static_cast<signed char>(a) < static_cast<signed char>(b);
    });
}

bool ContainsChar(const std::string& sorted, char c) {
    return std::binary_search(sorted.begin(), sorted.end(), c, [](char a, char b) {
        return static_cast<signed char>(a) < static_cast<signed char>(b);
    });
}

// `sorted` must have been through SortChars. With "12" as the mask, "a1b2" becomes "ab" and the
// result is 2; an empty mask removes nothing.
int RemoveChars(std::string& text, const std::string& sorted) {
    if (sorted.empty()) return 0;
    const auto end =
        std::remove_if(text.begin(), text.end(), [&](char c) { return ContainsChar(sorted, c); });
    const int removed = static_cast<int>(text.end() - end);
    text.erase(end, text.end());
    return removed;
}

CMaskedEdit::CMaskedEdit() {
    // Pasted or dropped text bypasses the key filter: refilter what came in.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& now) {
        std::string bytes = FromQString(now);
        if (m_mask.empty() || RemoveChars(bytes, m_mask) == 0) return;
        // Worked out before setText moves the cursor to the end. Pasting "a1b" into an empty field
        // with "1" masked leaves the cursor at 3 - 1 = 2, behind the "b".
        const int cursor = cursorPosition() - (static_cast<int>(FromQString(now).size()) -
                                               static_cast<int>(bytes.size()));
        // setText does not emit textEdited, so this handler does not call itself.
        setText(ToQString(bytes));
        setCursorPosition(std::max(0, cursor));
        Beep();
    });
}

// Text already in the field keeps its masked characters until Refilter() is called.
void CMaskedEdit::SetMask(const std::string& mask) {
    m_mask = mask;
    SortChars(m_mask);
}

void CMaskedEdit::Beep() {
    ++m_beeps;
    QApplication::beep();
}

void CMaskedEdit::SetFilteredText(const std::string& text) {
    std::string filtered = text;
    // Masked characters go before the length is cut, so they use up no room: with "1" masked and a
    // limit of 3, "1abc" gives "abc".
    RemoveChars(filtered, m_mask);
    const auto limit = static_cast<std::size_t>(std::max(0, maxLength()));
    if (filtered.size() > limit) filtered.resize(limit);
    setText(ToQString(filtered));
}

void CMaskedEdit::Refilter() {
    SetFilteredText(FromQString(text()));
}

void CMaskedEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        const std::string bytes = FromQString(typed);
        if (bytes.size() == 1 && ContainsChar(m_mask, bytes[0])) {
            Beep();
            event->accept();
            return;
        }
        // The key still goes to QLineEdit, which refuses it by its own limit. With a selection the
        // character replaces text and fits, so there is no beep.
        if (!hasSelectedText() && text().size() >= maxLength()) Beep();
    }
    QLineEdit::keyPressEvent(event);
}

// --- colour list box ---------------------------------------------------------

namespace {
// Marks an item whose other roles have been filled. Without it the getters give defaults, as for
// items added through QListWidget's own calls.
constexpr int kRoleHasData = Qt::UserRole + 1;
constexpr int kRoleText = Qt::UserRole + 2;
constexpr int kRoleBack = Qt::UserRole + 3;
constexpr int kRoleSwatch = Qt::UserRole + 4;
constexpr int kRolePointer = Qt::UserRole + 5;
} // namespace

// 0x00336699 becomes 0x00CC9966, with the top byte kept at zero. kNoItemColour passes unchanged,
// so "no colour" does not turn into a colour.
std::uint32_t InvertColour(std::uint32_t colour, bool invert) {
    if (colour == kNoItemColour || !invert) return colour;
    return ~colour & 0x00FFFFFFu;
}

class CColorListBox::CDelegate : public QStyledItemDelegate {
public:
    explicit CDelegate(CColorListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CDrawDC dc(painter);
        SDrawItemStruct request;
        request.item = index.row();
        request.action = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected) request.state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) request.state |= ODS_FOCUS;
        const QRect r = option.rect;
        // Built from the width and height because QRect::right() and bottom() lie one pixel inside
        // the edge.
        request.rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        request.dc = &dc;
        painter->save();
        m_list->DrawItem(request);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_list->m_itemHeight > 0) size.setHeight(m_list->m_itemHeight);
        return size;
    }

private:
    CColorListBox* m_list;
};

CColorListBox::CColorListBox(unsigned style) : m_style(style) {
    // setItemDelegate takes no ownership; the delegate is freed because the list is its parent.
    setItemDelegate(new CDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // No background of its own: items without one show the parent.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // The list paints no background of its own, so after a scroll or a change of row the parent
    // must paint beneath it again.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { RefreshBackground(true); });
    connect(this, &QListWidget::currentRowChanged, this, [this] { RefreshBackground(true); });
}

CColorListBox::~CColorListBox() {
    ResetContent();
}

std::pair<std::uint32_t, std::uint32_t> CColorListBox::DefaultItemColors() {
    return {GetColourByIndex(0), kNoItemColour};
}

void CColorListBox::SetItemHeight(int height) {
    m_itemHeight = height;
    doItemsLayout();
}

int CColorListBox::AddItem(const std::string& text, std::uint32_t textColour,
                           std::uint32_t background, std::uint32_t swatch) {
    auto* item = new QListWidgetItem(ToQString(text));
    item->setData(kRoleHasData, true);
    item->setData(kRoleText, textColour);
    item->setData(kRoleBack, background);
    item->setData(kRoleSwatch, swatch);
    item->setData(kRolePointer, quintptr(0));
    addItem(item);
    return row(item);
}

int CColorListBox::SetItemColors(int index, std::uint32_t textColour, std::uint32_t background,
                                 std::uint32_t swatch) {
    QListWidgetItem* it = item(index);
    if (!it || !it->data(kRoleHasData).toBool()) return -1;
    it->setData(kRoleText, textColour);
    it->setData(kRoleBack, background);
    it->setData(kRoleSwatch, swatch);
    return index;
}

std::pair<std::uint32_t, std::uint32_t> CColorListBox::GetItemColors(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it || !it->data(kRoleHasData).toBool()) return DefaultItemColors();
    return {it->data(kRoleText).toUInt(), it->data(kRoleBack).toUInt()};
}

std::uint32_t CColorListBox::GetSwatchColor(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it || !it->data(kRoleHasData).toBool()) return kNoItemColour;
    return it->data(kRoleSwatch).toUInt();
}

void* CColorListBox::GetItemPointer(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it || !it->data(kRoleHasData).toBool()) return nullptr;
    return reinterpret_cast<void*>(it->data(kRolePointer).value<quintptr>());
}

void* CColorListBox::GetSelectedPointer() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : GetItemPointer(row(selected.front()));
}

// The pointer is stored as a number and is not freed when the item goes, so its target stays the
// caller's to manage.
void CColorListBox::SetItemPointer(int index, void* pointer) {
    QListWidgetItem* it = item(index);
    if (!it) return;
    // Setting kRoleHasData makes the getters read the colour roles too, so they need values before
    // an item without data gets its pointer.
    if (!it->data(kRoleHasData).toBool()) {
        const auto colours = DefaultItemColors();
        it->setData(kRoleHasData, true);
        it->setData(kRoleText, colours.first);
        it->setData(kRoleBack, colours.second);
        it->setData(kRoleSwatch, kNoItemColour);
    }
    it->setData(kRolePointer, reinterpret_cast<quintptr>(pointer));
}

std::string CColorListBox::ItemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? FromQString(it->text()) : std::string();
}

void CColorListBox::ResetContent() {
    clear();
}

bool CColorListBox::DeleteString(int index) {
    // takeItem passes ownership to the caller and gives null for a row that does not exist, which
    // delete accepts.
    QListWidgetItem* it = takeItem(index);
    delete it;
    return it != nullptr;
}

void CColorListBox::RefreshBackground(bool erase) {
    KZUI::InvalidateInParent(this, erase);
}

// The swatch comes first because it moves the left edge of the rectangle in which the text and the
// focus frame are then drawn.
void CColorListBox::DrawItem(SDrawItemStruct& request) {
    DrawSwatch(request);
    DrawItemText(request);
    DrawFocus(request);
}

void CColorListBox::DrawSwatch(SDrawItemStruct& request) {
    const std::uint32_t swatch = GetSwatchColor(request.item);
    if (swatch == kNoItemColour) return;
    CRect& r = request.rect;
    // In a row of 100 by 20, the side is 20, the square is 12 by 12 and the text starts 20 pixels
    // further right. At a side of 8 or less no square is left, but the text is still moved.
    const int side = std::min(r.Width(), r.Height());
    const CRect square(r.left + 4, r.top + 4, r.left + side - 4, r.top + side - 4);
    if (!square.IsRectEmpty()) {
        request.dc->FillSolidRect(square, swatch);
        request.dc->FrameRect(square, GetColourByIndex(0));
    }
    r.left += side;
}

void CColorListBox::DrawItemText(SDrawItemStruct& request) {
    if (request.item < 0) return;
    const auto [text, back] = GetItemColors(request.item);
    // Style bit 2 swaps the colours of selected rows for their inverse; a row without a background
    // then inverts only its text.
    const bool invert = (m_style & 2) && (request.state & ODS_SELECTED);
    CDrawDC& dc = *request.dc;
    if (back == kNoItemColour) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(InvertColour(back, invert));
        // Opaque text covers just its own extent, so the rest of the row has to be filled first.
        dc.FillSolidRect(request.rect, InvertColour(back, invert));
    }
    dc.SetTextColor(InvertColour(text, invert));
    dc.TextOut(request.rect.TopLeft(), ItemText(request.item));
}

void CColorListBox::DrawFocus(SDrawItemStruct& request) {
    if ((m_style & 1) && (request.action & ODA_FOCUS) && (request.state & ODS_FOCUS))
        request.dc->DrawFocusRect(request.rect);
    if ((m_style & 4) && (request.action & ODA_SELECT) && (request.state & ODS_SELECTED))
        request.dc->DrawFocusRect(request.rect);
}
