#pragma once
// The game window as the host of its game kernel: the end-turn button, the
// state flags and exclusive level, the exit request, the board view's phase
// indicator, sounds and the synchronisation-error report.
#include "gamewindow/mage_facets.h"
#include "kernel/game/game_kernel.h"

class CMageKernelHost final : public IKernelHost, CMageFacet {
public:
    using CMageFacet::CMageFacet;

    bool IsEndTurnEnabled() override;
    bool IsExecuting() override;
    int ExclusiveLevel() override;
    int OnExit() override;
    void StartGame(std::uint32_t boardSeed) override;
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    int GetBoardIndex() override;
    void SetBoardIndex(int index) override;
    void SuspendSpriteDrawing(bool suspend) override;
    bool BattlesWithoutPause() override;
    bool StopTurnLoop() override;
    bool PlayDataRed() override;
    void PlaySoundCue(int cue) override;
    void ReportSyncError(const std::string& cause) override;
    void EdgeChanged() override;
};
