#include "gamewindow/mage_kernel_host.h"

#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "kernel/orders/game_summary.h"

bool CMageKernelHost::IsEndTurnEnabled() {
    return m_dlg.IsEndTurnEnabled();
}
bool CMageKernelHost::IsExecuting() {
    return m_dlg.Flags().IsExecuting();
}
int CMageKernelHost::ExclusiveLevel() {
    return m_dlg.Flags().ExclusiveLevel();
}
int CMageKernelHost::OnExit() {
    return m_dlg.OnExit();
}
void CMageKernelHost::StartGame(std::uint32_t boardSeed) {
    m_dlg.StartGame(boardSeed);
}
CSquare* CMageKernelHost::SquareAtPoint(CPoint windowPoint) {
    return m_dlg.Screen().SquareAtPoint(windowPoint);
}
int CMageKernelHost::GetBoardIndex() {
    return m_dlg.Screen().Phase();
}
void CMageKernelHost::SetBoardIndex(int index) {
    m_dlg.Screen().SetPhase(index);
}
void CMageKernelHost::SuspendSpriteDrawing(bool suspend) {
    // The drawn board holds its sprites itself. A load changes squares
    // without drawing them all, so the next paint draws the board whole:
    // after whatever the load's caller still changes, and with no square of
    // the board it replaced left between the ones the load drew.
    if (!suspend) m_dlg.Screen().DrawBoardWholeOnNextPaint();
}
bool CMageKernelHost::BattlesWithoutPause() {
    return m_dlg.BattlesWithoutPause();
}
bool CMageKernelHost::StopTurnLoop() {
    return m_dlg.Flags().IsExiting();
}
bool CMageKernelHost::PlayDataRed() {
    const SFWPlayData* data = m_dlg.PlayData();
    return data && data->red;
}
void CMageKernelHost::PlaySoundCue(int cue) {
    m_dlg.Screen().PlaySound(cue);
}
void CMageKernelHost::ReportSyncError(const std::string& cause) {
    ::ReportSyncError(cause);
}
void CMageKernelHost::EdgeChanged() {
    IFWKernel* kernel = m_dlg.Kernel();
    if (kernel) m_dlg.Screen().UpdateEdgeMarkers(kernel->LocalHasEdge(), kernel->IsViewTurned());
}
