#pragma once
// Measuring text against boxes and fitting fonts, for panes and tiles that
// must show a text in a fixed space.
#include <string>
#include <vector>

#include "foundation/geometry.h"

class QFont;
class QPaintDevice;
class QWidget;

namespace KZUI {

// The size of the picture a painter draws into; 0 x 0 for none.
CSize CurrentBitmapSize(const QPaintDevice* device);
// The text's width over the box width, rounded up (0 for an empty box).
int LinesNeeded(const QFont& font, const std::string& text, CSize box);
// The first font for which the text needs at most `maxLines` lines; none
// when no font fits.
const QFont* FitFont(const std::string& text, CSize box, const std::vector<const QFont*>& fonts,
                     int maxLines);
// LinesNeeded with the window's font; an empty box means its client size.
int WindowTextLines(const QWidget* window, const std::string& text, CSize box);
// Laid out with word breaks in the rectangle, the text fits it.
bool TextFits(const std::string& text, const CRect& rect, const QFont& font);
// Text lines that fit the window's client height.
int VisibleLines(const QWidget* window);

} // namespace KZUI
