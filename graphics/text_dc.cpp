/*
 * Renders text into 32-bit device bitmaps, converts those to packed bitmaps and lays the glyphs
 * over a picture. DrawTextOnDib takes the picture's colour at the point as key, RenderText paints
 * on a ground of that key, and BlitTextBitmap converts the result and key-copies it. Within
 * KZ::CTextDC the size has to be set, by measuring or SetSize, before PrepareBitmap, which creates
 * the bitmap and opens the painter that TextOut and DrawText need. The context keeps plain
 * pointers to the font and bitmap, so both must outlive their use in it.
 */
#include "graphics/text_dc.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/dib_header.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "platform/cp1252.h"

namespace {

// A COLORREF holds red in its lowest byte, the reverse of a QRgb: 0x0000FF is pure red.
QColor ToQColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString ToQText(const std::string& text) {
    return QString::fromUtf8(qvplatform::Cp1252ToUtf8(text));
}

// Centre wins when both centre and right are set. For example 0x25 (single line, vertical centre,
// centre) becomes AlignHCenter, AlignVCenter, TextSingleLine and, as DT_NOPREFIX is absent,
// TextShowMnemonic.
int QtFlags(unsigned format) {
    int flags = 0;
    flags |= (format & DT_CENTER)  ? Qt::AlignHCenter
             : (format & DT_RIGHT) ? Qt::AlignRight
                                   : Qt::AlignLeft;
    // Vertical placement applies to single lines only, as the system's.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // A single line never wraps, so DT_SINGLELINE overrides DT_WORDBREAK.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return flags;
}

// Measuring and painting both take their font from here, so they agree even when no font was
// selected.
QFont FontOf(const CFont* font) {
    if (font) return font->Font();
    return MakeQtFont(-12, 400, false, "Arial");
}

} // namespace

int DrawTextFlagsToQt(unsigned format) {
    return QtFlags(format);
}

// A refused size leaves the present image untouched. On success the pixels are not yet
// initialised; the caller has to fill them, as PrepareBitmap does.
bool CBitmap::CreateCompatibleBitmap(CSize size) {
    if (size.cx <= 0 || size.cy <= 0 || size.cx > kDibMaxDimension || size.cy > kDibMaxDimension)
        return false;
    m_image = QImage(size.cx, size.cy, QImage::Format_RGB32);
    return !m_image.isNull();
}

// Builds header and pixel rows in one block. Null comes back for a missing image, a compression
// other than plain rows, a depth other than 16, 24 or 32, or a failed allocation.
HGLOBAL DibFromBitmap(const CBitmap* bitmap, std::uint32_t compression, int bitCount) {
    if (!bitmap || !bitmap->HasHandle()) return nullptr;
    if (bitCount == 0) bitCount = 32;
    if (compression != kDibPlainRows || (bitCount != 16 && bitCount != 24 && bitCount != 32))
        return nullptr;
    const QImage& image = bitmap->Image();
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    const std::int64_t stride = DibRowBytes(width, bitCount);
    const std::int64_t imageBytes = stride * height;
    auto memory = std::make_unique<SGlobalMemory>();
    memory->size = static_cast<std::uint32_t>(kDibHeaderBytes + imageBytes);
    // The zeroed block matters: the loop writes colour bytes only, so any row padding and the
    // fourth byte of a 32-bit pixel keep their zero.
    memory->block = GlobalAllocZeroed(memory->size);
    if (!memory->block) return nullptr;
    SDibHeader header{};
    header.biSize = kDibHeaderBytes;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitCount);
    header.biCompression = compression;
    header.biSizeImage = static_cast<std::uint32_t>(imageBytes);
    std::memcpy(memory->block.get(), &header, sizeof header);
    // Rows bottom-up, channels narrowed by our own rule (v >> 3).
    std::uint8_t* bits = memory->block.get() + kDibHeaderBytes;
    for (std::int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Image row 0 goes to the last row of the block: with a height of 3 it is written at 2 *
        // stride.
        std::uint8_t* row = bits + stride * (height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            if (bitCount == 16) {
                // Five bits per channel, top bit clear. Red 255, green 128, blue 8 become 31, 16
                // and 1, which pack to 0x7E01 and are stored low byte first as 01 7E.
                const std::uint16_t w =
                    static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[2 * x] = static_cast<std::uint8_t>(w);
                row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
            } else {
                std::uint8_t* p = row + x * (bitCount / 8);
                p[0] = static_cast<std::uint8_t>(b);
                p[1] = static_cast<std::uint8_t>(g);
                p[2] = static_cast<std::uint8_t>(r);
            }
        }
    }
    return memory;
}

// Takes over the pixel block; the emptied holder is destroyed on return. The start address is read
// before the block is moved away, and LocateBits runs after Attach because it works on the
// attached memory.
bool CDIB::AttachGlobal(std::unique_ptr<SGlobalMemory> memory) {
    if (!memory || !memory->block) return false;
    std::uint8_t* start = memory->block.get();
    Attach(std::move(memory->block), nullptr, start, memory->size);
    LocateBits();
    return !IsEmpty();
}

bool CDIB::FromBitmap(const CBitmap* bitmap) {
    return AttachGlobal(DibFromBitmap(bitmap, kDibPlainRows, 0));
}

namespace KZ {

CTextDC::CTextDC() : CTextDC(GetColourByIndex(137), GetColourByIndex(0)) {}

CTextDC::CTextDC(COLORREF text, COLORREF background) {
    // The text colour is settled first, because the default background depends on it.
    if (text == kNoColour) text = GetColourByIndex(137);
    if (background == kNoColour)
        background = text == GetColourByIndex(0) ? GetColourByIndex(137) : GetColourByIndex(0);
    Init(text, background);
}

CTextDC::~CTextDC() {
    EndPainting();
}

// Without an application object the context stays unusable: extents are empty, no painter is
// opened and the drawing calls do nothing.
bool CTextDC::Init(COLORREF text, COLORREF background) {
    m_text = text;
    m_background = background;
    // Glyphs need the font machinery of a running GUI application.
    m_usable = QGuiApplication::instance() != nullptr;
    return m_usable;
}

void CTextDC::EndPainting() {
    m_painter.reset();
}

void CTextDC::SelectFont(CFont* font) {
    m_font = font;
    if (m_painter) m_painter->setFont(FontOf(m_font));
}

// Ends painting on the former bitmap first, since a QImage takes one painter at a time and the
// same bitmap may be selected again. Font and pen are set anew because each painter starts with
// its own defaults.
void CTextDC::SelectBitmap(CBitmap* bitmap) {
    EndPainting();
    m_bitmap = bitmap;
    if (!m_usable || !bitmap || !bitmap->HasHandle()) return;
    m_painter = std::make_unique<QPainter>(&bitmap->Image());
    // Smoothing would blend edge pixels between text and background; those would no longer equal
    // the key and would be copied as a fringe.
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setFont(FontOf(m_font));
    m_painter->setPen(ToQColor(m_text));
    m_painter->setBackgroundMode(Qt::TransparentMode);
}

// The height is that of a font line, whatever the text. Empty text therefore gives width 0, which
// CreateCompatibleBitmap refuses, so nothing is rendered and DrawTextOnDib ends with an empty
// size.
CSize CTextDC::GetTextExtent(const std::string& text) const {
    if (!m_usable) return CSize();
    QFontMetrics metrics(FontOf(m_font));
    return CSize(metrics.horizontalAdvance(ToQText(text)), metrics.height());
}

void CTextDC::SelectFontAndMeasure(CFont* font, const std::string& text) {
    SelectFont(font);
    m_size = GetTextExtent(text);
}

bool CTextDC::PrepareBitmap(CBitmap* bitmap) {
    if (!bitmap) return false;
    if (!bitmap->HasHandle()) {
        if (!m_usable || !bitmap->CreateCompatibleBitmap(m_size)) return false;
        // The fill is ours, word by word, so the key colour lies exact.
        const COLORREF c = m_background;
        bitmap->Image().fill(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    SelectBitmap(bitmap);
    return true;
}

void CTextDC::TextOut(int x, int y, const std::string& text) {
    if (!m_painter) return;
    QFontMetrics metrics(m_painter->font());
    // Qt places text by its baseline; adding the ascent makes y the top of the line.
    m_painter->drawText(QPoint(x, y + metrics.ascent()), ToQText(text));
}

void CTextDC::DrawText(const std::string& text, const CRect& rect, unsigned format) {
    if (!m_painter) return;
    m_painter->drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QtFlags(format),
                        ToQText(text));
}

} // namespace KZ

// The size is reported even when no bitmap could be prepared. The returned background is the
// resolved one, so a caller that passed kNoColour learns which key to use.
COLORREF RenderText(CBitmap* bitmap, const std::string& text, CFont* font, COLORREF textColour,
                    COLORREF background, CSize* size) {
    KZ::CTextDC dc(textColour, background);
    dc.SelectFontAndMeasure(font, text);
    if (dc.PrepareBitmap(bitmap)) dc.TextOut(0, 0, text);
    if (size) *size = dc.GetSize();
    return dc.GetBkColour();
}

COLORREF RenderTextBox(CBitmap* bitmap, const std::string& text, CFont* font, COLORREF textColour,
                       COLORREF background, unsigned format, CSize box) {
    KZ::CTextDC dc(textColour, background);
    // A zero box means the measured size of one text line; any other box is taken as given, and
    // the text is laid out inside it.
    if (box == CSize()) {
        dc.SelectFontAndMeasure(font, text);
    } else {
        dc.SelectFont(font);
        dc.SetSize(box);
    }
    if (dc.PrepareBitmap(bitmap)) dc.DrawText(text, CRect(CPoint(0, 0), dc.GetSize()), format);
    return dc.GetBkColour();
}

CSize BlitTextBitmap(CDIB* target, CPoint point, const CBitmap* bitmap, COLORREF key) {
    CDIB text;
    if (!text.FromBitmap(bitmap)) return CSize();
    return BlitKeyed(&text, target, point, CPoint(), CSize(), key);
}

// The context inside RenderText is gone before the bitmap is converted, so its painter has already
// finished with the image.
CSize DrawTextOnDib(CDIB* target, CPoint point, const std::string& text, CFont* font,
                    COLORREF textColour) {
    if (!target) return CSize();
    const COLORREF key = target->GetPixelColour(point);
    CBitmap bitmap;
    RenderText(&bitmap, text, font, textColour, key, nullptr);
    return BlitTextBitmap(target, point, &bitmap, key);
}

CSize DrawTextBoxOnDib(CDIB* target, CPoint point, const std::string& text, CFont* font,
                       COLORREF textColour, unsigned format, CSize box) {
    if (!target) return CSize();
    const COLORREF key = target->GetPixelColour(point);
    CBitmap bitmap;
    RenderTextBox(&bitmap, text, font, textColour, key, format, box);
    return BlitTextBitmap(target, point, &bitmap, key);
}
