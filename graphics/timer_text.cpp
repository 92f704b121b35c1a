/*
 * Colours, a counted time and a clock's notices meet in one label: the colour and time setters
 * store a value and repaint at once, so palette and text follow the fields. Create comes first,
 * since Start and Stop refuse to work without a window, and Start also needs a timer procedure. A
 * nonzero m_timerId marks the timer as running until Stop clears it, which a tick that reaches
 * zero does by itself. The clock display forwards calls to its clock and passes the clock's
 * notices on to its owner.
 */
#include "graphics/timer_text.h"

#include <QWidget>
#include <cstdio>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"
#include "interfaces/agent_facets.h"

// --- CColorText --------------------------------------------------------------

CColorText::CColorText(std::uint32_t textColour)
    : m_transparent(true), m_textColour(textColour), m_backColour(GetColourByIndex(137)) {
    ApplyColours();
}

CColorText::CColorText(std::uint32_t textColour, std::uint32_t background)
    : m_transparent(false), m_textColour(textColour), m_backColour(background) {
    ApplyColours();
}

void CColorText::SetTextColor(std::uint32_t colour) {
    m_textColour = colour;
    ApplyColours();
}

void CColorText::SetBackColor(std::uint32_t colour) {
    m_backColour = colour;
    ApplyColours();
}

void CColorText::SetTransparent(bool on) {
    m_transparent = on;
    ApplyColours();
}

void CColorText::ApplyColours() {
    // A transparent text paints no background: the parent's shows.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ColourOf(m_textColour));
    p.setColor(QPalette::Window, ColourOf(m_backColour));
    setPalette(p);
    // Autofill paints with the Window role, so while the text is transparent the background colour
    // stays in the palette and shows once transparency is switched off.
    setAutoFillBackground(!m_transparent);
    update();
}

bool CColorText::Create(QWidget* parent, const CRect& rect, int id, bool visible) {
    setParent(parent);
    KZUI::SetControlId(this, id);
    setGeometry(ToQRect(rect));
    setVisible(visible);
    m_created = true;
    return true;
}

// --- CTimerText --------------------------------------------------------------

CTimerText::CTimerText() : CColorText(0) {}

// A step of 0 takes the direction from the start value: 90 seconds count down by 1, 0 seconds
// count up by 1.
void CTimerText::SetTime(unsigned seconds, int step) {
    m_step = step != 0 ? step : (seconds != 0 ? -1 : 1);
    SetSeconds(seconds);
}

void CTimerText::SetSeconds(unsigned seconds) {
    m_seconds = seconds;
    Redraw(false);
}

void CTimerText::SetPrefix(const std::string& text) {
    m_prefix = text;
    Redraw(false);
}

void CTimerText::SetSuffix(const std::string& text) {
    m_suffix = text;
    Redraw(false);
}

// Minutes are not folded into hours and two digits are only the least width: 65 gives 01:05, 6000
// gives 100:00.
void CTimerText::Redraw(bool erase) {
    char time[32];
    std::snprintf(time, sizeof time, "%02u:%02u", m_seconds / 60, m_seconds % 60);
    setText(KZUI::ToQString(m_prefix + time + m_suffix));
    if (erase) KZUI::InvalidateInParent(this, true);
    update();
}

void CTimerText::Show() {
    if (!HasWindow() || !isHidden()) return;
    Redraw(false);
    show();
}

void CTimerText::Hide() {
    if (HasWindow() && !isHidden()) hide();
}

std::uintptr_t CTimerText::Start(std::uintptr_t timerId) {
    Log(4) << "CTT: starting " << timerId << " [" << m_prefix << "] " << m_seconds << " " << m_step
           << " [" << m_suffix << "]" << std::endl;
    const char* problem = nullptr;
    if (!HasWindow())
        problem = "CTT: No HWND!";
    else if (!m_proc)
        problem = "CTT: Null timer proc!";
    else if (m_timerId != 0)
        problem = "CTT: Timer already running!";
    if (problem) {
        KZ::SSquawktLogSentry(2, "Start", MB_ICONEXCLAMATION) << problem;
        return 0;
    }
    m_timerId = timerId;
    return KZUI::SetWindowTimer(this, timerId, m_period, m_proc);
}

// The stored id replaces 0 before the checks. An idle text with a window only logs, while a wrong
// id on a running one squawks and leaves the timer going.
std::uintptr_t CTimerText::Stop(std::uintptr_t timerId) {
    if (timerId == 0) timerId = m_timerId;
    Log(4) << "CTT: stopping  " << timerId << std::endl;
    if (!HasWindow()) {
        KZ::SSquawktLogSentry(2, "Stop", MB_ICONEXCLAMATION) << "CTT: No HWND!";
        return 0;
    }
    if (m_timerId == 0) {
        Log(4) << "CTT: Timer wasn't running!" << std::endl;
        return 0;
    }
    if (timerId != m_timerId) {
        KZ::SSquawktLogSentry(2, "Stop", MB_ICONEXCLAMATION) << "CTT: Wrong timer id!";
        return 0;
    }
    const bool killed = KZUI::KillWindowTimer(this, timerId);
    m_timerId = 0;
    return killed ? 1 : 0;
}

// Text and time are complete before the label is shown. The methods called are not virtual in
// CTimerText, so on a CClockText they bypass its overrides and the owner gets no OnClockStarted.
void CTimerText::StartWith(std::uintptr_t timerId, const std::string& prefix,
                           const std::string& suffix, unsigned seconds, int step) {
    SetPrefix(prefix);
    SetSuffix(suffix);
    SetTime(seconds, step);
    Show();
    Start(timerId);
}

void CTimerText::HideAndStop(std::uintptr_t timerId) {
    Hide();
    Stop(timerId);
}

// A negative step is added as its unsigned wrap: with step -5, 7 becomes 2, while 5 or 3 take the
// else branch to 0. The 64-bit cast lets even the lowest int be negated.
void CTimerText::Tick() {
    // A count down never goes below 0.
    if (m_step >= 0 || m_seconds > static_cast<unsigned>(-static_cast<std::int64_t>(m_step)))
        m_seconds += static_cast<unsigned>(m_step);
    else
        m_seconds = 0;
    Redraw(false);
    // The test follows the addition, so a count up from 0 by 1 survives its first tick.
    if (m_seconds == 0) Stop(0);
}

// --- CClockText --------------------------------------------------------------

CClockText::CClockText(IClockText* owner, int side) : m_owner(owner), m_side(side) {}

CClockText::~CClockText() = default;

// Neither makes the window nor starts the timer; Show has an effect only after Create.
void CClockText::Init(KZUI::TimerProc proc, std::uint32_t textColour, std::uint32_t background,
                      const std::string& label) {
    SetTransparent(false);
    SetTextColor(textColour);
    SetBackColor(background);
    SetTimerProc(proc);
    SetSuffix(" " + label);
    Redraw(true);
    CTimerText::Show();
}

// The clone belongs to this display and replaces an earlier clock. After a null clone the
// forwarding calls below do nothing.
void CClockText::AttachClock(const KZ::BChallengeClock& prototype) {
    m_clock.reset(prototype.Clone());
    if (!m_clock) return;
    m_clock->AttachFace(this);
    m_clock->Reset();
}

// A tick that arrives after Stop is dropped. At zero Tick has already stopped the timer, so Expire
// runs with m_timerId at 0.
void CClockText::OnTick() {
    if (!IsRunning()) return;
    Tick();
    if (IsZero() && m_side == 1 && m_clock) m_clock->Expire();
}

void CClockText::Begin(std::uintptr_t timerId) {
    if (m_clock) m_clock->Begin(timerId);
}
void CClockText::Excite() {
    if (m_clock) m_clock->Excite();
}
void CClockText::Mark() {
    if (m_clock) m_clock->Mark(TimerId());
}
void CClockText::StartClock(std::uintptr_t timerId) {
    if (m_clock) m_clock->StartDisplay(timerId);
}
void CClockText::StopClock(std::uintptr_t timerId) {
    if (m_clock) m_clock->StopDisplay(timerId);
}

void CClockText::SetTime(unsigned seconds, int step) {
    CTimerText::SetTime(seconds, step);
}
// Going through SetSeconds leaves the step and a running timer as they are.
void CClockText::AddTime(unsigned seconds) {
    SetSeconds(seconds + Seconds());
}
void CClockText::Hide() {
    CTimerText::Hide();
}
void CClockText::Show() {
    CTimerText::Show();
}
void CClockText::Start(std::uintptr_t timerId) {
    if (m_owner) m_owner->OnClockStarted();
    CTimerText::Start(timerId);
}
void CClockText::Stop(std::uintptr_t timerId) {
    CTimerText::Stop(timerId);
}
void CClockText::NotifyGraceExpired(int level) {
    if (m_owner) m_owner->OnGraceExpired(level);
}
void CClockText::NotifyChessExpired() {
    if (m_owner) m_owner->OnChessExpired();
}
void CClockText::NotifyTimeUp() {
    if (m_owner) m_owner->OnTimeUp();
}
void CClockText::NotifyLimitExpired() {
    if (m_owner) m_owner->OnLimitExpired();
}

// --- CHasTimerText -----------------------------------------------------------

CHasTimerText::CHasTimerText() : m_text(new CTimerText) {}

CHasTimerText::~CHasTimerText() {
    DestroyTimerText();
}

// A text deleted along with its parent has left the QPointer null and is made anew; one that has
// its window keeps its parent and rectangle. The timer is not started here.
bool CHasTimerText::CreateTimerText(const CRect& rect, QWidget* parent) {
    if (!m_text) m_text = new CTimerText;
    if (m_text->HasWindow()) return true;
    if (!m_text->Create(parent, rect, 0xFFFF)) return false;
    m_text->SetTextColor(GetColourByIndex(137));
    m_text->SetBackColor(GetColourByIndex(0));
    m_text->SetTransparent(false);
    m_text->SetTimerProc(&KZUI::TimerProcedure);
    return true;
}

void CHasTimerText::DestroyTimerText() {
    if (!m_text) return;
    // A text that never got its window has no timer to stop.
    if (m_text->HasWindow()) m_text->HideAndStop(0);
    delete m_text.data();
    m_text = nullptr;
}

// Returns the period while time is left and 0 at the end. Tick has then stopped the timer already,
// so HideAndStop only has the hiding left to do.
unsigned CHasTimerText::OnTimer(QWidget*) {
    if (!m_text) return 0;
    m_text->Tick();
    if (m_text->IsZero()) {
        m_text->HideAndStop(0);
        return 0;
    }
    return m_text->Period();
}
