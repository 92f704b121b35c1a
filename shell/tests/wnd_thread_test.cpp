// The progress thread: commands with and without waiters, the launch rows
// it owns, and its end. Also built under ThreadSanitizer (QV_TSAN).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/time_scale.h"
#include "shell/progress_state.h"
#include "shell/core/wnd_thread.h"

namespace {

// Records what reaches it; each command takes a while, so a sender that
// did not wait would run ahead of it.
class SlowWindow : public IThreadWindow {
public:
    explicit SlowWindow(std::atomic<int>* handled) : m_handled(handled) {}
    std::intptr_t SendMessage(const SThreadCommand& c) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (c.message == WM_APP + 50) *reinterpret_cast<int*>(c.second) = int(c.first);
        m_handled->fetch_add(1);
        return 1;
    }

private:
    std::atomic<int>* m_handled;
};

std::vector<SProgressStep> ThreeSteps() {
    return {{SDdxData{1, 2, 3}, "one"}, {SDdxData{4, 5, 6}, "two"}, {SDdxData{7, 8, 9}, "three"}};
}

std::unique_ptr<IThreadWindow> TimedState(void* clock) {
    auto state = std::make_unique<CTimedProgressDlg>(
        SFormatData{3, "%d"}, std::vector<SColorsData>(3), 10u, ThreeSteps());
    auto* now = static_cast<std::atomic<std::int64_t>*>(clock);
    state->SetClock([now] { return now->load(); });
    return state;
}

SProgressView ViewOf(const CHasWndThread& thread) {
    SProgressView view;
    thread.VisitWindow(
        [&](const IThreadWindow& w) { view = dynamic_cast<const CMultiProgressDlg&>(w).View(); });
    return view;
}

TEST(WndThread, SendAfterReturnsOnlyOnceTheCommandRan) {
    std::atomic<int> handled{0};
    CHasWndThread thread([&](void*) { return std::make_unique<SlowWindow>(&handled); }, nullptr);
    ASSERT_TRUE(thread.CreateThread());
    // Posted commands without waiters go first, in order.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(thread.PostCommand(WM_APP + 1, 0, 0));
    int place = 0;
    thread.SendAfter(WM_APP + 50, 42, reinterpret_cast<std::intptr_t>(&place));
    EXPECT_EQ(place, 42);
    EXPECT_EQ(handled.load(), 4);
    // SendBefore returns once the copy is taken; the record on our stack
    // may then go away.
    thread.SendBefore(WM_APP + 1, 0, 0);
    thread.Stop();
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(handled.load(), 5);
}

TEST(WndThread, ElapsedTimeIsWrittenBeforeSendAfterReturns) {
    std::atomic<std::int64_t> now{1000};
    CHasWndThread thread(&TimedState, &now);
    ASSERT_TRUE(thread.CreateThread());
    thread.SendAfter(kProgressStart, 0, 1);
    now = 3500;
    std::int64_t elapsed = -1;
    thread.SendAfter(kProgressElapsed, 0, reinterpret_cast<std::intptr_t>(&elapsed));
    EXPECT_EQ(elapsed, 2500); // brought up to date while the row runs
    thread.SendAfter(kProgressStop, 0, 0);
    now = 9000;
    thread.SendAfter(kProgressElapsed, 0, reinterpret_cast<std::intptr_t>(&elapsed));
    EXPECT_EQ(elapsed, 2500); // kept once stopped
    thread.Stop();
}

TEST(WndThread, NoFactoryOrNoWindowEndsTheThreadAndPostsFail) {
    for (bool withFactory : {false, true}) {
        CHasWndThread::Factory factory;
        if (withFactory) factory = [](void*) { return std::unique_ptr<IThreadWindow>(); };
        CHasWndThread thread(factory, nullptr);
        ASSERT_TRUE(thread.CreateThread());
        // Whatever was queued before the end lets its sender go on.
        thread.SendAfter(WM_APP + 1, 0, 0);
        while (!thread.IsFinished()) std::this_thread::yield();
        EXPECT_FALSE(thread.HasWindow());
        EXPECT_FALSE(thread.PostCommand(WM_APP + 1, 0, 0));
        thread.SendAfter(WM_APP + 1, 0, 0); // returns at once
        thread.Stop();
    }
}

TEST(WndThread, StopEndsAndJoinsTheThreadOnce) {
    std::atomic<int> handled{0};
    CHasWndThread thread([&](void*) { return std::make_unique<SlowWindow>(&handled); }, nullptr);
    thread.Stop(); // never started: nothing to do
    ASSERT_TRUE(thread.CreateThread());
    thread.SendAfter(WM_APP + 1, 0, 0);
    thread.Stop();
    EXPECT_TRUE(thread.IsFinished());
    bool visited = false;
    thread.VisitWindow([&](const IThreadWindow&) { visited = true; });
    EXPECT_FALSE(visited); // the window went with the instance
    thread.Stop();
}

TEST(ProgressRows, StartStepNextStopByStepBit) {
    CMultiProgressDlg rows(SFormatData{}, {}, 10u, ThreeSteps());
    EXPECT_EQ(StepRowOfBit(0), -1);
    EXPECT_EQ(StepRowOfBit(1), 0);
    EXPECT_EQ(StepRowOfBit(4), 2);
    EXPECT_EQ(StepRowOfBit(12), 2);
    EXPECT_FALSE(rows.Start(0));  // names no row
    EXPECT_FALSE(rows.Start(64)); // no such row
    EXPECT_FALSE(rows.Step());
    EXPECT_FALSE(rows.Stop());
    EXPECT_FALSE(rows.Next(2));
    ASSERT_TRUE(rows.Start(1));
    EXPECT_FALSE(rows.Start(2)); // a row runs
    EXPECT_TRUE(rows.Step());
    EXPECT_TRUE(rows.Next(2));
    SProgressView v = rows.View();
    EXPECT_EQ(v.current, 1);
    EXPECT_EQ(v.rows[0].phase, 2);
    EXPECT_EQ(v.rows[0].steps, 1);
    EXPECT_EQ(v.rows[1].phase, 1);
    // A bit that names no row stops the running one.
    EXPECT_FALSE(rows.Next(256));
    v = rows.View();
    EXPECT_EQ(v.current, -1);
    EXPECT_EQ(v.rows[1].phase, 2);
    EXPECT_EQ(v.rows[2].phase, 0);
}

TEST(ProgressRows, ResetStopsARunningRowFirst) {
    std::atomic<std::int64_t> now{0};
    auto window = TimedState(&now);
    auto& rows = dynamic_cast<CTimedProgressDlg&>(*window);
    ASSERT_TRUE(rows.Start(2));
    now = 700;
    rows.SendMessage({kProgressReset, 0, 0});
    const SProgressView v = rows.View();
    EXPECT_EQ(v.current, -1);
    EXPECT_EQ(v.elapsedMs, 700); // stopped, so timed, before the reset
    EXPECT_EQ(v.rows[1].phase, 0);
    EXPECT_FALSE(rows.NextTimer().has_value());
    EXPECT_TRUE(rows.Start(1));
}

TEST(ProgressRows, WindowCommandsOnTheThread) {
    std::atomic<std::int64_t> now{0};
    CHasWndThread thread(&TimedState, &now);
    ASSERT_TRUE(thread.CreateThread());
    thread.SendAfter(kProgressShow, 0, 5);
    thread.SendAfter(kProgressToTop, 0, 0);
    thread.SendAfter(kProgressPlace, 0, reinterpret_cast<std::intptr_t>(new CRect(0, 0, 800, 600)));
    thread.PostCommand(kProgressStart, 0, 1);
    thread.PostCommand(kProgressStep, 0, 0);
    thread.SendAfter(kProgressNext, 0, 4);
    const SProgressView v = ViewOf(thread);
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(v.showCommand, 5);
    EXPECT_EQ(v.toTop, 1);
    EXPECT_EQ(v.place, CRect(0, 0, 800, 600));
    EXPECT_EQ(v.current, 2);
    EXPECT_EQ(v.rows[0].steps, 1);
    thread.Stop();
}

TEST(ProgressRows, TheOneSecondTimerStepsTheRunningRow) {
    // The second at a tenth of its length.
    qvplatform::CTimeScaleScope timeScale{0.1};
    std::atomic<std::int64_t> now{0};
    CHasWndThread thread(&TimedState, &now);
    ASSERT_TRUE(thread.CreateThread());
    thread.SendAfter(kProgressStart, 0, 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ViewOf(thread).rows[0].steps == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(ViewOf(thread).rows[0].steps, 1);
    thread.Stop();
}

} // namespace
