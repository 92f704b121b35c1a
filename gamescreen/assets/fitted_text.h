#pragma once
// Names fitted into small fixed boxes: the largest font of a fixed list in
// which the text is estimated to fit the allowed number of lines.
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "graphics/tables/colour_tables.h"

class CFont;
class QPainter;
class QWidget;

// Fonts 20, 19, 18, 8, 12, 7, made on first use.
const std::vector<CFont*>& FitFontList();
// The first font of the list that fits; null when none does.
CFont* ChooseFitFont(const std::string& text, CSize box, int maxLines);

// Draws with the first fitting font (font 7 when none fits), transparent.
void DrawFittedText(QPainter& dc, const std::string& text, const CRect& rect, COLORREF colour,
                    int maxLines, unsigned format);
void DrawFittedTextWhite(QPainter& dc, const std::string& text, const CRect& rect, int maxLines,
                         unsigned format);
// Left text at the left edge and right text at the right edge of the
// rectangle, transparent, in the first font in which left + separator +
// right fits the lines (the last font when none does).
void DrawFittedPair(QPainter& dc, const std::string& left, const std::string& right,
                    const CRect& rect, COLORREF colour, int maxLines, const std::string& separator);
// The font the last DrawFittedText or DrawFittedPair drew with (tests).
const CFont* LastFittedFont();

bool FitControlFont(QWidget* control, const std::string& text, int layoutId, int variant,
                    int maxLines);
bool MoveAndFitControl(QWidget* control, const std::string& text, int layoutId, int variant,
                       int maxLines);
