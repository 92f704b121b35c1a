/*
 * Checks two things a tool bar works out for itself: which entries of its right-click menu are
 * enabled, and how large it is from its visible buttons. A bar subclass records the menu's entries
 * instead of opening the menu, and a parent widget plays the part of the command handler. Each
 * test registers the filter bar resources first and clears the process-wide tables at its end.
 */
#include "editor/widgets/calc_tool_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "editor/widgets/filter_bar_resources.h"
#include "foundation/ui/command_target.h"
#include "foundation/ui/menus.h"
#include "foundation/ui/ui_resources.h"

namespace {

// A frame that handles "Select All" (32600) and "Clear All Filter Bars"
// (32604) and checks the first.
class SFrame : public QWidget, public KZUI::ICommandTarget {
public:
    bool HasCommandHandler(int id) const override { return id == 32600 || id == 32604; }
    bool UpdateCommandUI(KZUI::SCmdUI& state) override {
        if (state.id != 32600) return false;
        state.SetCheck(true);
        return true;
    }
};

// Records the menu it would show instead of blocking on it.
class SBar : public CCalcToolBar {
public:
    using CCalcToolBar::CCalcToolBar;
    std::vector<std::pair<int, bool>> shown; // (command, enabled)
    int ExecContextMenu(QMenu* menu, const QPoint&) override {
        // Entries whose id is 0 are left out, so the record holds commands only.
        for (QAction* a : menu->actions())
            if (int id = KZUI::MenuItemId(a)) shown.emplace_back(id, a->isEnabled());
        return 0;
    }
};

} // namespace

TEST(CalcToolBar, RightClickMenuDisablesCommandsNobodyHandles) {
    RegisterFilterBarResources();
    SFrame frame;
    frame.resize(300, 60);
    SBar bar(&frame);
    bar.resize(300, 30);
    bar.ContextMenus().push_back({104, -1});
    frame.show();
    QTest::mouseClick(&bar, Qt::RightButton, Qt::NoModifier, QPoint(150, 10));
    // The frame handles 32600 and 32604, so the three between them are disabled. 32604 stays
    // enabled although UpdateCommandUI answers false for it: having a handler is enough.
    EXPECT_EQ(bar.shown,
              (std::vector<std::pair<int, bool>>{
                  {32600, true}, {32601, false}, {32602, false}, {32603, false}, {32604, true}}));
    auto menu = bar.BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().front()->isChecked());

    SBar empty(&frame);
    // An id that yields no menu gives null, not an empty menu.
    empty.ContextMenus().push_back({999, -1});
    EXPECT_EQ(empty.BuildContextMenu(), nullptr);
    KZUI::ClearUiResources();
}

TEST(CalcToolBar, LayoutTakesTheButtonsMaximumSizeFirst) {
    RegisterFilterBarResources();
    QWidget frame;
    SBar bar(&frame);
    ASSERT_TRUE(bar.LoadToolBar(5));
    ASSERT_GT(bar.GetCount(), 1);
    frame.show();
    int width = 0, height = 0;
    for (QAction* a : bar.actions()) {
        // The buttons stand in one row, so widths add up and the tallest button sets the height;
        // hidden actions count for nothing.
        if (QWidget* w = bar.widgetForAction(a); w && a->isVisible()) {
            width += w->sizeHint().width();
            height = std::max(height, w->sizeHint().height());
        }
    }
    EXPECT_EQ(bar.GetMaxSize(), (CSize{width, height}));
    EXPECT_EQ(bar.CalcDynamicLayout(-1, 2), KZUI::BarLayoutSize(&bar));
    EXPECT_EQ(bar.LastMaxSize(), (CSize{width, height}));
    // Hiding a button shrinks the maximum size.
    bar.ActionOf(0)->setVisible(false);
    // LastMaxSize is what the latest layout call worked out, so a layout must run before the
    // smaller size can be read.
    bar.CalcFixedLayout(false, true);
    EXPECT_LT(bar.LastMaxSize().cx, width);
    KZUI::ClearUiResources();
}
