/*
 * Checks the window helpers on small widget trees: finding controls by id, posting and sending
 * commands, key routing, geometry and searching windows by title, and then the text measuring
 * functions. The widgets are built in each test and children belong to their parents, so nothing
 * carries over. The posted command needs a run of the event loop before its effect can be seen.
 */
#include "foundation/ui/window_utils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/ui/find_window.h"
#include "foundation/ui/text_measure.h"

namespace {

using namespace KZUI;

// Records the id and code of each command event in order of arrival, so a test can tell whether a
// command was delivered yet. Other events go on to QWidget.
class CommandSink : public QWidget {
public:
    bool event(QEvent* e) override {
        if (e->type() == CCommandEvent::EventType()) {
            // The cast is valid because the event type was compared first.
            auto* c = static_cast<CCommandEvent*>(e);
            ids.push_back(c->Id());
            codes.push_back(c->Code());
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<int> ids, codes;
};

TEST(WindowUtilsTest, ControlsAreFoundByIdUpwardsAndListedInOrder) {
    CommandSink outer;
    auto* ok = new QLabel("OK", &outer);
    SetControlId(ok, 1);
    auto* inner = new QWidget(&outer);
    SetControlId(inner, 100);
    auto* edit = new QLineEdit("name", inner);
    SetControlId(edit, 7);
    new QWidget(inner); // no id

    using Found = std::pair<QWidget*, QWidget*>;
    // The answer pairs the control with the parent it was found under. Id 7 is a child of inner
    // itself; id 1 is found one level up, under outer.
    EXPECT_EQ(FindDlgItemUpwards(inner, 7), Found(edit, inner));
    EXPECT_EQ(FindDlgItemUpwards(inner, 1), Found(ok, &outer));
    EXPECT_EQ(FindDlgItemUpwards(inner, 99), Found(nullptr, nullptr));
    EXPECT_EQ(ChildControlIds(inner), std::vector<int>{7});
    // The inner children come first, then outer's in creation order, which include inner's own id
    // 100. The child without an id is left out here but still counts as a child below.
    EXPECT_EQ(ChildControlIdsUpwards(inner), (std::vector<int>{7, 1, 100}));
    EXPECT_EQ(WindowedChildCount(inner), 2);
    EXPECT_EQ(WindowedChildCount(nullptr), 0);
    EXPECT_EQ(WindowTextOf(edit), "name");
    EXPECT_EQ(WindowTextOf(nullptr), "");
    EXPECT_TRUE(IsWithin(&outer, edit));
    EXPECT_FALSE(IsWithin(edit, &outer));
    EXPECT_FALSE(IsWithin(&outer, nullptr));

    PostCommand(&outer, 1, 5);
    EXPECT_TRUE(outer.ids.empty()); // posted: queued
    QApplication::processEvents();
    EXPECT_EQ(outer.ids, std::vector<int>{1});
    // A sent command arrives before the call returns, so its id is there without processing
    // events.
    EXPECT_TRUE(SendCommand(&outer, 2, 0));
    EXPECT_EQ(outer.ids, (std::vector<int>{1, 2}));
}

TEST(WindowUtilsTest, EnterAndEscapeGoToMultiLineEdits) {
    QWidget dialog;
    auto* memo = new QPlainTextEdit(&dialog);
    auto* line = new QLineEdit(&dialog);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    using Target = std::pair<int, QWidget*>;
    // The key is reported for either kind of edit, but the widget is given only when it takes
    // several lines.
    EXPECT_EQ(EnterEscapeTarget(memo, &enter), Target(VK_RETURN, memo));
    EXPECT_EQ(EnterEscapeTarget(line, &esc), Target(VK_ESCAPE, nullptr));
    EXPECT_EQ(EnterEscapeTarget(memo, &a), Target(0, nullptr));
    EXPECT_TRUE(IsMultiLineEdit(memo));
    EXPECT_FALSE(IsMultiLineEdit(line));
}

TEST(WindowUtilsTest, GeometryInParentCoordinates) {
    QWidget parent;
    parent.resize(300, 200);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 20, 50, 40);
    EXPECT_EQ(ClientSize(child), CSize(50, 40));
    EXPECT_EQ(RectInParent(child, &parent), CRect(10, 20, 60, 60));
    // The answer is the old right edge, 60. With 0 as the edge the offset applies to the current
    // one: 60 + 15 = 75, so the width grows to 65.
    EXPECT_EQ(SetRightEdge(child, 0, 15), 60);
    EXPECT_EQ(child->geometry(), QRect(10, 20, 65, 40));
    // A given edge replaces the current one before the offset: 100 - 5 = 95.
    EXPECT_EQ(SetRightEdge(child, 100, -5), 75);
    EXPECT_EQ(RectInParent(child, &parent), CRect(10, 20, 95, 60));
    SetPosAndSize(child, nullptr, {1, 2}, {3, 4});
    EXPECT_EQ(RectInParent(child, &parent), CRect(1, 2, 4, 6));
    ToggleVisible(child);
    EXPECT_TRUE(child->isHidden());
    EXPECT_EQ(SetRightEdge(nullptr, 1, 1), 0);
}

TEST(WindowUtilsTest, FindWindowByLoweredTitle) {
    QWidget w;
    w.setWindowTitle("Vendor AD Window");
    w.show();
    SFindWindow find("ad window");
    REnumWindows::Enumerate(find);
    EXPECT_TRUE(find.found);
    // The text of the window found is stored in lower case, which is why the search title is given
    // in lower case too.
    EXPECT_EQ(find.text, "vendor ad window");
    EXPECT_EQ(find.window, &w);
    SFindWindow none("no such title");
    REnumWindows::Enumerate(none);
    EXPECT_FALSE(none.found);
}

TEST(TextMeasureTest, LinesAndFitting) {
    QFont font("Liberation Sans", 10);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const int one = LinesNeeded(font, text, {10000, 20});
    EXPECT_EQ(one, 1);
    EXPECT_GT(LinesNeeded(font, text, {40, 20}), 3);
    EXPECT_EQ(LinesNeeded(font, text, {0, 20}), 0);
    QFont big("Liberation Sans", 40);
    // The big font comes first but needs more than three lines of 200, so the small one is chosen.
    const QFont* fitted = FitFont(text, {200, 20}, {&big, &font, nullptr}, 3);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted, &font);
    EXPECT_EQ(FitFont(text, {5, 5}, {&big, nullptr}, 1), nullptr);
    EXPECT_TRUE(TextFits("short", CRect(0, 0, 400, 100), font));
    EXPECT_FALSE(TextFits(text, CRect(0, 0, 30, 10), font));
    QWidget w;
    w.setFont(font);
    // The height is ten times that of the sample VisibleLines measures, so the quotient is exactly
    // 10.
    w.resize(100, 10 * QFontMetrics(font).boundingRect("gM`").height());
    EXPECT_EQ(VisibleLines(&w), 10);
}

} // namespace
