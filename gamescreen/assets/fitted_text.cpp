/*
 * Chooses a font for a text and a box, then draws with it or gives it to a control. The paths all
 * meet in ChooseFitFont, which offers the fonts in list order to KZUI::FitFont. When nothing fits,
 * drawing falls back to the last font of the list, and a control to Qt's default. Drawn text is
 * taken as CP-1252 and converted for Qt, and the painter keeps the pen, font and background mode
 * set here.
 */
#include "gamescreen/assets/fitted_text.h"

#include <QPainter>
#include <QWidget>

#include <cstdio>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/ui/text_measure.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/text_dc.h"
#include "platform/cp1252.h"

namespace {

// Borrowed from the font table, so good only while that font exists.
const CFont* g_lastFont = nullptr;

// Keeps the order and the addresses, by which ChooseFitFont finds its way back to the CFont.
std::vector<const QFont*> QtFonts(const std::vector<CFont*>& fonts) {
    std::vector<const QFont*> out;
    for (CFont* f : fonts)
        if (f) out.push_back(&f->Font());
    return out;
}

} // namespace

const std::vector<CFont*>& FitFontList() {
    // Looked up at every use: the font table may have been rebuilt since.
    static std::vector<CFont*> list;
    // The same vector is refilled at each call, so a reference from an earlier call sees the
    // change. Ids without a font are left out, and the list can be empty.
    list.clear();
    for (int id : {20, 19, 18, 8, 12, 7})
        if (CFont* f = GetFontById(id)) list.push_back(f);
    return list;
}

CFont* ChooseFitFont(const std::string& text, CSize box, int maxLines) {
    const std::vector<CFont*>& fonts = FitFontList();
    const QFont* chosen = KZUI::FitFont(text, box, QtFonts(fonts), maxLines);
    // Matched by address, not by equal font settings.
    for (CFont* f : fonts)
        if (chosen == &f->Font()) return f;
    return nullptr;
}

void DrawFittedText(QPainter& dc, const std::string& text, const CRect& rect, COLORREF colour,
                    int maxLines, unsigned format) {
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    CFont* chosen = ChooseFitFont(text, rect.Size(), maxLines);
    // Without a choice the last font tried stays selected.
    const CFont* used = chosen ? chosen : (FitFontList().empty() ? nullptr : FitFontList().back());
    if (used) dc.setFont(used->Font());
    g_lastFont = used;
    dc.drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), DrawTextFlagsToQt(format),
                QString::fromStdString(qvplatform::Cp1252ToUtf8(text)));
    // The registry is read last, after the cheap tests; a text that fitted no font is not logged.
    if (chosen && text != "0 " && ReadRegistryFlag("Debug", "_LogFitText", kFlagOff)) {
        char height[16];
        std::snprintf(height, sizeof height, "%3d", chosen->Height());
        KZ::SLogSentry(5) << rect.Width() << "x" << rect.Height() << " " << chosen->FaceName()
                          << " " << height << " \"" << text << "\"";
    }
}

void DrawFittedTextWhite(QPainter& dc, const std::string& text, const CRect& rect, int maxLines,
                         unsigned format) {
    DrawFittedText(dc, text, rect, GetColourByIndex(137), maxLines, format);
}

// The separator is measured but not drawn: it reserves the gap. "Life" and "12" with separator " "
// are fitted as "Life 12", then drawn at opposite edges of one box.
void DrawFittedPair(QPainter& dc, const std::string& left, const std::string& right,
                    const CRect& rect, COLORREF colour, int maxLines,
                    const std::string& separator) {
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    CFont* chosen = ChooseFitFont(left + separator + right, rect.Size(), maxLines);
    const CFont* used = chosen ? chosen : (FitFontList().empty() ? nullptr : FitFontList().back());
    if (used) dc.setFont(used->Font());
    g_lastFont = used;
    const QRect box(rect.left, rect.top, rect.Width(), rect.Height());
    const int flags = maxLines > 1 ? Qt::TextWordWrap : Qt::TextSingleLine;
    dc.drawText(box, Qt::AlignLeft | Qt::AlignTop | flags,
                QString::fromStdString(qvplatform::Cp1252ToUtf8(left)));
    dc.drawText(box, Qt::AlignRight | Qt::AlignTop | flags,
                QString::fromStdString(qvplatform::Cp1252ToUtf8(right)));
}

const CFont* LastFittedFont() {
    return g_lastFont;
}

// True means that the layout and the control exist, not that the text fits.
bool FitControlFont(QWidget* control, const std::string& text, int layoutId, int variant,
                    int maxLines) {
    const CRect* rect = GetLayoutRect(layoutId, variant);
    if (!rect || !control) return false;
    CFont* chosen = ChooseFitFont(text, rect->Size(), maxLines);
    // No font at all when none fits: the control's default.
    control->setFont(chosen ? chosen->Font() : QFont());
    return true;
}

bool MoveAndFitControl(QWidget* control, const std::string& text, int layoutId, int variant,
                       int maxLines) {
    // A failed move leaves the control's font as it was.
    if (!MoveControlToLayout(control, layoutId, variant)) return false;
    return FitControlFont(control, text, layoutId, variant, maxLines);
}
