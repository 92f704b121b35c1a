#pragma once
// The clock a challenge names (unlimited, grace, chess or limit) and the
// display it drives. A clock keeps its settings and decides, at each phase
// event and turn start of the game, what its display does; the display is
// the clock text of the game window, behind IChallengeClock.
//
// The clocks travel as one letter of "-NGCL" followed by their data
// (C300+10, G90, N).
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/text_helpers.h"

namespace KZ {

// The display a clock drives.
class IChallengeClock {
public:
    virtual ~IChallengeClock() = default;
    // Shows the time; it then changes by `step` each second (0: -1 when
    // the time is not 0, else +1).
    virtual void SetTime(unsigned seconds, int step) = 0;
    virtual void AddTime(unsigned seconds) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Starts and stops counting with a window timer of that id.
    virtual void Start(std::uintptr_t timerId) = 0;
    virtual void Stop(std::uintptr_t timerId) = 0;
    // The turn-urgency level for the game window; 2 ends the local turn.
    virtual void NotifyGraceExpired(int level) = 0;
    // The game window concedes the game.
    virtual void NotifyChessExpired() = 0;
    // Not called by the clocks; forwarded to the game window.
    virtual void NotifyTimeUp() = 0;
    // The game window ends the game drawn.
    virtual void NotifyLimitExpired() = 0;
};

class BChallengeClock;

// The abstract clock.
class IChallengeClock_impl {
public:
    virtual ~IChallengeClock_impl() = default;
    virtual int Kind() const = 0;
    // A new clock of the same kind and settings; the caller owns it.
    virtual BChallengeClock* Clone() const = 0;
    // Shows the starting time through the display.
    virtual void Reset() = 0;
    virtual void OnFirst(std::uintptr_t timerId) = 0;
    virtual void OnL() = 0;
    virtual void OnM(std::uintptr_t argument) = 0;
    // The display's time ran out.
    virtual void Expire() = 0;
    // The local player's turn starts and stops.
    virtual void StartDisplay(std::uintptr_t timerId) = 0;
    virtual void StopDisplay(std::uintptr_t timerId) = 0;
    virtual void Describe(std::ostream& out) const = 0;
    virtual void WriteData(std::ostream& out) const = 0;
    virtual void ReadData(std::istream& in) = 0;
};

// Settings, display and last phase of a clock. The phase events act once
// in a row: a second event of the same letter does nothing.
class BChallengeClock : public IChallengeClock_impl {
public:
    BChallengeClock() = default;
    BChallengeClock(const BChallengeClock&) = default;
    BChallengeClock& operator=(const BChallengeClock&) = default;

    int Base() const { return m_base; }
    void SetBase(int seconds) { m_base = seconds; }
    int Increment() const { return m_increment; }
    void SetIncrement(int seconds) { m_increment = seconds; }
    char Phase() const { return m_phase; }
    void AttachFace(IChallengeClock* face) { m_face = face; }
    IChallengeClock* Face() const { return m_face; }

    // The first phase event of the game.
    void Begin(std::uintptr_t timerId) {
        if (m_phase == '1') return;
        m_phase = '1';
        OnFirst(timerId);
    }
    // A phase of the 'L' kind (a new turn of the local player).
    void Excite() {
        if (m_phase == 'L') return;
        m_phase = 'L';
        OnL();
    }
    // A phase of the 'M' kind; the clock acts only for a non-zero argument.
    void Mark(std::uintptr_t argument) {
        if (m_phase == 'M') return;
        m_phase = 'M';
        if (argument != 0) OnM(argument);
    }

    void Describe(std::ostream& out) const override { PutDuration(out, m_base); }
    void WriteData(std::ostream& out) const override { out << m_base; }
    void ReadData(std::istream& in) override { in >> m_base; }

protected:
    IChallengeClock* m_face = nullptr;
    int m_base = 0;
    int m_increment = 0;
    char m_phase = 0;
};

// Counts only while the local player is to move.
class HWaitingClock : public BChallengeClock {
public:
    void OnFirst(std::uintptr_t) override {}
    void OnL() override {}
    void OnM(std::uintptr_t) override {}
    void Expire() override {}
    void StartDisplay(std::uintptr_t timerId) override {
        if (m_face) m_face->Start(timerId);
    }
    void StopDisplay(std::uintptr_t timerId) override {
        if (m_face) m_face->Stop(timerId);
    }
};

// Runs from the first phase event to the end of the game.
class HRunningClock : public BChallengeClock {
public:
    void OnFirst(std::uintptr_t timerId) override {
        if (m_face) m_face->Start(timerId);
    }
    void OnL() override {}
    void OnM(std::uintptr_t) override {}
    void Expire() override {}
    void StartDisplay(std::uintptr_t) override {}
    void StopDisplay(std::uintptr_t) override {}
};

// Counts up from 0 and never runs out.
class CNullClock : public HWaitingClock {
public:
    int Kind() const override { return 1; }
    BChallengeClock* Clone() const override { return new CNullClock(*this); }
    void Reset() override {
        if (m_face) m_face->SetTime(0, +1);
    }
    void Describe(std::ostream&) const override {}
    void WriteData(std::ostream&) const override {}
    void ReadData(std::istream&) override {}
};

// A fixed time for each turn; running out ends the turn.
class CGraceClock : public HWaitingClock {
public:
    int Kind() const override { return 2; }
    BChallengeClock* Clone() const override { return new CGraceClock(*this); }
    void Reset() override {
        if (m_face) m_face->SetTime(static_cast<unsigned>(m_base), -1);
    }
    void OnL() override { Reset(); }
    void Expire() override {
        if (m_face) m_face->NotifyGraceExpired(2);
    }
};

// Base and increment: "base+increment" in the data, and the increment in
// the description when it is not 0.
void DescribeWithIncrement(std::ostream& out, int base, int increment);
void WriteBaseAndIncrement(std::ostream& out, int base, int increment);
void ReadBaseAndIncrement(std::istream& in, int& base, int& increment);

// A game time and an increment per turn; running out concedes.
class CChessClock : public HWaitingClock {
public:
    int Kind() const override { return 3; }
    BChallengeClock* Clone() const override { return new CChessClock(*this); }
    void Reset() override {
        if (m_face) m_face->SetTime(static_cast<unsigned>(m_base), -1);
    }
    void OnM(std::uintptr_t) override {
        if (m_face) m_face->AddTime(static_cast<unsigned>(m_increment));
    }
    void Expire() override {
        if (m_face) m_face->NotifyChessExpired();
    }
    void Describe(std::ostream& out) const override {
        DescribeWithIncrement(out, m_base, m_increment);
    }
    void WriteData(std::ostream& out) const override {
        WriteBaseAndIncrement(out, m_base, m_increment);
    }
    void ReadData(std::istream& in) override { ReadBaseAndIncrement(in, m_base, m_increment); }
};

// One game time that runs without pause; running out draws.
class CLimitClock : public HRunningClock {
public:
    int Kind() const override { return 4; }
    BChallengeClock* Clone() const override { return new CLimitClock(*this); }
    void Reset() override {
        if (m_face) m_face->SetTime(static_cast<unsigned>(m_base), -1);
    }
    void Expire() override {
        if (m_face) m_face->NotifyLimitExpired();
    }
    void Describe(std::ostream& out) const override {
        DescribeWithIncrement(out, m_base, m_increment);
    }
    void WriteData(std::ostream& out) const override {
        WriteBaseAndIncrement(out, m_base, m_increment);
    }
    void ReadData(std::istream& in) override { ReadBaseAndIncrement(in, m_base, m_increment); }
};

using ClockPtr = std::unique_ptr<BChallengeClock>;

// Letters "-NGCL" by kind; a letter not in the string gives kind 5, a kind
// outside 0..4 the letter '-'.
char ClockLetter(int kind);
int ClockKindOfLetter(char letter);
// "(Undefined clock)", "Unlimited clock", ...; kinds outside 0..4 give the
// undefined name.
const std::string& ClockName(int kind);
// 1 null, 2 grace, 3 chess, 4 limit; any other kind makes none.
ClockPtr MakeClock(int kind);
// A clock of the new kind with the old one's face, base and increment;
// false (and nothing changed) when the slot already holds that kind or the
// kind makes no clock. An empty slot gets a fresh clock.
bool ChangeKind(ClockPtr& slot, int kind);
// The letter and the data, without a blank; a missing clock writes '-'.
void WriteClock(std::ostream& out, const BChallengeClock* clock);
// One non-blank character; a clock letter makes a clock that reads its
// data into the slot, anything else leaves the slot as it is and reads no
// more.
void ReadClock(std::istream& in, ClockPtr& slot);
// The kind's name, the description and a full stop; a missing clock is
// "(Undefined clock).".
std::string ClockDescription(const BChallengeClock* clock);

} // namespace KZ
