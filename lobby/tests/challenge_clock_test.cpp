/*
 * Checks the challenge clocks through their text form, their phases and the calls they make on a
 * clock face. Read and Written turn text into a clock and back, so most cases start from a short
 * string such as "C300+10": a kind letter, the base seconds and the increment. A recording face
 * keeps the calls it gets as strings, which are compared as whole lists. The kinds run from 1 to 4
 * for the letters N, G, C and L.
 */
#include "chat/challenge_clock.h"

#include <gtest/gtest.h>

#include <sstream>

#include "lobby/tests/lobby_fakes.h"

using namespace KZ;
using lobbytest::RecordingFace;

namespace {

// The slot starts empty, so a null result means the text made no clock. `next` takes the word
// after the clock and shows how far the reading went.
ClockPtr Read(const std::string& text, std::string* next = nullptr) {
    std::istringstream in(text);
    ClockPtr clock;
    ReadClock(in, clock);
    if (next) in >> *next;
    return clock;
}

std::string Written(const BChallengeClock* clock) {
    std::ostringstream out;
    WriteClock(out, clock);
    return out.str();
}

} // namespace

TEST(ChallengeClock, WritesAndReadsItsLetterAndData) {
    ClockPtr chess = Read("C300+10");
    ASSERT_TRUE(chess);
    EXPECT_EQ(chess->Kind(), 3);
    EXPECT_EQ(chess->Base(), 300);
    EXPECT_EQ(chess->Increment(), 10);
    EXPECT_EQ(Written(chess.get()), "C300+10");

    ClockPtr grace = Read("G90");
    ASSERT_TRUE(grace);
    EXPECT_EQ(grace->Kind(), 2);
    EXPECT_EQ(grace->Base(), 90);
    EXPECT_EQ(grace->Increment(), 0);
    EXPECT_EQ(Written(grace.get()), "G90");

    std::string next;
    // The letter N has no data after it, so the number that follows must still be in the stream.
    ClockPtr null = Read("N 1747 rest", &next);
    ASSERT_TRUE(null);
    EXPECT_EQ(null->Kind(), 1);
    EXPECT_EQ(next, "1747");
    EXPECT_EQ(Written(null.get()), "N");

    ClockPtr limit = Read("L60+0");
    ASSERT_TRUE(limit);
    // 60 seconds become "1 minute", and an increment of 0 drops the "per turn" part that the chess
    // clock shows below.
    EXPECT_EQ(ClockDescription(limit.get()),
              "Limit clock: Expiration draws the game.\r\nGame time: 1 minute.");
    EXPECT_EQ(ClockDescription(chess.get()),
              "Chess clock: Expiration concedes the game.\r\nGame time: 5 minutes + 10 seconds "
              "per turn.");
    EXPECT_EQ(ClockDescription(null.get()), "Unlimited clock.");
}

TEST(ChallengeClock, NoClockLetterMakesNoClockAndAMissingClockStillWrites) {
    // '-' and any other letter leave the slot alone and read nothing more.
    for (const char* text : {"- 1747", "X 1747"}) {
        std::istringstream in(text);
        // The slot holds a clock beforehand; with an empty one, a slot left alone could not be
        // told from one that was cleared.
        ClockPtr slot = MakeClock(2);
        BChallengeClock* before = slot.get();
        ReadClock(in, slot);
        EXPECT_EQ(slot.get(), before) << text;
        int version = 0;
        in >> version;
        EXPECT_EQ(version, 1747) << text;
    }
    EXPECT_EQ(Written(nullptr), "-");
    EXPECT_EQ(ClockDescription(nullptr), "(Undefined clock).");
    // 0 and 5 lie just outside the valid kinds, and they are also what '-' and an unknown letter
    // map to, so neither makes a clock.
    EXPECT_FALSE(MakeClock(0));
    EXPECT_FALSE(MakeClock(5));
    EXPECT_EQ(ClockKindOfLetter('-'), 0);
    EXPECT_EQ(ClockKindOfLetter('Z'), 5);
    EXPECT_EQ(ClockLetter(9), '-');
    EXPECT_EQ(ClockName(-1), "(Undefined clock)");
}

TEST(ChallengeClock, PhaseEventsActOnceInARow) {
    // Overrides the three hooks with counters, so the test sees when a phase call really acts.
    struct Counting : CGraceClock {
        int l = 0, m = 0, first = 0;
        void OnFirst(std::uintptr_t) override { ++first; }
        void OnL() override { ++l; }
        void OnM(std::uintptr_t) override { ++m; }
    } clock;
    clock.Excite();
    // Already in phase 'L', so the repeat is ignored. After the Mark below, the next Excite acts
    // again and the count becomes 2.
    clock.Excite();
    EXPECT_EQ(clock.l, 1);
    clock.Mark(5);
    clock.Excite();
    EXPECT_EQ(clock.l, 2);
    EXPECT_EQ(clock.m, 1);
    clock.Begin(5);
    clock.Begin(5);
    EXPECT_EQ(clock.first, 1);
    // 'M' with no argument takes the phase without acting.
    clock.Mark(0);
    // The clock is already in phase 'M' from the call before, so this one is a repeat and m stays
    // at 1 even with an argument.
    clock.Mark(5);
    EXPECT_EQ(clock.m, 1);
    EXPECT_EQ(clock.Phase(), 'M');
}

TEST(ChallengeClock, ChangeKindKeepsTheSettingsAndTheFace) {
    RecordingFace face;
    ClockPtr slot = Read("C300+10");
    slot->AttachFace(&face);
    slot->Excite();
    BChallengeClock* kept = slot.get();
    // Asking for the kind it already has returns false and keeps the very same object, phase
    // included.
    EXPECT_FALSE(ChangeKind(slot, 3));
    EXPECT_EQ(slot.get(), kept);
    EXPECT_EQ(slot->Phase(), 'L');
    EXPECT_TRUE(ChangeKind(slot, 4));
    EXPECT_EQ(slot->Kind(), 4);
    EXPECT_EQ(slot->Base(), 300);
    EXPECT_EQ(slot->Increment(), 10);
    EXPECT_EQ(slot->Face(), &face);
    EXPECT_EQ(slot->Phase(), 0); // the phase is not taken over
    // 7 is not a kind: the change is refused and the limit clock stays in the slot.
    EXPECT_FALSE(ChangeKind(slot, 7));
    EXPECT_EQ(slot->Kind(), 4);
}

TEST(ChallengeClock, EachKindMakesTheFaceCallsOfItsColumn) {
    struct Case {
        const char* clock;
        std::vector<std::string> calls;
    };
    // Reset, Begin, Excite ('L'), Mark ('M'), turn start, turn stop, expiry.
    const Case cases[] = {
        {"N", {"SetTime 0 1", "Start 7", "Stop 7"}},
        {"G90", {"SetTime 90 -1", "SetTime 90 -1", "Start 7", "Stop 7", "Excite 2"}},
        {"C300+10", {"SetTime 300 -1", "AddTime 10", "Start 7", "Stop 7", "Concede"}},
        {"L60+5", {"SetTime 60 -1", "Start 7", "Draw"}},
    };
    // All kinds go through the same sequence, and the whole list must match in order. That also
    // proves what is not called: the limit clock gets no Stop and, despite its increment of 5, no
    // AddTime.
    for (const Case& c : cases) {
        RecordingFace face;
        ClockPtr clock = Read(c.clock);
        ASSERT_TRUE(clock) << c.clock;
        // The sequence runs on a clone, so the expected times also show that base and increment
        // were copied.
        ClockPtr copy(clock->Clone());
        EXPECT_EQ(copy->Kind(), clock->Kind());
        copy->AttachFace(&face);
        copy->Reset();
        copy->Begin(7);
        copy->Excite();
        copy->Mark(7);
        copy->StartDisplay(7);
        copy->StopDisplay(7);
        copy->Expire();
        EXPECT_EQ(face.calls, c.calls) << c.clock;
    }
    // Without a face nothing is called and nothing fails.
    for (int kind = 1; kind <= 4; ++kind) {
        ClockPtr clock = MakeClock(kind);
        clock->Reset();
        clock->Begin(1);
        clock->Excite();
        clock->Mark(1);
        clock->StartDisplay(1);
        clock->Expire();
    }
}

TEST(ChallengeClock, DurationsInTheDescription) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 150 is 2 minutes and 30 seconds, written "2:30 minutes"; 120 has no seconds left over and
    // drops that part. 60 and 1 check the singular forms.
    for (const Case& c : {Case{150, "2:30 minutes"}, Case{120, "2 minutes"}, Case{60, "1 minute"},
                          Case{1, "1 second"}, Case{45, "45 seconds"}}) {
        ClockPtr grace = MakeClock(2);
        grace->SetBase(c.seconds);
        std::ostringstream out;
        grace->Describe(out);
        EXPECT_EQ(out.str(), c.text);
    }
}
