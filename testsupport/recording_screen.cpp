/*
 * Answers a game window's screen calls from plain members, so a test can drive the window and then
 * read what it asked for. Calls reach the test by two routes: Note appends a name to events in
 * call order, while other methods keep their latest arguments or append them to public lists. The
 * pane methods share the group and battle bar keys, and a key set earlier decides whether a later
 * spell call is accepted. The modal dialogs return at once, taking answers from queues that a test
 * must fill before the window asks.
 */
#include "testsupport/recording_screen.h"

#include "graphics/dib.h"

#include <algorithm>

namespace {
// The recorded layout: the group bar on the left, a battle bar at its
// point, each 220 x 300.
constexpr CRect kGroupBarRect{0, 60, 220, 360};

// Maps -1 to slot 0 and any other number, 0 included, to slot 1, so an index into the two-element
// clock arrays stays in range.
int ClockSlot(int clock) {
    return clock == -1 ? 0 : 1;
}
} // namespace

CRecordingScreen::CRecordingScreen() = default;
CRecordingScreen::~CRecordingScreen() = default;

// Matches whole names only: after UpdateEdgeMarkers(true, false), "Edge:local" counts 1 and "Edge"
// counts 0.
int CRecordingScreen::CountEvent(const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

void CRecordingScreen::ResetRegistrations(ISideBar*, ISprite*) {
    Note("ResetRegistrations");
}
void CRecordingScreen::DropRegistrations() {
    Note("DropRegistrations");
}

std::unique_ptr<CDIB> CRecordingScreen::SaveUnderPane(const CRect&, bool) {
    Note("SaveUnderPane");
    return nullptr;
}
// Takes ownership of the saved image, so one that is passed in is destroyed with the parameter;
// that needs the complete CDIB type from graphics/dib.h.
void CRecordingScreen::RestoreUnderPane(const CRect&, bool, std::unique_ptr<CDIB>) {
    Note("RestoreUnderPane");
}

void CRecordingScreen::LoadMedia(int& failedImages, int& failedSounds) {
    failedImages = 0;
    failedSounds = -1;
}

// A new board view starts with the phase at -1, so a phase set earlier does not survive this call.
void CRecordingScreen::MakeBoardView(IStrategicMap*) {
    m_boardView = true;
    m_phase = -1;
}

void CRecordingScreen::DropBoardView() {
    m_boardView = false;
    m_selection = nullptr;
}

void CRecordingScreen::ResetSelectedDisplay() {
    Note("ResetSelectedDisplay");
}
void CRecordingScreen::ReselectCurrent() {
    Note("ReselectCurrent");
}
void CRecordingScreen::ClearHighlight() {
    Note("ClearHighlight");
}
void CRecordingScreen::MarkPress(CPoint) {
    Note("MarkPress");
}
// DrawOnBoard forwards here too, so its calls are counted under the same name.
void CRecordingScreen::DrawImage(CDIB*, CPoint) {
    Note("DrawImage");
}
void CRecordingScreen::DrawMoveArrow(CSquare*, CSquare*) {
    Note("DrawMoveArrow");
}

void CRecordingScreen::UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) {
    Note(localHasEdge ? "Edge:local" : "Edge:other");
}

CSquare* CRecordingScreen::SquareAtPoint(CPoint windowPoint) {
    return squareAtPoint ? squareAtPoint(windowPoint) : nullptr;
}

CPoint CRecordingScreen::ScreenPointOf(const CSquare*) {
    return {400, 300};
}

void CRecordingScreen::ClearGroupBar() {
    m_groupKey = nullptr;
    m_groupMark = -1;
    Note("ClearGroupBar");
}

void CRecordingScreen::RefreshGroupBar() {
    Note("RefreshGroupBar");
}

bool CRecordingScreen::GroupBarContains(CPoint p) const {
    return kGroupBarRect.PtInRect(p);
}

CRect CRecordingScreen::GroupBarRect() const {
    return kGroupBarRect;
}

bool CRecordingScreen::OpenBattleBar(IGroupBar*, CSpellTarget* key, CPoint) {
    m_battleBar = true;
    m_battleKey = key;
    Note("OpenBattleBar");
    return true;
}

// Only notes the request: HasBattleBar stays true and the key stays set until DropBattleBar.
void CRecordingScreen::CloseBattleBar() {
    Note("CloseBattleBar");
}

void CRecordingScreen::DropBattleBar() {
    m_battleBar = false;
    m_battleKey = nullptr;
}

CRect CRecordingScreen::BattleBarRect() const {
    return m_battleBar ? CRect{560, 60, 780, 360} : CRect{};
}

// Forgets the key but leaves the bar open, so BattleBarRect still gives its rectangle while spells
// for the old key are refused, unless the group bar has that key too.
void CRecordingScreen::ClearBattleBar() {
    m_battleKey = nullptr;
}

// The null test matters because an unset bar key is null as well: without it a null key would
// match a bar that shows nothing.
bool CRecordingScreen::PaneAddSpell(CSpellTarget* key, CSpell*) {
    return key && (key == m_groupKey || key == m_battleKey);
}

bool CRecordingScreen::PaneRemoveSpell(CSpellTarget* object, CSpell*) {
    return object && (object == m_groupKey || object == m_battleKey);
}

// Both keys are tested, not one or the other, since the same object can be shown in both bars.
void CRecordingScreen::PaneDrop(CSpellTarget* object) {
    if (object && object == m_groupKey) m_groupKey = nullptr;
    if (object && object == m_battleKey) m_battleKey = nullptr;
}

void CRecordingScreen::RefreshPane(CSpellTarget*) {
    Note("RefreshPane");
}

void CRecordingScreen::MarkInPane(CSpellTarget*, int position) {
    m_groupMark = position;
}

bool CRecordingScreen::AnimateTile(CSpellTarget* key, QVCreature*, int, int) {
    return key && (key == m_groupKey || key == m_battleKey);
}

void CRecordingScreen::ShowHandTile(CSpell*, int slot, ISpellSubscriber*) {
    handTiles.push_back(slot);
}

void CRecordingScreen::OpenPane(CSideBar* pane, CPoint) {
    m_pane = pane;
    Note("OpenPane");
}

// Closing a pane other than the open one leaves that one open, but the event is noted either way.
void CRecordingScreen::ClosePane(CSideBar* pane) {
    if (pane == m_pane) m_pane = nullptr;
    Note("ClosePane");
}

// PaneRect answers for any non-null pane, so the comparison with m_pane is what limits hits to the
// open one.
bool CRecordingScreen::PaneContains(CSideBar* pane, CPoint p) const {
    return pane && pane == m_pane && PaneRect(pane).PtInRect(p);
}

CRect CRecordingScreen::PaneRect(CSideBar* pane) const {
    return pane ? CRect{560, 60, 780, 360} : CRect{};
}

void CRecordingScreen::AddChatLine(const std::string& sender, const std::string& text, int colour) {
    chat.push_back({sender, text, colour});
}

// The swap empties the stored line, so a second call returns an empty string until a test sets it
// again.
std::string CRecordingScreen::TakeChatEditLine() {
    std::string line;
    line.swap(chatEditLine);
    return line;
}

void CRecordingScreen::SetUpClocks(const std::string&, const std::string&, bool, bool,
                                  const std::string& clock) {
    // A non-empty name here is what makes IsClockBound true, for whichever clock is asked about.
    challengeClock = clock;
    Note("SetUpClocks");
}

void CRecordingScreen::SetClockState(int clock, const std::string& state) {
    clockStates[ClockSlot(clock)].push_back(state);
}

void CRecordingScreen::ShowClockTime(int clock, int time) {
    clockTimes[ClockSlot(clock)] = time;
}

int CRecordingScreen::ClockTime(int clock) const {
    return clockTimes[ClockSlot(clock)];
}

// The number becomes part of the event name: which = 2 is noted as "ClockTiming2". The clock and
// the value are not kept.
void CRecordingScreen::ClockTiming(int clock, int which, int value) {
    Note("ClockTiming" + std::to_string(which));
}

void CRecordingScreen::SetClockValue(int value) {
    Note("SetClockValue");
}

// The results may be compared but never dereferenced, as they point at single chars. The array is
// static, so every recording screen hands out the same addresses.
CSideBar* CRecordingScreen::PaneOf(int which) {
    // Never drawn into: only their identities are handed out.
    static char tokens[3];
    switch (which) {
    case kPaneGroupBar:
        return reinterpret_cast<CSideBar*>(&tokens[0]);
    case kPaneBattleBar:
        return m_battleBar ? reinterpret_cast<CSideBar*>(&tokens[1]) : nullptr;
    default:
        return nullptr;
    }
}

void CRecordingScreen::RunSpellZoom(CSpell*, CPoint point, int flags) {
    zoomFlags = flags;
    zoomPoint = point;
    Note("SpellZoom");
}

// Each call uses up one answer: with answers 3 and 5 and a default of 1, three calls return 3, 5
// and 1.
int CRecordingScreen::RunManaDialog(int, int defaultSphere, CPoint point) {
    m_modal = kModalMana;
    manaPoint = point;
    manaDefault = defaultSphere;
    int answer = defaultSphere;
    if (!manaAnswers.empty()) {
        answer = manaAnswers.front();
        manaAnswers.pop_front();
    }
    m_modal = 0;
    return answer;
}

int CRecordingScreen::RunChooseMinion(CGroup*, CSpell*) {
    m_modal = kModalChooseMinion;
    int answer = -1;
    if (!chooseAnswers.empty()) {
        answer = chooseAnswers.front();
        chooseAnswers.pop_front();
    }
    m_modal = 0;
    return answer;
}

int CRecordingScreen::RunPonder() {
    m_modal = kModalPonder;
    int answer = 1;
    if (!ponderAnswers.empty()) {
        answer = ponderAnswers.front();
        ponderAnswers.pop_front();
    }
    m_modal = 0;
    return answer;
}

void CRecordingScreen::EndModal(int which) {
    if (m_modal == which) m_modal = 0;
}

// The ponder dialog is modal too but does not count as a choice.
bool CRecordingScreen::IsChoiceWaiting() const {
    return m_modal == kModalMana || m_modal == kModalChooseMinion;
}

void CRecordingScreen::DragBegin(CPoint, CSquare*) {
    m_dragging = true;
}
void CRecordingScreen::DragFollow(CPoint, CPlayer*) {}

// The answer is not used up: each drag ends with the same value until a test changes it.
int CRecordingScreen::DragEnd(CSquare*, int) {
    m_dragging = false;
    return dragEndAnswer;
}

void CRecordingScreen::DragDoubleClick(CSquare*, CPlayer*) {
    Note("DragDoubleClick");
}

void CRecordingScreen::DragReset() {
    m_dragging = false;
    Note("DragReset");
}

void CRecordingScreen::DrawManaPanel(const std::vector<int>& counts, int scale) {
    manaCounts = counts;
    manaScale = scale;
}

void CRecordingScreen::StopSounds() {
    Note("StopSounds");
}

// Stopping leaves the recorded intervals in place, so a test can still read them after the
// animation ends.
void CRecordingScreen::StartStepAnimation(int interval) {
    stepIntervals.push_back(interval);
    m_stepping = true;
}
void CRecordingScreen::StopStepAnimation() {
    m_stepping = false;
}
