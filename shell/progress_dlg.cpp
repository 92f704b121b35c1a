#include "shell/progress_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/tables/colour_tables.h"
#include "graphics/shared_tables.h"

namespace {
constexpr std::uint32_t kNone = 0xFF000000u;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

const std::vector<SProgressStep>& MageProgressSteps() {
    static const std::vector<SProgressStep> steps = [] {
        static const char* labels[8] = {"Close Lobby",    "Create Kernel", "Get Collection",
                                        "Get Spell Costs", "IRC Login",     "Choose Deck",
                                        "Join Channel",   "Make Terrain"};
        std::vector<SProgressStep> out;
        for (int n = 0; n < 8; ++n) out.push_back({SDdxData{516 + n, 508 + n, 500 + n}, labels[n]});
        return out;
    }();
    return steps;
}

int StepRowOfBit(unsigned bit) {
    if (bit == 0) return -1;
    int row = 0;
    while (!(bit & 1u)) {
        bit >>= 1;
        ++row;
    }
    return row;
}

// --- rows on the progress thread ---------------------------------------------

CMultiProgressDlg::CMultiProgressDlg(const SFormatData& format, const SIconTable& pictures,
                                     const SColorTable& colours, unsigned timerValue,
                                     const std::vector<SProgressStep>& steps)
    : m_bitmaps(std::make_unique<TLocalAttr<SIconTable>>(pictures)),
      m_colours(std::make_unique<TLocalAttr<SColorTable>>(colours)),
      m_format(std::make_unique<TLocalAttr<SFormatData>>(format)),
      m_timerValue(std::make_unique<TLocalAttr<unsigned>>(timerValue)) {
    SetSteps(steps);
}

CMultiProgressDlg::~CMultiProgressDlg() = default;

std::int64_t CMultiProgressDlg::Now() const {
    return m_clock ? m_clock() : SteadyMs();
}

void CMultiProgressDlg::SetSteps(const std::vector<SProgressStep>& steps) {
    if (m_view.current >= 0) Stop();
    m_steps = steps;
    m_view.rows.assign(steps.size(), SProgressRow{});
    m_view.current = -1;
    Changed();
}

bool CMultiProgressDlg::Start(unsigned bit) {
    const int row = StepRowOfBit(bit);
    if (m_view.current >= 0 || row < 0 || row >= static_cast<int>(m_view.rows.size()))
        return false;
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
        ++m_view.toTop;
        Changed();
        return 1;
    case kProgressPlace: {
        std::unique_ptr<CRect> rect(reinterpret_cast<CRect*>(c.second));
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
    m_startTime = m_view.rows[m_view.current].startMs;
    m_timer = std::chrono::steady_clock::now() + std::chrono::seconds(1);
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
    m_timer = *m_timer + std::chrono::seconds(1);
    Step();
}

std::intptr_t CTimedProgressDlg::SendMessage(const SThreadCommand& c) {
    if (c.message != kProgressElapsed) return CMultiProgressDlg::SendMessage(c);
    if (m_view.current >= 0) m_elapsed = Now() - m_startTime;
    m_view.elapsedMs = m_elapsed;
    if (auto* place = reinterpret_cast<std::int64_t*>(c.second)) *place = m_elapsed;
    return 1;
}

std::unique_ptr<CTimedProgressDlg> MakeMageProgressState() {
    const SColorTable colours = {
        SColorsData{GetColourByIndex(72), kNone, GetColourByIndex(134)},
        SColorsData{kNone, kNone, kNone},
        SColorsData{kNone, kNone, GetColourByIndex(72)},
    };
    auto state = std::make_unique<CTimedProgressDlg>(SFormatData{3, "%d"}, SIconTable{}, colours,
                                                     10u, MageProgressSteps());
    state->ResetRows();
    return state;
}

std::unique_ptr<IThreadWindow> MageProgressFactory(void*) {
    return MakeMageProgressState();
}

// --- the window on the user-interface thread ---------------------------------

CMageProgressDlg::CMageProgressDlg(const CHasWndThread& thread, QWidget* parent)
    : QDialog(parent), m_thread(thread) {
    KZUI::SetControlId(this, 111);
    setWindowTitle(QStringLiteral("Launching Game"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The three step pictures, shared by every row.
    SIconTable pictures;
    for (const char* name : {"VY_TOGGLEU", "MAGE_CLOSETOWND", "VY_TOGGLED"})
        pictures.push_back(KZUI::LoadNamedBitmap(name));
    m_pictures.Set(&pictures);
    m_format.Set(nullptr);
    const SFormatData format{3, "%d"};
    m_format.Set(&format);
    const SColorTable colours = {
        SColorsData{GetColourByIndex(72), kNone, GetColourByIndex(134)},
        SColorsData{kNone, kNone, kNone},
        SColorsData{kNone, kNone, GetColourByIndex(72)},
    };
    m_colours.Set(&colours);
    const unsigned period = 10;
    m_period.Set(&period);

    auto* grid = new QGridLayout(this);
    const auto& steps = MageProgressSteps();
    for (int n = 0; n < static_cast<int>(steps.size()); ++n) {
        auto* icon = new QLabel(this);
        KZUI::SetControlId(icon, steps[n].ids.iconId);
        icon->setFixedSize(22, 21);
        auto* label = new QLabel(KZUI::ToQString(steps[n].label), this);
        label->setAlignment(Qt::AlignCenter);
        KZUI::SetControlId(label, steps[n].ids.labelId);
        auto* bar = new QWidget(this);
        bar->setFixedSize(160, 16);
        KZUI::SetControlId(bar, steps[n].ids.progressId);
        grid->addWidget(icon, n, 0);
        grid->addWidget(label, n, 1);
        grid->addWidget(bar, n, 2);
    }
    for (int n = 0; n < static_cast<int>(steps.size()); ++n) {
        const auto format = ExternOf<SFormatData>(&m_format);
        const auto icons = ExternOf<SIconTable>(&m_pictures);
        const auto table = ExternOf<SColorTable>(&m_colours);
        const auto timer = ExternOf<unsigned>(&m_period);
        auto row = std::make_unique<CTimedProgressGrp>(steps[n].ids, format.get(), icons.get(),
                                                       table.get(), timer.get());
        row->DoDataExchange(this);
        row->Reset();
        m_rows.push_back(std::move(row));
    }
    hide();
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, [this] { Refresh(); });
    m_poll->start(50);
}

CMageProgressDlg::~CMageProgressDlg() = default;

CTimedProgressGrp* CMageProgressDlg::Row(int i) const {
    return i >= 0 && i < static_cast<int>(m_rows.size()) ? m_rows[i].get() : nullptr;
}

void CMageProgressDlg::Refresh() {
    SProgressView now;
    bool have = false;
    m_thread.VisitWindow([&](const IThreadWindow& window) {
        if (auto* state = dynamic_cast<const CMultiProgressDlg*>(&window)) {
            now = state->View();
            have = true;
        }
    });
    if (!have || (m_haveView && now.revision == m_view.revision)) return;
    const SProgressView was = m_haveView ? m_view : SProgressView{};
    for (int i = 0; i < static_cast<int>(now.rows.size()) && i < static_cast<int>(m_rows.size());
         ++i) {
        const SProgressRow oldRow = i < static_cast<int>(was.rows.size()) ? was.rows[i]
                                                                          : SProgressRow{};
        const SProgressRow& row = now.rows[i];
        CTimedProgressGrp& grp = *m_rows[i];
        if (row.phase == 0 && oldRow.phase != 0) grp.Reset();
        if (row.phase >= 1 && oldRow.phase == 0) grp.Start();
        for (int s = oldRow.phase == 1 ? oldRow.steps : 0; s < row.steps && row.phase == 1; ++s)
            grp.Advance();
        if (row.phase == 2 && oldRow.phase != 2) grp.Finish();
    }
    if (!now.place.IsRectEmpty() && now.place != was.place) {
        const CPoint centre((now.place.left + now.place.right) / 2,
                            (now.place.top + now.place.bottom) / 2);
        adjustSize();
        move(centre.x - width() / 2, centre.y - height() / 2);
    }
    if (now.shown != isVisible()) setVisible(now.shown);
    if (now.toTop != was.toTop) raise();
    m_view = now;
    m_haveView = true;
    update();
}
