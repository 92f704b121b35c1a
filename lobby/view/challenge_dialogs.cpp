/*
 * Builds the two challenge dialogs, one to compose a challenge and one to answer it, with the
 * tables and helpers they share. The compose dialog edits the caller's challenge in place: a click
 * on the picture or a pick in a time list changes it at once, and the repaint draws markers, locks
 * and terms from it. The ponder dialog only shows its challenge and ends with the answer as its
 * result. Clock presets and the slots for open modal dialogs live as long as the process.
 */
#include "lobby/view/challenge_dialogs.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "carddata/card_data.h"
#include "chat/challenge_clock.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "foundation/xmlx.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "lobby/challenge_data.h"
#include "lobby/challenge_fsm.h"
#include "lobby/view/lobby_widgets.h"

namespace {

// kStake is what equal players stake. kSpread is the rating gap beyond which the stake stops
// changing, and kFactor the share of kStake that the stronger player can still win there.
constexpr int kStake = 16;
constexpr double kSpread = 600;
constexpr double kFactor = 0.15;
// These are also the keys of the preset lists, so they must match the strings in FillTimeLists and
// TakeFirstTime.
const char* const kPresetKeys[] = {"//Grace/Duration", "//Chess/Duration", "//Chess/Bonus"};
// Indexed by terrain number, 0 to 6.
constexpr int kTerrainCards[7] = {86, 420, 454, 92, 9, 89, 419};
// Set before the first load, so a missing or unreadable file is not tried again each time the
// dialog opens.
bool g_presetsLoaded = false;

// Negative decimals become 0, because printf treats a negative precision as none given and would
// write six.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : decimals, value);
    return text;
}

// An unknown font number leaves the font already selected in place.
void SelectFontId(CDrawDC* dc, int id) {
    if (CFont* font = GetFontById(id)) dc->SelectFont(font->Font());
}

// The list's font, from the dialog's down to a readable floor, at the
// largest size whose widest time fits the box's edit field whole.
void FitListFont(QComboBox* list) {
    if (!list || !list->parentWidget()) return;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    // The edit's own margins and its cursor.
    const int room = field.width() - 6;
    // Starts from the dialog's font and not the list's own, so that a size chosen for earlier,
    // longer texts is not carried over.
    QFont font = list->parentWidget()->font();
    for (;;) {
        const QFontMetrics metrics(font);
        // The box is editable, so the text it shows may be none of its items and has to be
        // measured as well.
        int widest = metrics.horizontalAdvance(list->currentText());
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
        if (widest <= room || font.pixelSize() == 9 || font.pointSizeF() <= 7) break;
        if (font.pixelSize() > 0)
            font.setPixelSize(font.pixelSize() - 1);
        else
            font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    list->setFont(font);
}

// Fills the list with the texts unless it holds them already; the text
// shown before stays selected (added when the new texts lack it).
void FillList(QComboBox* list, const std::vector<std::string>& texts) {
    if (!list) return;
    bool same = list->count() == static_cast<int>(texts.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = KZUI::FromQString(list->itemText(i)) == texts[static_cast<std::size_t>(i)];
    if (same) return;
    // Taken before the list is cleared, since clearing loses it.
    const QString current = list->currentText();
    // Clearing and refilling move the current index, which Qt would otherwise signal to whoever
    // listens.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const auto& t : texts) list->addItem(KZUI::ToQString(t));
    if (current.isEmpty()) return;
    // This match takes the whole text but ignores case, so a text differing only in case is not
    // added a second time.
    int at = list->findText(current, Qt::MatchFixedString);
    if (at < 0) {
        list->addItem(current);
        at = list->count() - 1;
    }
    list->setCurrentIndex(at);
}

void SelectOrAdd(QComboBox* list, const std::string& text) {
    const QSignalBlocker quiet(list);
    const QString q = KZUI::ToQString(text);
    int at = list->findText(q, Qt::MatchFixedString);
    if (at < 0) {
        list->addItem(q);
        at = list->count() - 1;
    }
    list->setCurrentIndex(at);
}

std::string TermsText(const KZ::SChallengeData& c, const std::string& rankedness,
                      const std::string& wager) {
    std::string text = rankedness;
    // Rank 2 is a ranked game, the one kind where rating is at stake, so other kinds show no
    // wager.
    if (c.m_rank == 2) text += wager;
    text += "\r\n\r\n" + KZ::LayoutName(c.m_layout) + "\r\n\r\n" +
            TerrainDescriptionText(c.m_terrain) + "\r\n\r\n" +
            KZ::ClockDescription(c.m_clock.get());
    return text;
}

// The dialog is the button's parent and deletes it, while the bitmap button belongs to the holder
// passed in. The control id has to be set before SubclassBitmapButton, which is given just the id
// and the dialog to find the button by.
QPushButton* MakeDialogButton(QWidget* dialog, int id, const char* caption,
                              std::unique_ptr<CBitmapButton>& holder) {
    auto* button = new QPushButton(QString::fromLatin1(caption), dialog);
    button->setObjectName(QString::fromLatin1(caption));
    button->setFocusPolicy(Qt::NoFocus);
    KZUI::SetControlId(button, id);
    holder = std::make_unique<CBitmapButton>();
    SubclassBitmapButton(*holder, id, dialog);
    return button;
}

} // namespace

// Entry 4 is empty, and a number outside 0 to 6 gives an empty text as well. The strings are
// static, so the reference stays good.
const std::string& TerrainDescriptionText(int terrain) {
    static const std::string texts[7] = {
        "A pleasant grassland with stands of forest and sparkling lakes. Has 5 towns.",
        "A time-out realm for unruly players. Only unranked games are permitted here. Has 5 "
        "towns.",
        "A realm of ice and volcanoes. Has 4 to 6 towns.",
        "An inhospitable realm of barren land, desert, lava, and deadly Voids.  Has 4 to 6 towns.",
        "",
        "Dappled sunlight plays among the mighty oaks. Has 4 to 6 towns.",
        "Grass or jungle, fire or ice -- Leave it all to a roll of the dice. Has 4 to 6 towns."};
    static const std::string none;
    return terrain >= 0 && terrain < 7 ? texts[terrain] : none;
}

// What a player rated a wins from one rated b. The stake falls in a straight line as a's lead
// grows: 16 when equal, 9.2 at 1800 against 1500, and 22.8 the other way round. From a gap of 600
// on it stays at 2.4 for the stronger and 29.6 for the weaker, where the line meets both limits,
// and the two stakes of a pair add up to 32.
double WagerStake(double a, double b) {
    const double d = a - b;
    if (d >= kSpread) return kStake * kFactor;
    if (d <= -kSpread) return kStake * (2 - kFactor);
    return kStake * (1 - (1 - kFactor) * d / kSpread);
}

// Needs both records and is empty without them. The loss is the stake seen from the other side, so
// 1800 against 1500 reads (+9.2 if you win, -22.8 if you lose) with the default single decimal.
std::string WagerText(const SLobbyRecords& records) {
    if (!records.own || !records.other) return {};
    const double own = records.own->rating;
    const double other = records.other->rating;
    const int decimals = SRegistry("Debug").Query("WagerPrecision", 1);
    return " (+" + Fixed(WagerStake(own, other), decimals) + " if you win" + ", -" +
           Fixed(WagerStake(other, own), decimals) + " if you lose" + ")";
}

ClockPresetLists& ClockPresets() {
    static ClockPresetLists lists;
    return lists;
}

std::string NormalisePreset(const std::string& text) {
    return KZ::NormaliseClockPreset(text);
}

// Clears the flag together with the lists, so the next compose dialog reads the file again.
void ForgetClockPresets() {
    g_presetsLoaded = false;
    ClockPresets().clear();
}

int LoadClockPresets() {
    ClockPresetLists& lists = ClockPresets();
    // Indexing creates an empty list for each key, so the keys exist before the file is read and
    // remain when there is none.
    for (const char* key : kPresetKeys) lists[key];
    const std::string name = GetProductName() + " Clocks.xml";
    const std::string path = FindAppFile(kDirCache, name, "CantFindData");
    if (path.empty()) return 0;
    const int found = KZ::ReadClockPresets(path, lists);
    // A negative count means the file was found but could not be read. The user is told, and the
    // caller gets the same 0 as for a missing file.
    if (found < 0) {
        KZ::SSquawkLogSentry(1, MB_OK) << MakeSquawkKey("XmlLoadFailed") << " " << name;
        return 0;
    }
    return found;
}

// Returns a reference to the pointer itself, so that RunModalInSlot can fill and empty the slot
// through it.
QDialog*& ModalSlot(EModalSlot kind) {
    static QDialog* held[3] = {nullptr, nullptr, nullptr};
    return held[static_cast<int>(kind)];
}

int RunModalInSlot(EModalSlot kind, QDialog& dialog, const char* tag) {
    QDialog*& slot = ModalSlot(kind);
    // A busy slot keeps its first dialog. The newcomer is traced but still runs, without being
    // entered.
    if (slot == nullptr)
        slot = &dialog;
    else
        TraceSaft(slot, nullptr, &dialog, "is busy");
    const int result = ExecTraced(dialog, tag);
    // Checked again because other dialogs may have run meanwhile. Only the dialog's own entry is
    // cleared, so an inner one does not wipe out the outer one's.
    if (slot == &dialog)
        slot = nullptr;
    else
        TraceSaft(slot, &dialog, nullptr, "mutated");
    return result;
}

// Each entry has a group, a value and a place on the picture: 1 and 2 are rankedness, 3 and 4
// layout, 5 to 9 terrain, 10 to 13 the kind of clock. Clicks and painting both address entries by
// number, so the order must stay. A number outside the table gives entry 0, whose empty rectangle
// no point falls in.
const SChallengeChoice& ChallengeChoice(int entry) {
    static const SChallengeChoice table[14] = {
        {0, 0, CRect()},
        {1, 1, CRect(CPoint(28, 79), CSize(120, 20))},
        {1, 2, CRect(CPoint(28, 100), CSize(120, 20))},
        {2, 0, CRect(CPoint(28, 145), CSize(120, 20))},
        {2, 1, CRect(CPoint(28, 166), CSize(120, 20))},
        {0, 0, CRect(CPoint(149, 79), CSize(135, 20))},
        {0, 3, CRect(CPoint(149, 100), CSize(135, 20))},
        {0, 2, CRect(CPoint(149, 121), CSize(135, 20))},
        {0, 5, CRect(CPoint(149, 142), CSize(135, 20))},
        {0, 6, CRect(CPoint(149, 163), CSize(135, 20))},
        {3, 1, CRect(CPoint(300, 79), CSize(120, 20))},
        {3, 2, CRect(CPoint(300, 100), CSize(120, 20))},
        {3, 3, CRect(CPoint(300, 121), CSize(120, 20))},
        {3, 4, CRect(CPoint(300, 142), CSize(120, 20))},
    };
    return table[entry >= 0 && entry < 14 ? entry : 0];
}

// --- Compose

CChallengeComposeDlg::CChallengeComposeDlg(KZ::SChallengeData& challenge,
                                           const SLobbyRecords& records, QWidget* owner)
    : CBmpBackgroundDlg(InterfaceImagePath("Lobby\\ChallengeComposeDlg", "jpg"), 118, owner, false,
                        CPoint(), CPoint()),
      m_challenge(challenge), m_wager(WagerText(records)) {
    setObjectName("ChallengeComposeDlg");
    m_time = new QComboBox(this);
    m_time->setEditable(true);
    m_time->setObjectName("TimeList");
    KZUI::SetControlId(m_time, kTimeList);
    m_bonus = new QComboBox(this);
    m_bonus->setEditable(true);
    m_bonus->setObjectName("BonusList");
    KZUI::SetControlId(m_bonus, kBonusList);
    // Qt sends activated only for the user's own choice, so filling or selecting in code does not
    // write back to the clock.
    connect(m_time, &QComboBox::activated, this, [this] { OnTimeChosen(false); });
    connect(m_bonus, &QComboBox::activated, this, [this] { OnTimeChosen(true); });
    QPushButton* cancel = MakeDialogButton(this, kCancel, "CHALLENGE_CANCEL", m_cancel);
    QPushButton* send = MakeDialogButton(this, kSend, "CHALLENGE_SEND", m_send);
    // The result tells cancel (2) from send (1). Edits are in the caller's challenge by then, and
    // cancelling does not take them back.
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(send, &QPushButton::clicked, this, [this] { done(1); });
}

CChallengeComposeDlg::~CChallengeComposeDlg() = default;

bool CChallengeComposeDlg::OnInitDialog() {
    CBmpBackgroundDlg::OnInitDialog();
    if (!g_presetsLoaded) {
        g_presetsLoaded = true;
        LoadClockPresets();
    }
    // A challenge without a clock gets kind 1, the kind that shows no time lists, so the steps
    // below can rely on having one.
    if (!m_challenge.m_clock) m_challenge.m_clock = KZ::MakeClock(1);
    KZ::BChallengeClock& clock = *m_challenge.m_clock;
    FillTimeLists(clock.Kind());
    // After the presets are in, the challenge's own times are selected, and added if the presets
    // lack them.
    SelectOrAdd(m_time, FormatDuration(clock.Base(), 2));
    SelectOrAdd(m_bonus, FormatDuration(clock.Increment(), 2));
    ShowTimeLists();
    LoadInterfaceImage(LobbyBitmapPath("RadioButton"), m_marker);
    // In m_ranks bit 2 allows ranked games and bit 1 unranked ones, so a value of 1 locks the
    // ranked choice. The picture pointer is also what OnChoiceClick tests to refuse a click.
    if ((m_challenge.m_ranks & 2) == 0)
        LoadInterfaceImage(LobbyBitmapPath("rankedfd"), m_rankedLock);
    if ((m_challenge.m_ranks & 1) == 0)
        LoadInterfaceImage(LobbyBitmapPath("unrankedfd"), m_unrankedLock);
    // The realm named after terrain 1 allows no other terrain, and the choices do not offer that
    // one. Elsewhere -1 means none was chosen yet and becomes 0.
    if (m_challenge.m_realm == TerrainName(1)) {
        m_challenge.m_terrain = 1;
        LoadInterfaceImage(LobbyBitmapPath("NoChoice"), m_terrainLock);
    } else if (m_challenge.m_terrain == -1) {
        m_challenge.m_terrain = 0;
    }
    // The boxes get their layout size first, because FitListFont measures the room in their edit
    // fields.
    MoveControlToLayout(m_time, kTimeList, 0);
    MoveControlToLayout(m_bonus, kBonusList, 0);
    FitListFont(m_time);
    FitListFont(m_bonus);
    return true;
}

void CChallengeComposeDlg::ReleaseResources() {
    // The pictures belong to the interface image cache.
    m_marker = m_rankedLock = m_unrankedLock = m_terrainLock = nullptr;
    CBmpBackgroundDlg::ReleaseResources();
}

// Kinds 3 and 4 share the chess times, but only 3 has a bonus. Other kinds leave the lists as they
// are, since ShowTimeLists hides what a kind does not use.
void CChallengeComposeDlg::FillTimeLists(int kind) {
    ClockPresetLists& p = ClockPresets();
    switch (kind) {
    case 2:
        FillList(m_time, p["//Grace/Duration"]);
        break;
    case 3:
        FillList(m_time, p["//Chess/Duration"]);
        FillList(m_bonus, p["//Chess/Bonus"]);
        break;
    case 4:
        FillList(m_time, p["//Chess/Duration"]);
        break;
    default:
        break;
    }
}

void CChallengeComposeDlg::TakeFirstTime(int kind) {
    // A clock that counts down from nothing would end the game as it
    // starts; until a time is chosen, the list's first one is.
    if (!m_challenge.m_clock || m_challenge.m_clock->Base() != 0) return;
    const char* key = kind == 2                ? "//Grace/Duration"
                      : kind == 3 || kind == 4 ? "//Chess/Duration"
                                               : nullptr;
    if (!key || ClockPresets()[key].empty()) return;
    const std::string& first = ClockPresets()[key].front();
    // The clock is set here directly because setEditText does not send the activated signal that
    // leads to OnTimeChosen.
    m_challenge.m_clock->SetBase(static_cast<int>(ParseDuration(first)));
    m_time->setEditText(KZUI::ToQString(first));
}

// A missing clock counts as kind 1, which hides both boxes.
void CChallengeComposeDlg::ShowTimeLists() {
    const int kind = m_challenge.m_clock ? m_challenge.m_clock->Kind() : 1;
    m_time->setVisible(kind != 1);
    m_bonus->setVisible(kind == 3);
}

// Returns whether the click changed or confirmed a choice. A click on a locked entry matches
// nothing and gives false, so the press goes on to the base dialog.
bool CChallengeComposeDlg::OnChoiceClick(CPoint point) {
    auto in = [&](int entry) { return ChallengeChoice(entry).rect.PtInRect(point); };
    bool matched = true;
    if (in(1) && !m_unrankedLock) {
        m_challenge.m_rank = 1;
    } else if (in(2) && !m_rankedLock) {
        m_challenge.m_rank = 2;
    } else if (in(3) || in(4)) {
        m_challenge.m_layout = ChallengeChoice(in(3) ? 3 : 4).value;
    } else {
        matched = false;
        for (int e = 5; e <= 9 && !matched; ++e)
            if (in(e) && !m_terrainLock) {
                m_challenge.m_terrain = ChallengeChoice(e).value;
                matched = true;
            }
        for (int e = 10; e <= 13 && !matched; ++e)
            if (in(e)) {
                const int kind = ChallengeChoice(e).value;
                // The clock changes kind first, as TakeFirstTime looks at its base. FillTimeLists
                // then keeps the time shown while swapping the presets, and the fonts are fitted
                // last, to the new texts.
                KZ::ChangeKind(m_challenge.m_clock, kind);
                TakeFirstTime(kind);
                FillTimeLists(kind);
                FitListFont(m_time);
                FitListFont(m_bonus);
                matched = true;
            }
    }
    if (matched) {
        ShowTimeLists();
        PaintNow();
    }
    return matched;
}

void CChallengeComposeDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && OnChoiceClick(CPoint(p.x(), p.y()))) return;
    CBmpBackgroundDlg::mousePressEvent(event);
}

void CChallengeComposeDlg::OnTimeChosen(bool bonus) {
    QComboBox* list = bonus ? m_bonus : m_time;
    const std::string text =
        list->currentIndex() >= 0 ? KZUI::FromQString(list->itemText(list->currentIndex())) : "";
    const long seconds = ParseDuration(text);
    if (m_challenge.m_clock) {
        if (bonus)
            m_challenge.m_clock->SetIncrement(static_cast<int>(seconds));
        else
            m_challenge.m_clock->SetBase(static_cast<int>(seconds));
    }
    PaintNow();
}

std::string CChallengeComposeDlg::Description() const {
    // When only unranked games are allowed, the reason is shown in place of the kind's name.
    const std::string rankedness = m_challenge.m_ranks == 1
                                       ? "Games with unranked players are unranked."
                                       : GameKindName(m_challenge.m_rank);
    return TermsText(m_challenge, rankedness, m_wager);
}

void CChallengeComposeDlg::PaintOver(CDrawDC* dc) {
    if (!dc) return;
    // Marks the first entry in the given range with the value. The range is needed because groups
    // reuse values: 1 is a rankedness, a layout and a kind of clock.
    auto markAt = [&](int first, int last, int value) {
        if (!m_marker) return;
        for (int e = first; e <= last; ++e)
            if (ChallengeChoice(e).value == value) {
                PaintDib(m_marker, dc, ChallengeChoice(e).rect.TopLeft());
                return;
            }
    };
    markAt(1, 2, m_challenge.m_rank);
    markAt(3, 4, m_challenge.m_layout);
    if (m_challenge.m_clock) markAt(10, 13, m_challenge.m_clock->Kind());
    auto lockAt = [&](CDIB* lock, int entry) {
        if (!lock) return;
        const CPoint p = ChallengeChoice(entry).rect.TopLeft();
        PaintDib(lock, dc, CPoint(p.x - 1, p.y));
    };
    lockAt(m_unrankedLock, 1);
    lockAt(m_rankedLock, 2);
    // A fixed terrain shows the no-choice picture at the first terrain entry instead of a marker.
    if (m_terrainLock)
        lockAt(m_terrainLock, 5);
    else
        markAt(5, 9, m_challenge.m_terrain);

    dc->SetTextColor(GetUIColourByIndex(4));
    dc->SetBkMode(TRANSPARENT);
    SelectFontId(dc, 27);
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    auto labelBeside = [&](QComboBox* list, const char* text) {
        // isHidden tells whether the box itself was hidden; isVisible would also be false while
        // the dialog is not yet on screen.
        if (list->isHidden()) return;
        const CRect* r = GetLayoutRect(KZUI::ControlId(list), 0);
        if (!r) return;
        dc->DrawTextIn(CRect(CPoint(r->right + 4, r->top), CSize(50, 20)), text, flags);
    };
    labelBeside(m_time, "Time");
    labelBeside(m_bonus, "Bonus");
    SelectFontId(dc, 29);
    dc->DrawTextIn(CRect(CPoint(130, 17), CSize(233, 31)), m_challenge.m_sl, flags);
    SelectFontId(dc, 27);
    dc->DrawTextIn(CRect(CPoint(38, 192), CSize(360, 162)), Description(),
                flags | Qt::TextWordWrap);
}

// --- Ponder

CChallengePonderDlg::CChallengePonderDlg(KZ::SChallengeData& challenge,
                                         const SLobbyRecords& records, QWidget* owner)
    : CBmpBackgroundDlg(InterfaceImagePath("Lobby\\ChallengePonderDlg", "jpg"), 119, owner, false,
                        CPoint(), CPoint()),
      m_challenge(challenge), m_record(records.other), m_wager(WagerText(records)) {
    // The challenge is held by reference and the other player's record by pointer, so both must
    // outlive the dialog. The record may be null.
    setObjectName("ChallengePonderDlg");
    const struct {
        int id;
        const char* caption;
        int result;
    } rows[] = {{kAccept, "CHALLENGE_ACCEPT", 1},
                {kDecline, "CHALLENGE_DECLINE", 2},
                {kCounter, "CHALLENGE_COUNTER", 4}};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = MakeDialogButton(this, rows[i].id, rows[i].caption, m_buttons[i]);
        // Copied for the lambda, which runs long after the rows are gone. The dialog ends with 1
        // for accept, 2 for decline and 4 for counter.
        const int result = rows[i].result;
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    }
}

CChallengePonderDlg::~CChallengePonderDlg() = default;

bool CChallengePonderDlg::OnInitDialog() {
    return CBmpBackgroundDlg::OnInitDialog();
}

std::string CChallengePonderDlg::Title() const {
    return m_challenge.m_sl + " " + KZ::ChallengePonderHeadline(m_challenge.m_state);
}

std::string CChallengePonderDlg::Description() const {
    return TermsText(m_challenge, GameKindName(m_challenge.m_rank), m_wager);
}

void CChallengePonderDlg::PaintOver(CDrawDC* dc) {
    if (!dc) return;
    dc->SetTextColor(GetUIColourByIndex(4));
    dc->SetBkMode(TRANSPARENT);
    SelectFontId(dc, 29);
    dc->DrawCentredText(CRect(CPoint(15, 15), CSize(465, 35)), Title());
    SelectFontId(dc, 27);
    dc->DrawTextIn(CRect(CPoint(132, 118), CSize(360, 162)), Description(),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const int terrain = m_challenge.m_terrain;
    // Guards the table index: -1, for no terrain chosen, draws no picture.
    if (terrain >= 0 && terrain < 7) {
        // By the card's number: in the lobby no game has filled the card
        // table yet, and an empty entry would show no art.
        if (CDIB* art = GetCardDataManager().SmallImageOf(kTerrainCards[terrain]))
            PaintDib(art, dc, CPoint(32, 119));
    }
    // Without the other player's record the row is left out, and WagerText has left the wager
    // empty too.
    if (m_record) DrawPlayRecordRow(dc, 33, 77, *m_record);
}
