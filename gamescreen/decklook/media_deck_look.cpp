/*
 * Answers the deck dialogs' requests for pictures, colours and fonts out of the graphics caches
 * and tables that the rest of the program draws from. A missing picture comes back as an empty
 * QImage and an unknown font as the application's own, so callers need no error path.
 */
#include "gamescreen/decklook/media_deck_look.h"

#include <QApplication>

#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/tables_startup.h"

namespace {

QImage Cached(const std::string& path, int reportMode) {
    CDIB* dib = GetImage(path, reportMode);
    return dib ? DibToQImage(*dib) : QImage();
}

} // namespace

QImage CMediaDeckLook::DeckImage(const std::string& name, const std::string& extension) {
    return Cached("deck\\" + name + "." + extension, 3);
}

// A house picture that fails to load stays empty: logged, not squawked.
QImage CMediaDeckLook::InterfaceImage(const std::string& name, const std::string& extension) {
    return Cached("intrface\\" + name + "." + extension, 2);
}

// A COLORREF keeps red in its low byte and blue in the third: 0x00D2FAFA comes out as (250, 250,
// 210).
QColor CMediaDeckLook::Colour(int index) {
    const COLORREF c = GetColourByIndex(index);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont CMediaDeckLook::Font(int id) {
    if (CFont* font = GetFontById(id)) return font->Font();
    return QApplication::font();
}

void InstallMediaDeckLook() {
    // Static because the dialogs keep using the look through this pointer long after the call
    // returns.
    static CMediaDeckLook look;
    qvdeckui::SetDeckLook(&look);
}

void InitMediaAndTables() {
    KZ::InitMediaLibrary();
    RegisterGameScreenTables();
    InstallMediaDeckLook();
}
