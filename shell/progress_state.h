#pragma once
// The launch progress state on the progress thread: rows of steps, one
// running at a time, each stepped once a second, with the elapsed time.
// It takes the WM_APP + 1..9 commands; a window on the user-interface
// thread shows it (CMageProgressDlg).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "graphics/attributes.h"
#include "graphics/progress_data.h"
#include "shell/core/wnd_thread.h"

// Progress commands (second parameter as listed).
enum : unsigned {
    kProgressShow = WM_APP + 1,    // show command
    kProgressToTop = WM_APP + 2,   // -
    kProgressPlace = WM_APP + 3,   // heap CRect*, freed here
    kProgressReset = WM_APP + 4,   // -
    kProgressStart = WM_APP + 5,   // step bit
    kProgressStep = WM_APP + 6,    // -
    kProgressNext = WM_APP + 7,    // step bit
    kProgressStop = WM_APP + 8,    // -
    kProgressElapsed = WM_APP + 9, // std::int64_t* (milliseconds)
};

// One step of the dialog: its picture, label and bar ids and its label.
struct SProgressStep {
    SDdxData ids;
    std::string label;
};
// The client's eight launch steps.
const std::vector<SProgressStep>& MageProgressSteps();
// The row a step bit names: the position of its lowest set bit; -1 for 0.
int StepRowOfBit(unsigned bit);

// A row's state: 0 waiting, 1 running, 2 done; its steps and times.
struct SProgressRow {
    int phase = 0;
    int steps = 0;
    std::int64_t startMs = 0;
    std::int64_t elapsedMs = 0;
};

// What the window shows, copied out under the thread's lock.
struct SProgressView {
    bool shown = false;
    int showCommand = 0;
    int toTop = 0; // counts the bring-to-top commands
    CRect place;   // empty until placed
    int current = -1;
    std::vector<SProgressRow> rows;
    std::int64_t elapsedMs = 0;
    unsigned revision = 0;
};

class CMultiProgressDlg : public IThreadWindow {
public:
    using Clock = std::function<std::int64_t()>; // milliseconds

    CMultiProgressDlg(const SFormatData& format, const std::vector<SColorsData>& colours,
                      unsigned timerValue, const std::vector<SProgressStep>& steps);
    ~CMultiProgressDlg() override;

    virtual bool Start(unsigned bit);
    virtual bool Step();
    virtual bool Next(unsigned bit);
    virtual bool Stop();
    // Stops a running row, then every row waits again.
    void ResetRows();
    void SetSteps(const std::vector<SProgressStep>& steps);

    std::intptr_t SendMessage(const SThreadCommand& command) override;
    SProgressView View() const { return m_view; }
    const std::vector<SProgressStep>& Steps() const { return m_steps; }

    // The owner's attributes; rows take external views of them.
    const IAttr<SFormatData>* Format() const { return m_format.get(); }
    const IAttr<std::vector<SColorsData>>* Colours() const { return m_colours.get(); }
    const IAttr<unsigned>* TimerValue() const { return m_timerValue.get(); }

    void SetClock(Clock clock) { m_clock = std::move(clock); }

protected:
    std::int64_t Now() const;
    SProgressView m_view;

private:
    void Changed() { ++m_view.revision; }

    std::unique_ptr<IAttr<std::vector<SColorsData>>> m_colours;
    std::unique_ptr<IAttr<SFormatData>> m_format;
    std::unique_ptr<IAttr<unsigned>> m_timerValue;
    std::vector<SProgressStep> m_steps;
    Clock m_clock;
};

class CTimedProgressDlg : public CMultiProgressDlg {
public:
    using CMultiProgressDlg::CMultiProgressDlg;

    bool Start(unsigned bit) override;
    bool Stop() override;
    std::intptr_t SendMessage(const SThreadCommand& command) override;
    std::optional<std::chrono::steady_clock::time_point> NextTimer() const override;
    void OnTimer() override;

private:
    std::int64_t m_startTime = 0;
    std::int64_t m_elapsed = 0;
    std::optional<std::chrono::steady_clock::time_point> m_timer;
};
