#pragma once
// The device context that owner-drawn controls paint through: a QPainter
// with the system context's text state (text colour, opaque or transparent
// text background), solid fills, frames, lines and bitmaps. Rectangles are
// ours (right and bottom exclusive).
#include <QPainter>
#include <cstdint>
#include <string>

#include "foundation/geometry.h"
#include "graphics/device_context.h"

class QFont;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

QColor ColourOf(std::uint32_t colour);
QRect ToQRect(const CRect& rect);

class CDrawDC : public CDC {
public:
    explicit CDrawDC(QPainter* painter);
    QPainter* Painter() const { return m_painter; }

    std::uint32_t SetTextColor(std::uint32_t colour);
    std::uint32_t SetBkColor(std::uint32_t colour);
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    std::uint32_t GetTextColor() const { return m_textColour; }
    void SelectFont(const QFont& font);

    void FillSolidRect(const CRect& rect, std::uint32_t colour);
    // A frame one pixel wide inside the rectangle.
    void FrameRect(const CRect& rect, std::uint32_t colour);
    void DrawFocusRect(const CRect& rect);
    void Line(CPoint from, CPoint to, std::uint32_t colour, int width = 1);
    // The text with its top-left corner at the point, in the text colour;
    // an opaque background fills the text's box first.
    void TextOut(CPoint point, const std::string& text);
    // Centred on one line in the rectangle.
    void DrawCentredText(const CRect& rect, const std::string& text);
    // In the rectangle as Qt's alignment and wrapping flags place it, in the
    // text colour.
    void DrawTextIn(const CRect& rect, const std::string& text, int qtFlags);
    CSize TextExtent(const std::string& text) const;

    int StretchDIBits(CPoint targetPoint, CSize targetSize, CPoint sourcePoint, CSize sourceSize,
                      CDIB& bitmap, std::uint32_t rop) override;
    std::uint32_t LastError() const override { return m_lastError; }

private:
    QPainter* m_painter;
    std::uint32_t m_textColour = 0;
    std::uint32_t m_bkColour = 0xFFFFFF;
    int m_bkMode = OPAQUE;
    std::uint32_t m_lastError = 0;
};
