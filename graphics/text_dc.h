#pragma once
// Text drawn into bitmaps: KZ::CTextDC renders text into a device bitmap
// (a QImage with a QPainter over it, no antialiasing), and the functions
// below key-copy such text onto a CDIB, so only the glyphs land. Device
// bitmaps become packed bitmaps by our own pixel conversion.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "graphics/dib_memory.h"
#include "graphics/pixel_traits.h"

class CDIB;
class CFont;

inline constexpr COLORREF kNoColour = 0xFFFFFFFFu;

// The framework's device bitmap: a 32-bit image, or none ("no handle").
class CBitmap {
public:
    bool HasHandle() const { return !m_image.isNull(); }
    bool CreateCompatibleBitmap(CSize size);
    void DeleteObject() { m_image = QImage(); }
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    CSize GetSize() const { return CSize(m_image.width(), m_image.height()); }

private:
    QImage m_image;
};

// A block of memory as a handle holds it: a packed bitmap made by
// DibFromBitmap.
struct SGlobalMemory {
    DibBlock block;
    std::uint32_t size = 0;
};
using HGLOBAL = std::unique_ptr<SGlobalMemory>;

// The packed bitmap of a device bitmap (compression 0 only; bit count 0 is
// the bitmap's own, 32), or none.
HGLOBAL DibFromBitmap(const CBitmap* bitmap, std::uint32_t compression, int bitCount);

// DrawText format flags.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOPREFIX = 0x800;
// The Qt alignment and text flags of a DrawText format.
int DrawTextFlagsToQt(unsigned format);

namespace KZ {

class CTextDC {
public:
    // White on black.
    CTextDC();
    // Text -1: white. Background -1: black, or white for black text.
    CTextDC(COLORREF text, COLORREF background);
    ~CTextDC();
    CTextDC(const CTextDC&) = delete;
    CTextDC& operator=(const CTextDC&) = delete;

    bool Init(COLORREF text, COLORREF background);
    bool IsUsable() const { return m_usable; }
    void SelectFont(CFont* font);
    void SelectBitmap(CBitmap* bitmap);
    void SelectFontAndMeasure(CFont* font, const std::string& text);
    void SetSize(CSize size) { m_size = size; }
    CSize GetSize() const { return m_size; }
    // A bitmap without a handle is made at the current size and filled with
    // the background; one with a handle is selected as it is.
    bool PrepareBitmap(CBitmap* bitmap);
    COLORREF GetTextColour() const { return m_text; }
    COLORREF GetBkColour() const { return m_background; }
    CSize GetTextExtent(const std::string& text) const;
    void TextOut(int x, int y, const std::string& text);
    void DrawText(const std::string& text, const CRect& rect, unsigned format);

private:
    void EndPainting();
    COLORREF m_text = 0;
    COLORREF m_background = 0;
    bool m_usable = false;
    CSize m_size;
    CBitmap* m_bitmap = nullptr;
    CFont* m_font = nullptr;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace KZ

// Renders the text at (0, 0) into the bitmap; answers the background.
COLORREF RenderText(CBitmap* bitmap, const std::string& text, CFont* font, COLORREF textColour,
                    COLORREF background, CSize* size);
COLORREF RenderTextBox(CBitmap* bitmap, const std::string& text, CFont* font, COLORREF textColour,
                       COLORREF background, unsigned format, CSize box);
// Key-copies the whole bitmap onto the target; answers the blit's size.
CSize BlitTextBitmap(CDIB* target, CPoint point, const CBitmap* bitmap, COLORREF key);
// Text on the picture, with the picture's colour at the point as the key.
CSize DrawTextOnDib(CDIB* target, CPoint point, const std::string& text, CFont* font,
                    COLORREF textColour);
CSize DrawTextBoxOnDib(CDIB* target, CPoint point, const std::string& text, CFont* font,
                       COLORREF textColour, unsigned format, CSize box);
