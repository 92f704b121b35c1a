#pragma once
// Diagnostics that stay off in normal play: per-event counters and timings
// of the rules engine (the assay), a high-resolution scope timer, the debug
// flags of the optional trace families, two user options, and the
// formatting of counter pairs in trace lines. None of it changes the game.
#include <cstdint>
#include <string>

#include "foundation/logstream.h"

// --- debug flags and options ----------------------------------------------

// Reads the Debug flags (a flag is on only when its text is "on") and hands
// the reference-count, bitmap and chat-display settings to their owners.
void ReadDebugFlags();
bool IsMinionLogOn();
bool IsSpellLogOn();
bool IsFloodLogOn();
bool IsAssayLogOn();
bool IsRescribeLogOn();
// Owners of the bitmap and chat-display traces register where their flag goes.
void SetDibTraceSink(void (*sink)(bool on));
void SetChatDisplayTraceSink(void (*sink)(bool on));

// User options under Options, default "on"; read at each call. Their
// names are FanfareOptionName and ZoomsOptionName (settings.h).
bool IsFanfareOn();
bool IsZoomsOn();

// --- the assay -------------------------------------------------------------

struct SAssayPair {
    std::int32_t count = 0;
    std::int32_t total = 0;
};

namespace assay_detail {
// Read by every stat read of the rules, so IsAssayOn is inline.
extern constinit bool g_on;
} // namespace assay_detail

inline bool IsAssayOn() {
    return assay_detail::g_on;
}
void SwitchAssay(bool on);
void AssayCountOn(int key);
// Every default hook of a spell counts: off, the count costs one test.
inline void AssayCount(int key) {
    if (assay_detail::g_on) AssayCountOn(key);
}
void AssayAddTime(int key, std::int32_t amount);
// Every entry back to {0, 0}; entries stay.
void AssayReset();
SAssayPair AssayEntry(int key);
// A plain function, so that the header needs no <functional>; null names
// keys in decimal.
using AssayKeyNamer = std::string (*)(int key);
// One level-5 line per entry with a count, in key order; the sum of their
// totals. Keys are named by `namer`, or written in decimal.
std::int64_t AssayReport(const AssayKeyNamer& namer);
// The namer log sentries report with (the event names, once registered).
void SetAssayKeyNamer(AssayKeyNamer namer);

// Switches the assay on for its life when _LogAssay is on.
class SAssaySentry {
public:
    SAssaySentry();
    virtual ~SAssaySentry();
    SAssaySentry(const SAssaySentry&) = delete;
    SAssaySentry& operator=(const SAssaySentry&) = delete;

protected:
    bool wasOn;
};

// Reports at its end; the outermost one then resets the table.
class SAssayLogSentry : public SAssaySentry {
public:
    explicit SAssayLogSentry(std::string name);
    ~SAssayLogSentry() override;

private:
    std::string name;
};

namespace KZ {

// A scope timer on the high-resolution clock.
class SPerfSentry {
public:
    SPerfSentry() { Start(); }
    virtual ~SPerfSentry() = default;

    void Start() { start = Now(); }
    // The counter when there is one (frequency not 0), else milliseconds.
    static std::int64_t Now();
    static std::int64_t Frequency();
    std::int64_t ElapsedTicks() const { return Now() - start; }
    std::int32_t ElapsedMicroseconds() const;

    // Replaces the clock (tests): ticks per second (0: none) and a reader.
    // A null reader puts the system clock back.
    static void SetClock(std::int64_t frequency, std::int64_t (*now)());

protected:
    // For timers that read the clock only when asked to.
    explicit SPerfSentry(bool started) {
        if (started) Start();
    }
    std::int64_t start = 0;
};

// Times named laps and writes them at its end.
class SLapTimer : public SPerfSentry {
public:
    explicit SLapTimer(std::string name);
    ~SLapTimer() override;
    static void AddLap(std::int32_t value);

private:
    std::string name;
};

} // namespace KZ

// Adds the elapsed time to the key's total at its end, when the assay is on
// at both ends. Every event of the rules engine is timed by one, so with
// the assay off it reads no clock.
class SAssayTimeSentry : public KZ::SPerfSentry {
public:
    explicit SAssayTimeSentry(int key) : SPerfSentry(IsAssayOn()), key(key), timing(IsAssayOn()) {}
    ~SAssayTimeSentry() override;

private:
    int key;
    bool timing;
};

// --- trace formatting ------------------------------------------------------

// "[total/count = mean]": "[ 1234/ 12 = 102.83]"; no mean for count 0.
std::string CounterPairText(const SAssayPair& pair);
XQ::logstream& PutCounterPair(XQ::logstream& stream, const SAssayPair& pair);
XQ::logstream& PutDouble(XQ::logstream& stream, double value);
// "(address number name)" and, with a place, " @place" ("Nothing" for an
// empty place); the spell code supplies the parts.
std::string SpellTraceText(const void* spell, int number, const std::string& name,
                           const std::string* place);
// Width, fill or precision settings apply to the stream whether or not the
// current line is written.
template <class Manip> XQ::logstream& ApplyStreamManip(XQ::logstream& stream, const Manip& m) {
    static_cast<std::ostream&>(stream) << m;
    return stream;
}
XQ::logstream& SetFixed(XQ::logstream& stream);
