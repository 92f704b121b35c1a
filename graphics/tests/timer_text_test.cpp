/*
 * Checks the label that shows a running time, the clock text built on it, and the helper that owns
 * such a label. Most tests pass an empty timer procedure and call Tick or OnTick themselves, so
 * the shown time moves only when the test says so; the last one runs the real timer procedure. A
 * clock text passes events both ways: to an attached clock object that sets the display, and to an
 * owner that hears of starts and expiries. Two recording classes note those calls as strings.
 * Misuse is read back from the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "graphics/timer_text.h"
#include "interfaces/agent_facets.h"
#include "platform/message_box.h"

namespace {

// Start refuses a null procedure, so one is needed even where the timer should have no effect on
// the time.
void NoTick(QWidget*, std::uintptr_t) {}

// Boxes are cleared on both sides of a test because the list is shared by the process, and the
// headless mode is put back to -1 at the end.
class TimerTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        parent.resize(200, 100);
        parent.show();
    }
    void TearDown() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    static std::vector<std::pair<std::string, std::string>> Boxes() {
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const auto& b : qvplatform::ShownBoxes()) boxes.emplace_back(b.text, b.title);
        return boxes;
    }
    void Make(CTimerText& t) {
        t.Create(&parent, CRect(0, 0, 120, 20), 5);
        t.SetTimerProc(&NoTick);
    }
    // Outlives the labels that tests create on it as locals. That order matters, since a Qt parent
    // deletes the children it still has, and these are not on the heap.
    QWidget parent;
};

std::string Text(const QLabel& l) {
    return l.text().toStdString();
}

TEST_F(TimerTextTest, TimesStepsAndTheirText) {
    CTimerText t;
    Make(t);
    // Step 0 lets the start decide: from 90 seconds the label counts down, from 0 it counts up.
    t.SetTime(90, 0);
    EXPECT_EQ(Text(t), "01:30");
    EXPECT_EQ(t.Step(), -1);
    t.Tick();
    EXPECT_EQ(Text(t), "01:29");
    t.SetTime(0, 0);
    EXPECT_EQ(Text(t), "00:00");
    EXPECT_EQ(t.Step(), 1);
    t.Tick();
    EXPECT_EQ(Text(t), "00:01");
    t.SetTime(30, 5);
    t.Tick();
    EXPECT_EQ(Text(t), "00:35");
    t.SetPrefix("Left ");
    t.SetSuffix(" s");
    // 125 seconds are 2 minutes and 5 seconds, set between the prefix and the suffix.
    t.SetSeconds(125);
    EXPECT_EQ(Text(t), "Left 02:05 s");
    t.SetPrefix("");
    t.SetSuffix("");
    // Minutes are not carried into hours: 6000 seconds show as 100 minutes.
    t.SetSeconds(6000);
    EXPECT_EQ(Text(t), "100:00");
}

TEST_F(TimerTextTest, CountDownStopsAtZero) {
    CTimerText t;
    Make(t);
    t.SetTime(5, -10);
    ASSERT_NE(t.Start(3), 0u);
    EXPECT_TRUE(KZUI::IsWindowTimerRunning(&t, 3));
    // 5 - 10 would be below zero, so the time is held at 0, and reaching 0 while counting down
    // stops the timer.
    t.Tick();
    EXPECT_EQ(Text(t), "00:00");
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(KZUI::IsWindowTimerRunning(&t, 3));
    // The same end reached exactly, 1 - 1 = 0, also stops the timer, and neither way raises a box.
    t.SetTime(1, -1);
    t.Start(3);
    t.Tick();
    EXPECT_EQ(Text(t), "00:00");
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TimerTextTest, MisuseSquawksAndChangesNothing) {
    CTimerText t;
    Make(t);
    t.SetTime(60, 0);
    ASSERT_NE(t.Start(1), 0u);
    // A second start is refused, and the first timer keeps its id and goes on running.
    EXPECT_EQ(t.Start(2), 0u);
    EXPECT_EQ(t.TimerId(), 1u);
    EXPECT_FALSE(KZUI::IsWindowTimerRunning(&t, 2));
    EXPECT_EQ(t.Stop(9), 0u);
    EXPECT_TRUE(KZUI::IsWindowTimerRunning(&t, 1));
    EXPECT_EQ(t.TimerId(), 1u);
    // Id 0 stops whichever timer is running, while a wrong id such as 9 above stops nothing.
    EXPECT_NE(t.Stop(0), 0u);
    EXPECT_FALSE(KZUI::IsWindowTimerRunning(&t, 1));
    EXPECT_EQ(t.Stop(0), 0u); // not running: only logged
    CTimerText windowless;
    windowless.SetTimerProc(&NoTick);
    EXPECT_EQ(windowless.Start(1), 0u);
    CTimerText noProc;
    noProc.Create(&parent, CRect(0, 0, 10, 10), 6);
    EXPECT_EQ(noProc.Start(1), 0u);
    using Box = std::pair<std::string, std::string>;
    // One box for each refused call, in the order they were made. The second Stop(0) leaves none.
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"CTT: Timer already running!", "Start"},
                                         {"CTT: Wrong timer id!", "Stop"},
                                         {"CTT: No HWND!", "Start"},
                                         {"CTT: Null timer proc!", "Start"}}));
    EXPECT_EQ(qvplatform::ShownBoxes()[0].flags, 48u);
}

// A clock that records the display calls and drives its display as a
// chess clock would.
struct ScriptedClock : KZ::BChallengeClock {
    // Clones share this pointer, so what the attached copy does can be read in the test. The list
    // is not owned and must outlive the clones.
    std::vector<std::string>* calls;
    unsigned base;
    ScriptedClock(std::vector<std::string>* log, unsigned seconds) : calls(log), base(seconds) {}
    // AttachClock is given a temporary, which is gone after that statement; the copy made here is
    // the one that goes on working.
    BChallengeClock* Clone() const override {
        calls->push_back("Clone");
        return new ScriptedClock(calls, base);
    }
    int Kind() const override { return 3; }
    // This is how the display gets its time on attaching: base seconds, counting down by one.
    void Reset() override { m_face->SetTime(base, -1); }
    // The three phase hooks record the name of the CClockText call that leads to them and not
    // their own name.
    void OnFirst(std::uintptr_t) override { calls->push_back("Begin"); }
    void OnL() override { calls->push_back("Excite"); }
    void OnM(std::uintptr_t) override { calls->push_back("Mark"); }
    // Records the expiry and then tells the display, which passes it on to the owner as "chess".
    void Expire() override {
        calls->push_back("Expire");
        m_face->NotifyChessExpired();
    }
    void StartDisplay(std::uintptr_t id) override { m_face->Start(id); }
    void StopDisplay(std::uintptr_t id) override { m_face->Stop(id); }
};

// Notes what the owner is told, in order.
struct Owner : IClockText {
    std::vector<std::string> calls;
    void OnClockStarted() override { calls.push_back("started"); }
    void OnGraceExpired(int level) override { calls.push_back("grace " + std::to_string(level)); }
    void OnChessExpired() override { calls.push_back("chess"); }
    void OnTimeUp() override { calls.push_back("up"); }
    void OnLimitExpired() override { calls.push_back("limit"); }
};

TEST_F(TimerTextTest, OnlyTheLocalSideTellsItsClock) {
    // Side 1 is the local one. Both sides run the same steps and differ only in whether reaching
    // zero makes the clock expire.
    for (int side : {1, 0}) {
        Owner owner;
        std::vector<std::string> calls;
        CClockText text(&owner, side);
        text.Create(&parent, CRect(0, 0, 120, 20), 7, false);
        text.Init(&NoTick, 0xFFFFFF, 0, "You");
        EXPECT_EQ(Text(text), "00:00 You");
        EXPECT_FALSE(text.isHidden());
        text.AttachClock(ScriptedClock(&calls, 2));
        // The name given to Init stays behind the time, which now comes from the clock's Reset.
        EXPECT_EQ(Text(text), "00:02 You");
        text.StartClock(100);
        EXPECT_TRUE(text.IsRunning());
        // Two ticks take 2 seconds to 0. The second one stops the timer and, on side 1, calls
        // Expire, which leads back to the owner.
        text.OnTick();
        text.OnTick();
        EXPECT_EQ(Text(text), "00:00 You");
        EXPECT_FALSE(text.IsRunning());
        text.OnTick(); // stopped: nothing more
        if (side == 1) {
            EXPECT_EQ(calls, (std::vector<std::string>{"Clone", "Expire"}));
            EXPECT_EQ(owner.calls, (std::vector<std::string>{"started", "chess"}));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"Clone"}));
            // The other side still reports its start, but its display reaches zero without a word
            // to clock or owner.
            EXPECT_EQ(owner.calls, (std::vector<std::string>{"started"}));
        }
        text.Begin(100);
        text.Excite();
        // Mark hands the running timer's id, 0 once stopped: the clock then
        // takes the phase without acting.
        text.Mark();
        text.AddTime(30);
        EXPECT_EQ(Text(text), "00:30 You");
        text.NotifyGraceExpired(2);
        text.NotifyTimeUp();
        text.NotifyLimitExpired();
        EXPECT_EQ(owner.calls.back(), "limit");
        // Side 1 has Clone, Expire, Begin and Excite, and side 0 the same without Expire. Mark
        // leaves no entry on either side.
        EXPECT_EQ(calls.size(), side == 1 ? 4u : 3u);
        EXPECT_EQ(calls.back(), "Excite");
    }
}

TEST_F(TimerTextTest, WithoutAClockTheClockCallsDoNothing) {
    Owner owner;
    CClockText text(&owner, 1);
    text.Create(&parent, CRect(0, 0, 120, 20), 7);
    text.Init(&NoTick, 0xFFFFFF, 0, "Them");
    // The time is set directly and has to be unchanged at the end, when no clock has answered any
    // of the calls.
    text.SetTime(10, 0);
    text.Begin(100);
    text.Excite();
    text.Mark();
    text.StartClock(100);
    text.StopClock(100);
    EXPECT_FALSE(text.IsRunning());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(Text(text), "00:10 Them");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TimerTextTest, HasTimerTextTicksThroughTheTimerProcedureUntilZero) {
    CHasTimerText has;
    ASSERT_TRUE(has.CreateTimerText(CRect(0, 0, 100, 20), &parent));
    CTimerText* text = has.TimerText();
    EXPECT_EQ(text->TextColor(), 0xFFFFFFu);
    EXPECT_EQ(text->BackColor(), 0x000000u);
    text->hide();
    // Sets the prefix, the suffix and 3 seconds counting down, shows the hidden label and starts
    // its timer in one call.
    text->StartWith(has.TimerId(), "Wait ", "", 3, -1);
    EXPECT_FALSE(text->isHidden());
    EXPECT_TRUE(KZUI::IsRearmTimerRunning(text, &has));
    // Each firing runs the procedure: kill, tick, set again.
    KZUI::TimerProcedure(text, has.TimerId());
    EXPECT_EQ(Text(*text), "Wait 00:02");
    EXPECT_TRUE(KZUI::IsRearmTimerRunning(text, &has));
    // The period is in milliseconds, one second unless it is changed.
    EXPECT_EQ(KZUI::WindowTimerPeriod(text, has.TimerId()), 1000u);
    // The rest on real timers.
    text->SetPeriod(5);
    // Takes the time from 2 to 1 and sets the timer again with the new period of 5 ms, so the last
    // second is left to a real firing.
    KZUI::TimerProcedure(text, has.TimerId());
    // Waits in the event loop, without which the timer could not fire. At zero the label hides
    // itself, and five seconds is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->isHidden(); }, 5000));
    EXPECT_EQ(Text(*text), "Wait 00:00");
    EXPECT_FALSE(KZUI::IsRearmTimerRunning(text, &has));
    EXPECT_TRUE(Boxes().empty());
    // The label goes away here, so the pointer held in text must not be used afterwards.
    has.DestroyTimerText();
    EXPECT_EQ(has.TimerText(), nullptr);
    { CHasTimerText unused; } // never created: nothing to stop, nothing said
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
