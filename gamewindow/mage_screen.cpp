#include "gamewindow/mage_screen.h"

#include "graphics/dib.h"

#include <algorithm>

IMageScreen::~IMageScreen() = default;

namespace {
// The headless layout: the group bar on the left, a battle bar at its
// point, each 220 x 300.
constexpr CRect kGroupBarRect{0, 60, 220, 360};

int ClockSlot(int clock) {
    return clock == -1 ? 0 : 1;
}
} // namespace

CHeadlessScreen::CHeadlessScreen() = default;
CHeadlessScreen::~CHeadlessScreen() = default;

int CHeadlessScreen::CountEvent(const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

void CHeadlessScreen::ResetRegistrations(ISideBar*, ISprite*) {
    Note("ResetRegistrations");
}
void CHeadlessScreen::DropRegistrations() {
    Note("DropRegistrations");
}

std::unique_ptr<CDIB> CHeadlessScreen::SaveUnderPane(const CRect&, bool) {
    Note("SaveUnderPane");
    return nullptr;
}
void CHeadlessScreen::RestoreUnderPane(const CRect&, bool, std::unique_ptr<CDIB>) {
    Note("RestoreUnderPane");
}

void CHeadlessScreen::LoadMedia(int& failedImages, int& failedSounds) {
    failedImages = 0;
    failedSounds = -1;
}

void CHeadlessScreen::MakeBoardView(IStrategicMap*) {
    m_boardView = true;
    m_phase = -1;
}

void CHeadlessScreen::DropBoardView() {
    m_boardView = false;
    m_selection = nullptr;
}

void CHeadlessScreen::ResetSelectedDisplay() {
    Note("ResetSelectedDisplay");
}
void CHeadlessScreen::ReselectCurrent() {
    Note("ReselectCurrent");
}
void CHeadlessScreen::ClearHighlight() {
    Note("ClearHighlight");
}
void CHeadlessScreen::MarkPress(CPoint) {
    Note("MarkPress");
}
void CHeadlessScreen::DrawImage(CDIB*, CPoint) {
    Note("DrawImage");
}
void CHeadlessScreen::DrawMoveArrow(CSquare*, CSquare*) {
    Note("DrawMoveArrow");
}

void CHeadlessScreen::UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) {
    Note(localHasEdge ? "Edge:local" : "Edge:other");
}

CSquare* CHeadlessScreen::SquareAtPoint(CPoint windowPoint) {
    return squareAtPoint ? squareAtPoint(windowPoint) : nullptr;
}

CPoint CHeadlessScreen::ScreenPointOf(const CSquare*) {
    return {400, 300};
}

void CHeadlessScreen::ClearGroupBar() {
    m_groupKey = nullptr;
    m_groupMark = -1;
    Note("ClearGroupBar");
}

void CHeadlessScreen::RefreshGroupBar() {
    Note("RefreshGroupBar");
}

bool CHeadlessScreen::GroupBarContains(CPoint p) const {
    return kGroupBarRect.PtInRect(p);
}

CRect CHeadlessScreen::GroupBarRect() const {
    return kGroupBarRect;
}

bool CHeadlessScreen::OpenBattleBar(IGroupBar*, CSpellTarget* key, CPoint) {
    m_battleBar = true;
    m_battleKey = key;
    Note("OpenBattleBar");
    return true;
}

void CHeadlessScreen::CloseBattleBar() {
    Note("CloseBattleBar");
}

void CHeadlessScreen::DropBattleBar() {
    m_battleBar = false;
    m_battleKey = nullptr;
}

CRect CHeadlessScreen::BattleBarRect() const {
    return m_battleBar ? CRect{560, 60, 780, 360} : CRect{};
}

void CHeadlessScreen::ClearBattleBar() {
    m_battleKey = nullptr;
}

bool CHeadlessScreen::PaneAddSpell(CSpellTarget* key, CSpell*) {
    return key && (key == m_groupKey || key == m_battleKey);
}

bool CHeadlessScreen::PaneRemoveSpell(CSpellTarget* object, CSpell*) {
    return object && (object == m_groupKey || object == m_battleKey);
}

void CHeadlessScreen::PaneDrop(CSpellTarget* object) {
    if (object && object == m_groupKey) m_groupKey = nullptr;
    if (object && object == m_battleKey) m_battleKey = nullptr;
}

void CHeadlessScreen::RefreshPane(CSpellTarget*) {
    Note("RefreshPane");
}

void CHeadlessScreen::MarkInPane(CSpellTarget*, int position) {
    m_groupMark = position;
}

bool CHeadlessScreen::AnimateTile(CSpellTarget* key, QVCreature*, int, int) {
    return key && (key == m_groupKey || key == m_battleKey);
}

void CHeadlessScreen::ShowHandTile(CSpell*, int slot, ISpellSubscriber*) {
    handTiles.push_back(slot);
}

void CHeadlessScreen::OpenPane(CSideBar* pane, CPoint) {
    m_pane = pane;
    Note("OpenPane");
}

void CHeadlessScreen::ClosePane(CSideBar* pane) {
    if (pane == m_pane) m_pane = nullptr;
    Note("ClosePane");
}

bool CHeadlessScreen::PaneContains(CSideBar* pane, CPoint p) const {
    return pane && pane == m_pane && PaneRect(pane).PtInRect(p);
}

CRect CHeadlessScreen::PaneRect(CSideBar* pane) const {
    return pane ? CRect{560, 60, 780, 360} : CRect{};
}

void CHeadlessScreen::AddChatLine(const std::string& sender, const std::string& text, int colour) {
    chat.push_back({sender, text, colour});
}

std::string CHeadlessScreen::TakeChatEditLine() {
    std::string line;
    line.swap(chatEditLine);
    return line;
}

void CHeadlessScreen::SetUpClocks(const std::string&, const std::string&, bool, bool,
                                  const std::string& clock) {
    challengeClock = clock;
    Note("SetUpClocks");
}

void CHeadlessScreen::SetClockState(int clock, const std::string& state) {
    clockStates[ClockSlot(clock)].push_back(state);
}

void CHeadlessScreen::ShowClockTime(int clock, int time) {
    clockTimes[ClockSlot(clock)] = time;
}

int CHeadlessScreen::ClockTime(int clock) const {
    return clockTimes[ClockSlot(clock)];
}

void CHeadlessScreen::ClockTiming(int clock, int which, int value) {
    Note("ClockTiming" + std::to_string(which));
}

void CHeadlessScreen::SetClockValue(int value) {
    Note("SetClockValue");
}

CSideBar* CHeadlessScreen::PaneOf(int which) {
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

void CHeadlessScreen::RunSpellZoom(CSpell*, CPoint point, int flags) {
    zoomFlags = flags;
    zoomPoint = point;
    Note("SpellZoom");
}

int CHeadlessScreen::RunManaDialog(int, int defaultSphere, CPoint point) {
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

int CHeadlessScreen::RunChooseMinion(CGroup*, CSpell*) {
    m_modal = kModalChooseMinion;
    int answer = -1;
    if (!chooseAnswers.empty()) {
        answer = chooseAnswers.front();
        chooseAnswers.pop_front();
    }
    m_modal = 0;
    return answer;
}

int CHeadlessScreen::RunPonder() {
    m_modal = kModalPonder;
    int answer = 1;
    if (!ponderAnswers.empty()) {
        answer = ponderAnswers.front();
        ponderAnswers.pop_front();
    }
    m_modal = 0;
    return answer;
}

void CHeadlessScreen::EndModal(int which) {
    if (m_modal == which) m_modal = 0;
}

bool CHeadlessScreen::IsChoiceWaiting() const {
    return m_modal == kModalMana || m_modal == kModalChooseMinion;
}

void CHeadlessScreen::DragBegin(CPoint, CSquare*) {
    m_dragging = true;
}
void CHeadlessScreen::DragFollow(CPoint, CPlayer*) {}

int CHeadlessScreen::DragEnd(CSquare*, int) {
    m_dragging = false;
    return dragEndAnswer;
}

void CHeadlessScreen::DragDoubleClick(CSquare*, CPlayer*) {
    Note("DragDoubleClick");
}

void CHeadlessScreen::DragReset() {
    m_dragging = false;
    Note("DragReset");
}

void CHeadlessScreen::DrawManaPanel(const std::vector<int>& counts, int scale) {
    manaCounts = counts;
    manaScale = scale;
}

void CHeadlessScreen::StopSounds() {
    Note("StopSounds");
}

void CHeadlessScreen::StartStepAnimation(int interval) {
    stepIntervals.push_back(interval);
    m_stepping = true;
}
void CHeadlessScreen::StopStepAnimation() {
    m_stepping = false;
}
