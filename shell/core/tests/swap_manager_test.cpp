// The swap manager over scripted views: consent, showing and hiding,
// release through message 8024, and the Enter and Escape keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/logstream.h"
#include "platform/message_box.h"
#include "shell/core/swap_manager.h"

namespace {

// One list for all the views, so the order of calls between views can be checked, and calls stay
// readable after a view has deleted itself. An entry is the slot and the call, such as "1Init".
std::vector<std::string> g_calls;

class FakeView : public ISwapVw {
public:
    FakeView(int id, QWidget* main) : m_id(id), m_main(main) {}
    // The window is a child of the main frame, which may delete it first; the QPointer is then
    // null and the delete does nothing.
    ~FakeView() override { delete m_window.data(); }
    // The call is noted before the failure is decided, so failed attempts show up too. A failed
    // Init leaves Window() null.
    bool Init(int index, BSwapVwManager* manager) override {
        ISwapVw::Init(index, manager);
        Note("Init");
        if (failInit) return false;
        m_window = new QWidget(m_main);
        m_window->hide();
        m_edit = new QPlainTextEdit(m_window);
        return true;
    }
    void ReleaseResources() override { Note("Release"); }
    QWidget* Window() override { return m_window; }
    // The view deletes itself, so it must be on the heap and nobody may use it after this call.
    void Destroy() override {
        Note("Destroy");
        delete this;
    }
    bool MayEnter() override {
        Note("MayEnter");
        return mayEnter;
    }
    bool MayLeave() override {
        Note("MayLeave");
        return mayLeave;
    }
    void OnEnterKey() override { Note("Enter"); }
    void OnEscapeKey() override { Note("Escape"); }
    QPlainTextEdit* Edit() const { return m_edit; }

    bool mayEnter = true, mayLeave = true, failInit = false;

private:
    void Note(const char* what) { g_calls.push_back(std::to_string(m_id) + what); }
    int m_id;
    QWidget* m_main;
    QPointer<QWidget> m_window;
    QPlainTextEdit* m_edit = nullptr;
};

class SwapManagerTest : public ::testing::Test {
protected:
    SwapManagerTest() {
        g_calls.clear();
        qvplatform::SetHeadlessMode(1);
        main.resize(800, 600);
        splash = new FakeView(0, &main);
        SSwapManagerSetup setup;
        for (int i = 1; i < 5; ++i)
            setup.factories[i] = [this, i]() -> ISwapVw* {
                // The flag is read when the view is asked for, not when the factory is stored, so
                // a test can switch a slot off after the manager is built.
                if (!makes[i]) return nullptr;
                auto* v = new FakeView(i, &main);
                // Nothing resets this pointer when the view is destroyed; use it only while the
                // view lives or after a new one has been made.
                made[i] = v;
                if (configure) configure(*v);
                return v;
            };
        manager = std::make_unique<CFWSwapVwManager>(splash, &main, nullptr, std::move(setup));
        // The splash has no window until its Init has run, which happens in the manager's
        // constructor, so it can be shown only from here on.
        splash->Window()->show();
        main.show();
        // The message filter, as the application installs it.
        filter = std::make_unique<SFilter>(*manager);
        qApp->installEventFilter(filter.get());
        // Drops the calls made during set-up, so a test sees only its own.
        g_calls.clear();
    }
    ~SwapManagerTest() override {
        // The filter holds a reference to the manager and must be out of the application before
        // the manager goes. The views are freed while the manager still exists, the splash last.
        qApp->removeEventFilter(filter.get());
        for (int i = 4; i >= 0; --i) manager->FreeView(i);
        manager.reset();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Released views are destroyed from posted messages, and handling one may post more, hence
    // several rounds. processEvents leaves deferred deletes alone, so they are sent explicitly.
    void Drain() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    struct SFilter : QObject {
        explicit SFilter(CFWSwapVwManager& m) : manager(m) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            return manager.FilterMessage(watched, event);
        }
        CFWSwapVwManager& manager;
    };

    // Declared first and so destroyed last: the views' windows are its children.
    QWidget main;
    FakeView* splash;
    bool makes[5] = {true, true, true, true, true};
    FakeView* made[5] = {};
    std::function<void(FakeView&)> configure;
    std::unique_ptr<CFWSwapVwManager> manager;
    std::unique_ptr<SFilter> filter;
};

TEST_F(SwapManagerTest, SwapToTheCurrentViewAsksNoView) {
    // The second argument asks for the release of the view being left; here it must have no
    // effect, since slot 0 is already current.
    EXPECT_TRUE(manager->Swap(0, 1));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(SwapManagerTest, SwapAsksBothViewsAndShowsTheNewOne) {
    ASSERT_TRUE(manager->Swap(1, 0));
    // The old view is asked before the new one is made, so a refusal to leave costs no view. There
    // is no "0Release" because the second argument was 0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0MayLeave", "1Init", "1MayEnter"}));
    EXPECT_EQ(manager->CurrentIndex(), 1);
    EXPECT_FALSE(splash->Window()->isVisible());
    EXPECT_TRUE(made[1]->Window()->isVisible());
    // Kept: the splash view is still there and comes back as it was.
    Drain();
    EXPECT_EQ(manager->ViewAt(0), splash);
    ASSERT_TRUE(manager->Swap(0, 0));
    EXPECT_TRUE(splash->Window()->isVisible());
}

TEST_F(SwapManagerTest, ReleasingTheSplashViewPostsNothing) {
    ASSERT_TRUE(manager->Swap(1, 1));
    EXPECT_EQ(g_calls.back(), "0Release");
    Drain();
    EXPECT_EQ(manager->ViewAt(0), splash);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "0Destroy"), 0);
}

TEST_F(SwapManagerTest, AReleasedViewGoesWhenItsMessageIsTakenAndComesBackNew) {
    ASSERT_TRUE(manager->Swap(1, 0));
    FakeView* first = made[1];
    // Leaving slot 1 with release calls ReleaseResources now and only posts the destruction, so
    // the slot keeps its view until Drain takes the message.
    ASSERT_TRUE(manager->Swap(2, 1));
    // Released at once, destroyed only from the queue.
    EXPECT_EQ(g_calls.back(), "1Release");
    EXPECT_EQ(manager->ViewAt(1), first);
    Drain();
    EXPECT_EQ(manager->ViewAt(1), nullptr);
    EXPECT_EQ(g_calls.back(), "1Destroy");
    ASSERT_TRUE(manager->Swap(1, 1));
    EXPECT_NE(made[1], nullptr);
    EXPECT_EQ(manager->ViewAt(1), made[1]);
    // Counting the Init calls proves that a second view was made; comparing addresses would not,
    // as the new view may get the old one's memory.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "1Init"), 2);
}

// The first swap back posts a release of slot 1, but slot 1 is current again when the message is
// taken. The check must be made at that moment, or the view on screen would be destroyed.
TEST_F(SwapManagerTest, AStaleReleaseDoesNotDestroyTheCurrentView) {
    ASSERT_TRUE(manager->Swap(1, 0));
    // Two swaps inside one handler: away with release and straight back.
    ASSERT_TRUE(manager->Swap(0, 1));
    ASSERT_TRUE(manager->Swap(1, 0));
    Drain();
    EXPECT_NE(manager->ViewAt(1), nullptr);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "1Destroy"), 0);
}

// Slots run from 0 to 4, so -1 and 5 lie just outside. A release message with a bad index still
// counts as handled and returns true; another message number returns false.
TEST_F(SwapManagerTest, InvalidIndicesAreLoggedAndIgnored) {
    for (int index : {-1, 5, 99}) {
        manager->ReleaseView(index);
        CViewMessageEvent event(WM_KZ_RELEASE_VIEW, index);
        EXPECT_TRUE(manager->DestroyReleasedView(&event));
    }
    CViewMessageEvent other(7024, 1);
    EXPECT_FALSE(manager->DestroyReleasedView(&other));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(manager->ViewAt(0), splash);
}

TEST_F(SwapManagerTest, AViewThatCannotBeMadeShowsTheBoxAndTheOldViewStays) {
    SetStringResource(11, "Couldn't create view!");
    makes[3] = false;
    // Release of the old view is requested, but a failed swap must not carry it out.
    EXPECT_FALSE(manager->Swap(3, 1));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Couldn't create view!");
    EXPECT_EQ(manager->CurrentIndex(), 0);
    EXPECT_TRUE(splash->Window()->isVisible());
}

// The swap is refused at three stages: by the new view's MayEnter after its Init, by Init itself,
// and by the old view's MayLeave. A refused new view is freed at once, so the next attempt makes
// another with the current configure.
TEST_F(SwapManagerTest, RefusalsLeaveTheOldViewCurrent) {
    configure = [](FakeView& v) { v.mayEnter = false; };
    EXPECT_FALSE(manager->Swap(2, 1));
    EXPECT_EQ(manager->ViewAt(2), nullptr); // freed again
    configure = [](FakeView& v) { v.failInit = true; };
    EXPECT_FALSE(manager->Swap(2, 1));
    EXPECT_EQ(manager->ViewAt(2), nullptr);
    configure = nullptr;
    splash->mayLeave = false;
    EXPECT_FALSE(manager->Swap(2, 1));
    EXPECT_EQ(manager->CurrentIndex(), 0);
    EXPECT_TRUE(splash->Window()->isVisible());
}

TEST_F(SwapManagerTest, EnterAndEscapeGoToTheCurrentView) {
    ASSERT_TRUE(manager->Swap(1, 0));
    Drain();
    g_calls.clear();
    QPlainTextEdit* edit = made[1]->Edit();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1Enter", "1Escape"}));
    // Return would have put a line break into the edit; empty text shows that the filter swallowed
    // the key.
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    // Ctrl+Enter in a multi-line edit is the edit's line break.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(g_calls.size(), 2u);
    QLineEdit line(made[1]->Window());
    // A single-line edit has no line break to insert, so Ctrl+Enter counts as Enter for the view.
    QTest::keyClick(&line, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(g_calls.back(), "1Enter");
}

TEST_F(SwapManagerTest, WithNoCurrentViewTheKeysAreLeftAlone) {
    ASSERT_TRUE(manager->Swap(1, 0));
    QPlainTextEdit* edit = made[1]->Edit();
    manager->FreeView(1); // the slot is empty now
    g_calls.clear();
    // The view's own edit went with the view, so the key is aimed at an unrelated widget. False
    // means the event goes on to it.
    QWidget other;
    QLineEdit line(&other);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(manager->FilterMessage(&line, &press));
    (void)edit;
    EXPECT_TRUE(g_calls.empty());
}

// 3723000 ms is 3723 s, or 1 hour, 2 minutes and 3 seconds; the hour is left out. 999 ms is cut
// down to 0 seconds, and zero takes the plural.
TEST(ProgressText, CountedWordsFollowThePluralRule) {
    const std::pair<long long, const char*> rows[] = {
        {61000, "Launching took 1 minute, 1 second."},
        {5000, "Launching took 0 minutes, 5 seconds."},
        {3723000, "Launching took 2 minutes, 3 seconds."}, // minutes within the hour
        {999, "Launching took 0 minutes, 0 seconds."},
    };
    for (const auto& [ms, text] : rows) EXPECT_EQ(ElapsedText("Launching", ms), text) << ms;
}

TEST_F(SwapManagerTest, WithoutTheProgressWindowProgressReturnsAtOnce) {
    // The fixture hands over no progress factory, so no thread exists; both sends must return
    // without waiting and End gives an empty text.
    EXPECT_FALSE(manager->HasProgressThread());
    manager->Begin(1);
    manager->Post(WM_APP + 6, 0, 0);
    manager->SendBefore(WM_APP + 4, 0, 0);
    manager->SendAfter(WM_APP + 5, 0, 2);
    EXPECT_EQ(manager->End(0, "Launching"), "");
}

TEST_F(SwapManagerTest, TheAccessorsAnswerNullOutsideTheManagersLife) {
    EXPECT_EQ(GetSwapManager(), manager.get());
    EXPECT_EQ(GetCurrentViewTopWindow(), &main);
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_EQ(GetFenwardenDoc(), nullptr);
    manager->FreeView(0); // the splash view is the test's
    manager.reset();
    EXPECT_EQ(GetSwapManager(), nullptr);
    EXPECT_EQ(GetCurrentViewTopWindow(), nullptr);
    EXPECT_EQ(GetMultiProgress(), nullptr);
    qApp->removeEventFilter(filter.get());
    // The fixture's destructor frees slots through the manager, so it needs one again, here with
    // no views at all.
    manager = std::make_unique<CFWSwapVwManager>(nullptr, &main, nullptr, SSwapManagerSetup{});
}

} // namespace
