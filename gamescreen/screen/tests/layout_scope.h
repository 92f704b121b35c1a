#pragma once
// The screen's layout records for the length of a test, left as found: the
// game window registers them once per process and never again.
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"

namespace qvtest {

class ScreenLayoutScope {
public:
    ScreenLayoutScope() : m_wasEmpty(LayoutRectCount() == 0) { RegisterScreenLayouts(); }
    ~ScreenLayoutScope() {
        if (m_wasEmpty) ClearScreenLayoutTable();
    }
    ScreenLayoutScope(const ScreenLayoutScope&) = delete;
    ScreenLayoutScope& operator=(const ScreenLayoutScope&) = delete;

private:
    bool m_wasEmpty;
};

} // namespace qvtest
