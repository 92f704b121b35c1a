/*
 * Supplies the launch progress state for the progress thread and the dialog that mirrors it on the
 * user-interface thread. Both are built from the same records, colours and step list, so their
 * rows correspond by index. The dialog never receives calls from the thread: a timer runs Refresh,
 * which copies the thread's current view, compares it with the last one shown and replays the
 * difference on the row groups.
 */
#include "shell/progress_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "graphics/tables/colour_tables.h"

namespace {
constexpr std::uint32_t kNone = 0xFF000000u;

// The three colour triples of the rows, from the interface colours.
SColorTable LaunchColours() {
    return {
        SColorsData{GetColourByIndex(72), kNone, GetColourByIndex(134)},
        SColorsData{kNone, kNone, kNone},
        SColorsData{kNone, kNone, GetColourByIndex(72)},
    };
}
} // namespace

// Built on the first call and kept to the end of the program, so the reference stays valid, even
// when another static initialiser asks for it first.
const SMageProgressRecords& MageProgressRecords() {
    static const SMageProgressRecords records{
        SFormatData{3, "%d"}, 111, {"VY_TOGGLEU", "MAGE_CLOSETOWND", "VY_TOGGLED"}};
    return records;
}

namespace {
// Made before the first window, as the client starts.
const SMageProgressRecords& g_recordsAtStart = MageProgressRecords();
} // namespace

std::unique_ptr<CTimedProgressDlg> MakeMageProgressState() {
    // The 10 here matches the period the dialog constructor gives its own rows; change both
    // together.
    auto state = std::make_unique<CTimedProgressDlg>(MageProgressRecords().counter, LaunchColours(),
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
    const SMageProgressRecords& records = MageProgressRecords();
    KZUI::SetControlId(this, records.dialogTemplate);
    setWindowTitle(QStringLiteral("Launching Game"));
    // Together with the attribute below, this keeps the window from taking the focus when it
    // appears.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The three step pictures, shared by every row.
    SIconTable pictures;
    for (const char* name : records.bitmaps) pictures.push_back(KZUI::LoadNamedBitmap(name));
    m_pictures.Set(&pictures);
    m_format.Set(&records.counter);
    const SColorTable colours = LaunchColours();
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
    // Rows are bound in a second pass, once every control exists, because a row gets only the
    // dialog and its control ids to work with. Their order must stay that of the steps, since
    // Refresh pairs rows by index.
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
    // Changes in the thread's state become visible at the next 50 ms tick, and several changes
    // between two ticks are shown as one.
    m_poll->start(50);
}

CMageProgressDlg::~CMageProgressDlg() = default;

CTimedProgressGrp* CMageProgressDlg::Row(int i) const {
    return i >= 0 && i < static_cast<int>(m_rows.size()) ? m_rows[i].get() : nullptr;
}

// Works out what happened since the last poll from two snapshots. Row phases read as 0 for reset,
// 1 for running and 2 for finished, and each change of phase is turned into the matching call on
// the row.
void CMageProgressDlg::Refresh() {
    SProgressView now;
    bool have = false;
    // Only the copy is made inside the visit; the widgets are updated afterwards from that copy. A
    // window of another type leaves have false, and nothing is touched.
    m_thread.VisitWindow([&](const IThreadWindow& window) {
        if (auto* state = dynamic_cast<const CMultiProgressDlg*>(&window)) {
            now = state->View();
            have = true;
        }
    });
    // The m_haveView test lets the first view through even if its revision equals that of a
    // default view.
    if (!have || (m_haveView && now.revision == m_view.revision)) return;
    // The first view is compared with an empty one, so rows already under way are started and
    // caught up from zero.
    const SProgressView was = m_haveView ? m_view : SProgressView{};
    for (int i = 0; i < static_cast<int>(now.rows.size()) && i < static_cast<int>(m_rows.size());
         ++i) {
        const SProgressRow oldRow =
            i < static_cast<int>(was.rows.size()) ? was.rows[i] : SProgressRow{};
        const SProgressRow& row = now.rows[i];
        CTimedProgressGrp& grp = *m_rows[i];
        if (row.phase == 0 && oldRow.phase != 0) grp.Reset();
        if (row.phase >= 1 && oldRow.phase == 0) grp.Start();
        // Makes up the steps missed between polls: from 3 steps to 5 while running gives two
        // Advance calls, and a row first seen running at 4 gets Start and then four. A row that
        // went from phase 0 to 2 gets Start and Finish with no Advance.
        for (int s = oldRow.phase == 1 ? oldRow.steps : 0; s < row.steps && row.phase == 1; ++s)
            grp.Advance();
        if (row.phase == 2 && oldRow.phase != 2) grp.Finish();
    }
    // The window is centred on the given place, after adjustSize has settled its size: with left
    // 100, right 500 and a width of 240, the centre is 300 and the window's left edge 180. An
    // empty or unchanged place leaves it where it is.
    if (!now.place.IsRectEmpty() && now.place != was.place) {
        const CPoint centre((now.place.left + now.place.right) / 2,
                            (now.place.top + now.place.bottom) / 2);
        adjustSize();
        move(centre.x - width() / 2, centre.y - height() / 2);
    }
    if (now.shown != isVisible()) setVisible(now.shown);
    // Any change of toTop counts as a request to raise the window, whichever its new value.
    if (now.toTop != was.toTop) raise();
    // Stored last, since all the comparisons above need the previous view.
    m_view = now;
    m_haveView = true;
    update();
}
