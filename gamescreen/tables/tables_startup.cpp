/*
 * Registers the game screen's fonts, then its layouts, once per process; later calls do nothing.
 */
#include "gamescreen/tables/tables_startup.h"

#include "gamescreen/tables/font_table.h"
#include "gamescreen/tables/window_layout.h"

void RegisterGameScreenTables() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameScreenFonts();
    RegisterScreenLayouts();
}
