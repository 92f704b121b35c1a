/*
 * Keeps the state of a list of steps in m_view, with at most one row running at a time. Commands
 * enter through SendMessage and reach the virtual Start, Step, Next and Stop, so the timed class
 * adds its timer and total time to the same paths. Changes to the rows raise m_view.revision, by
 * which a reader holding a copy can tell that it is out of date. Start must come before Step, Next
 * or Stop, which return false while no row runs.
 */
#include "shell/progress_state.h"

#include "platform/time_scale.h"

namespace {
// The running row steps once a second.
std::chrono::milliseconds TimerPeriod() {
    return std::chrono::milliseconds(qvplatform::ScaledMs(1000));
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

const std::vector<SProgressStep>& MageProgressSteps() {
    static const std::vector<SProgressStep> steps = [] {
        static const char* labels[8] = {"Close Lobby",     "Create Kernel", "Get Collection",
                                        "Get Spell Costs", "IRC Login",     "Choose Deck",
                                        "Join Channel",    "Make Terrain"};
        std::vector<SProgressStep> out;
        // Entry n belongs to step bit 1 << n: bit 8 names row 3, "Get Spell Costs", with ids 519,
        // 511 and 503.
        for (int n = 0; n < 8; ++n) out.push_back({SDdxData{516 + n, 508 + n, 500 + n}, labels[n]});
        return out;
    }();
    return steps;
}

int StepRowOfBit(unsigned bit) {
    // Without this check a zero would never show a set bit and the loop below would not end.
    if (bit == 0) return -1;
    int row = 0;
    while (!(bit & 1u)) {
        bit >>= 1;
        ++row;
    }
    return row;
}

// --- rows on the progress thread ---------------------------------------------

CMultiProgressDlg::CMultiProgressDlg(const SFormatData& format,
                                     const std::vector<SColorsData>& colours, unsigned timerValue,
                                     const std::vector<SProgressStep>& steps)
    : m_colours(std::make_unique<TLocalAttr<std::vector<SColorsData>>>(colours)),
      m_format(std::make_unique<TLocalAttr<SFormatData>>(format)),
      m_timerValue(std::make_unique<TLocalAttr<unsigned>>(timerValue)) {
    // No row runs yet, so SetSteps does not reach the virtual Stop during construction.
    SetSteps(steps);
}

CMultiProgressDlg::~CMultiProgressDlg() = default;

std::int64_t CMultiProgressDlg::Now() const {
    return m_clock ? m_clock() : SteadyMs();
}

void CMultiProgressDlg::SetSteps(const std::vector<SProgressStep>& steps) {
    // Stop writes to the running row by its index, so it must come before the rows are replaced.
    if (m_view.current >= 0) Stop();
    m_steps = steps;
    m_view.rows.assign(steps.size(), SProgressRow{});
    m_view.current = -1;
    Changed();
}

bool CMultiProgressDlg::Start(unsigned bit) {
    const int row = StepRowOfBit(bit);
    // With eight rows, bit 256 gives row 8 and is refused; a running row is never displaced.
    if (m_view.current >= 0 || row < 0 || row >= static_cast<int>(m_view.rows.size())) return false;
    m_view.current = row;
    SProgressRow& r = m_view.rows[row];
    r.phase = 1;
    r.steps = 0;
    r.startMs = Now();
    r.elapsedMs = 0;
    Changed();
    return true;
}

bool CMultiProgressDlg::Step() {
    if (m_view.current < 0) return false;
    SProgressRow& r = m_view.rows[m_view.current];
    ++r.steps;
    r.elapsedMs = Now() - r.startMs;
    Changed();
    return true;
}

bool CMultiProgressDlg::Next(unsigned bit) {
    if (m_view.current < 0) return false;
    SProgressRow& r = m_view.rows[m_view.current];
    r.phase = 2;
    r.elapsedMs = Now() - r.startMs;
    // Start refuses while a row is current, so the finished row must be released first.
    m_view.current = -1;
    Changed();
    if (Start(bit)) return true;
    Stop();
    return false;
}

bool CMultiProgressDlg::Stop() {
    if (m_view.current < 0) return false;
    SProgressRow& r = m_view.rows[m_view.current];
    r.phase = 2;
    r.elapsedMs = Now() - r.startMs;
    m_view.current = -1;
    Changed();
    return true;
}

void CMultiProgressDlg::ResetRows() {
    if (m_view.current >= 0) Stop();
    for (SProgressRow& r : m_view.rows) r = SProgressRow{};
    Changed();
}

std::intptr_t CMultiProgressDlg::SendMessage(const SThreadCommand& c) {
    switch (c.message) {
    case kProgressShow:
        m_view.shown = c.second != 0;
        m_view.showCommand = static_cast<int>(c.second);
        Changed();
        return 1;
    case kProgressToTop:
        // A count, not a flag, lets two requests between two looks still be noticed.
        ++m_view.toTop;
        Changed();
        return 1;
    case kProgressPlace: {
        std::unique_ptr<CRect> rect(reinterpret_cast<CRect*>(c.second));
        // A null pointer keeps the earlier place.
        if (rect) m_view.place = *rect;
        Changed();
        return 1;
    }
    case kProgressReset:
        ResetRows();
        return 1;
    case kProgressStart:
        return Start(static_cast<unsigned>(c.second));
    case kProgressStep:
        return Step();
    case kProgressNext:
        return Next(static_cast<unsigned>(c.second));
    case kProgressStop:
        return Stop();
    default:
        return 0;
    }
}

bool CTimedProgressDlg::Start(unsigned bit) {
    if (!CMultiProgressDlg::Start(bit)) return false;
    // Next calls this override too, so the start time and the timer are set anew for each row.
    m_startTime = m_view.rows[m_view.current].startMs;
    m_timer = std::chrono::steady_clock::now() + TimerPeriod();
    return true;
}

bool CTimedProgressDlg::Stop() {
    if (!CMultiProgressDlg::Stop()) return false;
    m_elapsed = Now() - m_startTime;
    m_view.elapsedMs = m_elapsed;
    m_timer.reset();
    return true;
}

std::optional<std::chrono::steady_clock::time_point> CTimedProgressDlg::NextTimer() const {
    return m_timer;
}

void CTimedProgressDlg::OnTimer() {
    if (!m_timer) return;
    // Counted from the due time, not from now, so delays don't add up: with a 1000 ms period, a
    // tick due at 5000 and handled at 5080 is followed by one at 6000.
    m_timer = *m_timer + TimerPeriod();
    Step();
}

std::intptr_t CTimedProgressDlg::SendMessage(const SThreadCommand& c) {
    if (c.message != kProgressElapsed) return CMultiProgressDlg::SendMessage(c);
    // Once the row has stopped, the time saved by Stop is reported unchanged.
    if (m_view.current >= 0) m_elapsed = Now() - m_startTime;
    m_view.elapsedMs = m_elapsed;
    if (auto* place = reinterpret_cast<std::int64_t*>(c.second)) *place = m_elapsed;
    return 1;
}
