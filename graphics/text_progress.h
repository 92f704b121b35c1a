#pragma once
// Progress pieces of the shell's progress dialogs: a bar that paints
// itself double-buffered and writes a text over it in colours readable on
// both parts (CTextProgressCtrl), one dialog line of icon, label and bar
// bound by control ids (CLabelProgressGrp), and a line whose bar shows the
// seconds since it started against an expected period (CTimedProgressGrp).
// Bounds and positions are 32-bit.
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "graphics/attributes.h"
#include "graphics/progress_data.h"

class QPainter;

// The two messages of the text bar: 0x464 sets the text colour (second
// parameter), 0x465 the mode (first parameter); the answer is the result.
inline constexpr int kMsgSetTextColour = 0x464;
inline constexpr int kMsgSetTextMode = 0x465;

class CProgressMessage : public QEvent {
public:
    CProgressMessage(int type, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(type)), wParam(wParam), lParam(lParam) {}
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::intptr_t result = 0;
};

// Paints into an image of the target's clip rectangle; the image is drawn
// onto the target when the context goes away.
class CMemDC {
public:
    CMemDC(QPainter* target, const QRect& clip);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    QPainter& Painter() { return *m_painter; }

private:
    QPainter* m_target;
    QRect m_clip;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// The filled and the empty part of a bar's rectangle.
struct SBarGeometry {
    SBarGeometry(const CRect& client, double fraction, bool vertical);
    bool IsHorizontal() const { return filled.top == empty.top && filled.bottom == empty.bottom; }
    CRect whole;
    CRect filled;
    CRect empty;
};

class CTextProgressCtrl : public QWidget {
public:
    CTextProgressCtrl();
    CTextProgressCtrl(const IAttr<SFormatData>* format, const IAttr<SColorsData>* colours);

    void SetFormatAttr(const IAttr<SFormatData>* format);
    void SetColorsAttr(const IAttr<SColorsData>* colours);
    // None means the empty text.
    bool SetText(const std::string* text);
    void SetMode(int mode);
    std::uint32_t SetTextColor(std::uint32_t colour);
    std::uint32_t SetBarColor(std::uint32_t colour);
    std::uint32_t SetBkColor(std::uint32_t colour);
    const SFormatData& Format() const { return *m_format->Get(); }
    const SColorsData& Colors() const { return *m_colours->Get(); }

    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical; }
    void SetRange(std::int32_t lower, std::int32_t upper);
    std::pair<std::int32_t, std::int32_t> GetRange() const { return {m_lower, m_upper}; }
    // The previous position.
    std::int32_t SetPos(std::int32_t pos);
    std::int32_t GetPos() const { return m_pos; }
    std::int32_t StepIt();
    void SetStep(std::int32_t step) { m_step = step; }
    std::int32_t CurrentStep() const { return m_step; }

    double Fraction() const;
    std::string FormatText(double fraction) const;
    // The window text: the format text, at most size - 1 characters.
    int GetWindowText(char* buffer, int size) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InvalidateIfWindow() { update(); }
    void DrawBarText(QPainter& painter, const SBarGeometry& geometry, const std::string& text,
                     std::uint32_t overFilled, std::uint32_t overEmpty);

    std::unique_ptr<IAttr<SFormatData>> m_format;
    std::unique_ptr<IAttr<SColorsData>> m_colours;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int32_t m_pos = 0;
    std::int32_t m_step = 10;
    bool m_vertical = false;
};

// Grows the range by doubling its span until the value lies inside.
std::int32_t ExpandRange(std::int32_t value, std::pair<std::int32_t, std::int32_t>& range);

class CLabelProgressGrp {
public:
    using RangeCallback =
        std::function<std::int32_t(std::int32_t value, std::pair<std::int32_t, std::int32_t>&)>;

    CLabelProgressGrp();
    explicit CLabelProgressGrp(const SDdxData& ids);
    CLabelProgressGrp(const SDdxData& ids, const IAttr<SFormatData>* format,
                      const IAttr<SColorsData>* colours);
    virtual ~CLabelProgressGrp();
    CLabelProgressGrp(const CLabelProgressGrp&) = delete;
    CLabelProgressGrp& operator=(const CLabelProgressGrp&) = delete;

    // Binds the icon and label statics of the dialog by id; the bar takes
    // the place of the dialog's control of the third id.
    virtual void DoDataExchange(QWidget* dialog);
    virtual void Reset();
    virtual void Start();
    virtual std::int32_t Advance();
    virtual std::int32_t Finish();

    void SetColors(const SColorsData& colours);
    void SetTextFormat(const std::string& text);
    std::pair<std::int32_t, std::int32_t> GetRange() const;
    std::int32_t GetPos() const;
    void SetRange(std::int32_t lower, std::int32_t upper);
    std::int32_t SetPos(std::int32_t value);
    void SetRangeCallback(RangeCallback callback) { m_rangeCallback = std::move(callback); }

    CTextProgressCtrl* Bar() const { return m_bar.data(); }
    QLabel* Icon() const { return m_icon; }
    QLabel* Label() const { return m_label; }
    const SDdxData& Ids() const { return *m_ids->Get(); }

private:
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_label;
    // The dialog may end the bar's window before the group.
    QPointer<CTextProgressCtrl> m_bar;
    std::unique_ptr<IAttr<SDdxData>> m_ids;
    RangeCallback m_rangeCallback;
};

// The phase pictures and colours of a timed line, one per phase.
using SIconTable = std::vector<QImage>;
using SColorTable = std::vector<SColorsData>;

class CTimedProgressGrp : public CLabelProgressGrp {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CTimedProgressGrp();
    CTimedProgressGrp(const SDdxData& ids, const IAttr<SFormatData>* format,
                      const IAttr<SIconTable>* icons, const IAttr<SColorTable>* colours,
                      const IAttr<unsigned>* period);
    ~CTimedProgressGrp() override;

    void Init();
    void SetIcons(const IAttr<SIconTable>* icons);
    void SetColorTable(const IAttr<SColorTable>* colours);
    void SetPeriod(const IAttr<unsigned>* period);
    void SetRangeTo(std::int32_t value);
    bool SetPhase(int phase);
    int Phase() const { return m_phase; }
    // The time source (tests give their own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    void Reset() override;
    void Start() override;
    std::int32_t Advance() override;
    std::int32_t Finish() override;

private:
    std::unique_ptr<IAttr<SIconTable>> m_icons;
    std::unique_ptr<IAttr<SColorTable>> m_colours;
    std::unique_ptr<IAttr<unsigned>> m_period;
    int m_phase = -1;
    std::chrono::steady_clock::time_point m_start{};
    std::chrono::steady_clock::duration m_elapsed{};
    Clock m_clock;
};
