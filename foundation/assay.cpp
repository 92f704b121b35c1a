/*
 * Holds the debug switches, a table of counts and times by integer key, and the clock behind the
 * timing sentries. ReadDebugFlags copies the settings into the switches; SAssaySentry turns the
 * assay on for a scope when its switch is set, and SAssayLogSentry logs the table when its scope
 * ends. Most of the shared state sits in function-local statics, built at first use, so it can be
 * reached even during another file's static initialisation. The last part formats values for the
 * log streams.
 */
#include "foundation/assay.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "foundation/refcount.h"
#include "foundation/settings.h"
#include "platform/settings_store.h"

// --- debug flags -------------------------------------------------------------

namespace {
struct SDebugFlags {
    bool minion = false;
    bool spell = false;
    bool flood = false;
    bool assay = false;
    bool rescribe = false;
    void (*dibSink)(bool) = nullptr;
    void (*chatSink)(bool) = nullptr;
};

SDebugFlags& Flags() {
    static SDebugFlags flags;
    return flags;
}
} // namespace

bool IsMinionLogOn() {
    return Flags().minion;
}
bool IsSpellLogOn() {
    return Flags().spell;
}
bool IsFloodLogOn() {
    return Flags().flood;
}
bool IsAssayLogOn() {
    return Flags().assay;
}
bool IsRescribeLogOn() {
    return Flags().rescribe;
}
// The sink is not called here; it first hears the value at the next ReadDebugFlags, and then at
// each one.
void SetDibTraceSink(void (*sink)(bool)) {
    Flags().dibSink = sink;
}
void SetChatDisplayTraceSink(void (*sink)(bool)) {
    Flags().chatSink = sink;
}

void ReadDebugFlags() {
    // Read again at every turn: the values are read only when the settings
    // changed, and set each time.
    static const char* const kNames[] = {"_LogRefCount", "_LogDIB",     "_LogChatDisplay",
                                         "_LogMinion",   "_LogSpell",   "_LogFlood",
                                         "_LogAssay",    "_LogRescribe"};
    static std::uint64_t readAt = 0;
    static bool on[std::size(kNames)] = {};
    const std::uint64_t generation = qvplatform::SettingsGeneration();
    if (generation != readAt) {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            on[i] = ReadRegistryFlag("Debug", kNames[i], kFlagOff);
        readAt = generation;
    }
    // The indexes follow the order of kNames, so a name put in the middle shifts each one after
    // it.
    XQ::SetRefCountTrace(on[0]);
    if (Flags().dibSink) Flags().dibSink(on[1]);
    if (Flags().chatSink) Flags().chatSink(on[2]);
    Flags().minion = on[3];
    Flags().spell = on[4];
    Flags().flood = on[5];
    Flags().assay = on[6];
    Flags().rescribe = on[7];
}

// This option and the next are read with kFlagOn, where the debug flags use kFlagOff.
bool IsFanfareOn() {
    return IsOptionOn(FanfareOptionName(), kFlagOn);
}
bool IsZoomsOn() {
    return IsOptionOn(ZoomsOptionName(), kFlagOn);
}

// --- the assay -------------------------------------------------------------

constinit bool assay_detail::g_on = false;

namespace {
// The map is ordered, so reports list their entries by rising key.
struct SAssayState {
    std::map<int, SAssayPair> table;
    AssayKeyNamer namer = nullptr;
};

SAssayState& Assay() {
    static SAssayState state;
    return state;
}
} // namespace

void SwitchAssay(bool on) {
    assay_detail::g_on = on;
}

// Counts whether or not the assay is on, unlike AssayAddTime, so testing the switch is left to the
// caller. A new key starts from a zeroed pair.
void AssayCountOn(int key) {
    ++Assay().table[key].count;
}

void AssayAddTime(int key, std::int32_t amount) {
    if (assay_detail::g_on) Assay().table[key].total += amount;
}

// The keys stay in the table with zeroed pairs, which AssayReport passes over.
void AssayReset() {
    for (auto& [key, pair] : Assay().table) pair = {};
}

SAssayPair AssayEntry(int key) {
    // Looked up with find because operator[] would add the key to the table.
    auto it = Assay().table.find(key);
    return it == Assay().table.end() ? SAssayPair{} : it->second;
}

std::int64_t AssayReport(const AssayKeyNamer& namer) {
    std::int64_t sum = 0;
    for (const auto& [key, pair] : Assay().table) {
        // An entry that has time but no count is neither logged nor added to the sum.
        if (pair.count == 0) continue;
        sum += pair.total;
        Log(5) << CounterPairText(pair) << ' ' << (namer ? namer(key) : std::to_string(key))
               << std::endl;
    }
    return sum;
}

void SetAssayKeyNamer(AssayKeyNamer namer) {
    Assay().namer = namer;
}

// Remembers the earlier state, so nested sentries must end in reverse order, as local variables
// do.
SAssaySentry::SAssaySentry() : wasOn(assay_detail::g_on) {
    if (!assay_detail::g_on && IsAssayLogOn()) assay_detail::g_on = true;
}

SAssaySentry::~SAssaySentry() {
    assay_detail::g_on = wasOn;
}

SAssayLogSentry::SAssayLogSentry(std::string name) : name(std::move(name)) {}

SAssayLogSentry::~SAssayLogSentry() {
    if (assay_detail::g_on) {
        Log(5) << name << ":" << std::endl;
        const std::int64_t sum = AssayReport(Assay().namer);
        Log(5) << name << " == " << sum << std::endl;
        // If the assay was already on, an outer scope is still collecting, so the counts stay for
        // its own report.
        if (!wasOn) AssayReset();
    }
}

SAssayTimeSentry::~SAssayTimeSentry() {
    if (timing && assay_detail::g_on) AssayAddTime(key, ElapsedMicroseconds());
}

// --- performance clock -----------------------------------------------------

namespace KZ {

namespace {
std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The two members belong together: `now` counts ticks and `frequency` says how many make a second,
// here nanoseconds.
struct SClock {
    std::int64_t frequency = 1000000000;
    std::int64_t (*now)() = SteadyNanoseconds;
};

SClock& Clock() {
    static SClock clock;
    return clock;
}

std::vector<std::int32_t>& Laps() {
    static std::vector<std::int32_t> laps;
    return laps;
}
} // namespace

void SPerfSentry::SetClock(std::int64_t frequency, std::int64_t (*now)()) {
    // A null clock brings back both defaults and ignores the given frequency.
    if (!now) {
        Clock() = SClock();
        return;
    }
    Clock().frequency = frequency;
    Clock().now = now;
}

std::int64_t SPerfSentry::Frequency() {
    return Clock().frequency;
}

std::int64_t SPerfSentry::Now() {
    return Clock().now();
}

std::int32_t SPerfSentry::ElapsedMicroseconds() const {
    const std::int64_t ticks = ElapsedTicks();
    const std::int64_t frequency = Frequency();
    // Milliseconds of a 32-bit tick count: the low bits survive a wrap.
    if (frequency == 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
    // Dividing by ticks per microsecond avoids a large product: at 1000000000 ticks a second,
    // 2500000 ticks / 1000 = 2500. Below 1000000 ticks a second this is 0, so the next line
    // multiplies first: 16384 ticks at 32768 give 500000.
    const std::int64_t perMicro = frequency / 1000000;
    if (perMicro == 0) return static_cast<std::int32_t>(ticks * 1000000 / frequency);
    return static_cast<std::int32_t>(ticks / perMicro);
}

SLapTimer::SLapTimer(std::string name) : name(std::move(name)) {
    // All lap timers share one list, so a new timer drops the laps of one still running; their
    // scopes must not overlap.
    Laps().clear();
}

SLapTimer::~SLapTimer() {
    // Taken first, so the time spent building the line is not counted.
    const std::int32_t elapsed = ElapsedMicroseconds();
    const auto n = static_cast<std::int32_t>(Laps().size());
    char head[96];
    // Total, number of laps and whole-number mean: 900 microseconds over 3 laps print as [900/3 =
    // 300]. Without laps the mean is given as 0, which avoids a division by zero.
    std::snprintf(head, sizeof head, "[%d/%d = %d]", elapsed, n, n ? elapsed / n : 0);
    std::string line = name + head;
    for (std::int32_t lap : Laps()) {
        char item[24];
        std::snprintf(item, sizeof item, " %4d", lap);
        line += item;
    }
    LogLine(5, line);
}

void SLapTimer::AddLap(std::int32_t value) {
    Laps().push_back(value);
}

} // namespace KZ

// --- trace formatting ------------------------------------------------------

std::string CounterPairText(const SAssayPair& pair) {
    // The classic locale, whatever the user's: the mean always has a point.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // A total of 1500 over 4 gives "[ 1500/  4 = 375.00]". With a count of 0 the mean is left out,
    // so nothing is divided by zero. A width holds for one value, hence the repeated setw.
    out << '[' << std::setw(5) << pair.total << '/' << std::setw(3) << pair.count;
    if (pair.count != 0)
        out << " = " << std::fixed << std::setprecision(2) << std::setw(6)
            << static_cast<double>(pair.total) / pair.count;
    out << ']';
    return out.str();
}

XQ::logstream& PutCounterPair(XQ::logstream& stream, const SAssayPair& pair) {
    // Tested first, so a disabled stream costs no formatting.
    if (stream.IsEnabled()) stream.PutString(CounterPairText(pair));
    return stream;
}

XQ::logstream& PutDouble(XQ::logstream& stream, double value) {
    // The cast picks the standard insertion for double, which follows the stream's flags, such as
    // those from SetFixed.
    if (stream.IsEnabled()) static_cast<std::ostream&>(stream) << value;
    return stream;
}

std::string SpellTraceText(const void* spell, int number, const std::string& name,
                           const std::string* place) {
    char head[64];
    std::snprintf(head, sizeof head, "(%p %4d ", spell, number);
    // The name is joined outside the fixed buffer, so a long one is not cut. A null place adds
    // nothing, while an empty one adds " @Nothing".
    std::string text = head + name + ")";
    if (place) text += " @" + (place->empty() ? std::string("Nothing") : *place);
    return text;
}

XQ::logstream& SetFixed(XQ::logstream& stream) {
    // The mask clears any other float format first. The setting stays on the stream after this
    // call.
    stream.setf(std::ios::fixed, std::ios::floatfield);
    return stream;
}
