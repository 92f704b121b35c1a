#pragma once
// Small static texts with colours of their own (CColorText), a time in
// minutes and seconds that counts once a period on a window timer
// (CTimerText), the display of a challenge clock (CClockText) and a
// self-rearming owner of a timer text (CHasTimerText).
#include <QLabel>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "chat/challenge_clock.h"
#include "foundation/geometry.h"
#include "foundation/ui/rearm_timer.h"

class IClockText;

class CColorText : public QLabel {
public:
    // Transparent, background colour-table entry 137 (white).
    explicit CColorText(std::uint32_t textColour = 0);
    CColorText(std::uint32_t textColour, std::uint32_t background);

    void SetTextColor(std::uint32_t colour);
    void SetBackColor(std::uint32_t colour);
    void SetTransparent(bool on);
    std::uint32_t TextColor() const { return m_textColour; }
    std::uint32_t BackColor() const { return m_backColour; }
    bool IsTransparent() const { return m_transparent; }

    // Makes the window: a child of the parent at the rectangle.
    bool Create(QWidget* parent, const CRect& rect, int id, bool visible = true);
    bool HasWindow() const { return m_created; }

private:
    void ApplyColours();

    bool m_transparent;
    std::uint32_t m_textColour;
    std::uint32_t m_backColour;
    bool m_created = false;
};

class CTimerText : public CColorText {
public:
    CTimerText();

    void SetTime(unsigned seconds, int step);
    void SetSeconds(unsigned seconds);
    void SetPrefix(const std::string& text);
    void SetSuffix(const std::string& text);
    void SetTimerProc(KZUI::TimerProc proc) { m_proc = proc; }
    void Redraw(bool erase);
    void Show();
    void Hide();
    // The window timer's result, or 0 after a squawk.
    std::uintptr_t Start(std::uintptr_t timerId);
    // 0 stops the running timer.
    std::uintptr_t Stop(std::uintptr_t timerId);
    void StartWith(std::uintptr_t timerId, const std::string& prefix, const std::string& suffix,
                   unsigned seconds, int step);
    void HideAndStop(std::uintptr_t timerId);
    void Tick();

    bool IsZero() const { return m_seconds == 0; }
    unsigned Period() const { return m_period; }
    void SetPeriod(unsigned ms) { m_period = ms; }
    unsigned Seconds() const { return m_seconds; }
    int Step() const { return m_step; }
    std::uintptr_t TimerId() const { return m_timerId; }
    bool IsRunning() const { return m_timerId != 0; }

private:
    std::uintptr_t m_timerId = 0;
    unsigned m_period = 1000;
    KZUI::TimerProc m_proc = nullptr;
    std::string m_prefix;
    std::string m_suffix;
    unsigned m_seconds = 0;
    int m_step = 1;
};

// The display of a challenge clock; side 1 is the local player's, whose
// clock is told when the time runs out.
class CClockText : public CTimerText, public KZ::IChallengeClock {
public:
    CClockText(IClockText* owner, int side);
    ~CClockText() override;

    void Init(KZUI::TimerProc proc, std::uint32_t textColour, std::uint32_t background,
              const std::string& label);
    void AttachClock(const KZ::BChallengeClock& prototype);
    KZ::BChallengeClock* Clock() const { return m_clock.get(); }
    void OnTick();
    void Begin(std::uintptr_t timerId);
    void Excite();
    void Mark();
    void StartClock(std::uintptr_t timerId);
    void StopClock(std::uintptr_t timerId);

    void SetTime(unsigned seconds, int step) override;
    void AddTime(unsigned seconds) override;
    void Hide() override;
    void Show() override;
    void Start(std::uintptr_t timerId) override;
    void Stop(std::uintptr_t timerId) override;
    void NotifyGraceExpired(int level) override;
    void NotifyChessExpired() override;
    void NotifyTimeUp() override;
    void NotifyLimitExpired() override;

private:
    IClockText* m_owner;
    int m_side;
    std::unique_ptr<KZ::BChallengeClock> m_clock;
};

// Owns a timer text and ticks it through the common timer procedure, with
// its own address as the timer id, until the time reaches zero.
class CHasTimerText : public KZ::ITimer {
public:
    CHasTimerText();
    ~CHasTimerText() override;
    bool CreateTimerText(const CRect& rect, QWidget* parent);
    void DestroyTimerText();
    unsigned OnTimer(QWidget* window) override;
    CTimerText* TimerText() const { return m_text.data(); }
    std::uintptr_t TimerId() const { return KZUI::TimerIdOf(this); }

private:
    // The text's window may go with its parent first.
    QPointer<CTimerText> m_text;
};
