/*
 * Fills the font and layout tables once, so repeated calls keep built fonts.
 */
#include "graphics/tables/tables_startup.h"

#include "graphics/tables/font_table.h"
#include "graphics/tables/window_layout.h"

void RegisterGameScreenTables() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameScreenFonts();
    RegisterScreenLayouts();
}
