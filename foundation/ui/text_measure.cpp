/*
 * Measures texts with Qt font metrics to tell how many lines they need, which font suits a box and
 * how many lines a window shows. LinesNeeded is the base for FitFont and WindowTextLines and
 * divides the unbroken width, while TextFits lays the text out with word breaks.
 */
#include "foundation/ui/text_measure.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QWidget>

#include "foundation/number_utils.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/qt_text.h"

namespace KZUI {

CSize CurrentBitmapSize(const QPaintDevice* device) {
    if (!device) return {};
    return {device->width(), device->height()};
}

int LinesNeeded(const QFont& font, const std::string& text, CSize box) {
    if (box.cx <= 0) return 0;
    const int width = QFontMetrics(font).horizontalAdvance(ToQString(text));
    // Adding cx - 1 rounds the division up: a width of 250 in a box of 100 gives 349 / 100 = 3. An
    // empty text gives 0.
    return (width + box.cx - 1) / box.cx;
}

const QFont* FitFont(const std::string& text, CSize box, const std::vector<const QFont*>& fonts,
                     int maxLines) {
    for (const QFont* f : fonts) {
        // A null entry ends the list, even if more fonts follow.
        if (!f) break;
        if (LinesNeeded(*f, text, box) <= maxLines) return f;
    }
    return nullptr;
}

int WindowTextLines(const QWidget* window, const std::string& text, CSize box) {
    if (!window) return 0;
    if (box.cx == 0 && box.cy == 0) box = CSize(window->width(), window->height());
    return LinesNeeded(window->font(), text, box);
}

bool TextFits(const std::string& text, const CRect& rect, const QFont& font) {
    const QRect need =
        QFontMetrics(font).boundingRect(ToQRect(rect), Qt::TextWordWrap, ToQString(text));
    return need.width() <= rect.Width() && need.height() <= rect.Height();
}

int VisibleLines(const QWidget* window) {
    if (!window) return 0;
    const QFontMetrics fm(window->font());
    int line = fm.boundingRect(QStringLiteral("gM`")).height();
    // A zero height must not become the divisor below.
    if (line == 0) line = fm.height() + 3;
    return RoundedQuotient(window->height(), line).Value();
}

} // namespace KZUI
