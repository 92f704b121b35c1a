// The zooming dialog's growth and shrinking, its place in the design area,
// and a minimised parent.
#include "windowing/zoom_dialog.h"

#include <QPointer>

#include "graphics/dib.h"
#include "platform/time_scale.h"
#include "testsupport/event_wait.h"
#include "windowing/tests/dialogs_fixture.h"

namespace {

using qvtest::DialogTest;

// Records every non-empty size the dialog is given.
class SizeLog : public QObject {
public:
    std::vector<QSize> sizes;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            const QSize s = static_cast<QWidget*>(o)->size();
            if (sizes.empty() || sizes.back() != s) sizes.push_back(s);
        }
        return false;
    }
};

class ZoomTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        parent.setGeometry(0, 0, 800, 600);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    CZoomDialog* Make() {
        auto* dlg = new CZoomDialog(900, &parent);
        dlg->OnInitDialog();
        dlg->Image()->Create(CSize(100, 80), 24);
        dlg->ShowFull();
        dlg->installEventFilter(&log);
        log.sizes.clear();
        return dlg;
    }
    static bool WaitFor(const std::function<bool()>& done) { return qvtest::WaitUntil(done, 4000); }
    // The zoom's steps at a tenth of their interval.
    qvplatform::CTimeScaleScope fast{0.1};
    QWidget parent;
    SizeLog log;
};

TEST_F(ZoomTest, GrowsByDoublingToTheFullSizeAndShrinksByTheStep) {
    QPointer<CZoomDialog> dlg = Make();
    dlg->ZoomFrom(CPoint(400, 300));
    ASSERT_TRUE(WaitFor([&] { return !log.sizes.empty() && log.sizes.back() == QSize(100, 80); }));
    EXPECT_EQ(log.sizes, (std::vector<QSize>{{12, 10}, {24, 20}, {48, 40}, {96, 80}, {100, 80}}));
    log.sizes.clear();
    dlg->ZoomOut();
    ASSERT_TRUE(WaitFor([&] { return dlg.isNull(); })); // ended below zero
    ASSERT_GE(log.sizes.size(), 8u);
    EXPECT_EQ(log.sizes[0], QSize(88, 70));
    EXPECT_EQ(log.sizes[1], QSize(76, 60));
    EXPECT_EQ(log.sizes[7], QSize(4, 0));
}

TEST_F(ZoomTest, ZoomOutWhileGrowingStartsFromTheCurrentSize) {
    QPointer<CZoomDialog> dlg = Make();
    dlg->ZoomFrom(CPoint(400, 300));
    ASSERT_TRUE(WaitFor([&] { return log.sizes.size() >= 3; })); // 0 x 0, 12 x 10, 24 x 20
    dlg->ZoomOut();
    const CSize from = dlg->CurrentSize();
    EXPECT_FALSE(CZoomDialog::SizeLess(dlg->FullSize(), from));
    const std::size_t mark = log.sizes.size();
    ASSERT_TRUE(WaitFor([&] { return log.sizes.size() > mark; }));
    EXPECT_EQ(log.sizes[mark], QSize(from.cx - 12, from.cy - 10));
    ASSERT_TRUE(WaitFor([&] { return dlg.isNull(); }));
}

TEST_F(ZoomTest, StaysInsideTheDesignAreaNearTheRightEdge) {
    QPointer<CZoomDialog> dlg = Make();
    dlg->ZoomFrom(CPoint(795, 590));
    ASSERT_TRUE(WaitFor([&] { return !log.sizes.empty() && log.sizes.back() == QSize(100, 80); }));
    // The design area starts at the parent's client origin.
    const QPoint origin = parent.mapToGlobal(QPoint(0, 0));
    const QRect r = dlg->geometry();
    EXPECT_EQ(r.right() + 1, origin.x() + 800);
    EXPECT_EQ(r.bottom() + 1, origin.y() + 600);
    delete dlg;
}

TEST_F(ZoomTest, AMinimisedParentMakesItShrinkBackAtOnce) {
    QPointer<CZoomDialog> dlg = Make();
    dlg->ZoomFrom(CPoint(400, 300));
    parent.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(parent.isMinimized());
    ASSERT_TRUE(WaitFor([&] { return dlg.isNull(); }));
    EXPECT_EQ(log.sizes.back(), QSize(0, 0));
}

} // namespace
