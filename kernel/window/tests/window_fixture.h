/*
 * Plays the window's host from public fields: a test sets the answers beforehand and reads the
 * counters and lists afterwards. Progress steps and end captions are kept in call order, while
 * ProgressShow leaves no trace. DrainEvents lets queued Qt events run before the test looks at the
 * results.
 */
#pragma once
// A scripted shell for the game window's tests, and a window on a fake
// kernel.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/window/mage_dlg.h"
#include "kernel/window/mage_host.h"
#include "kernel/window/mage_screen.h"
#include "testsupport/fake_kernel.h"

namespace qvtest {

class TestHost : public IMageHost {
public:
    bool hasDocument = true;
    bool hasPlayData = true;
    SFWPlayData playData;
    std::string serverText = "Ann*Bob*1";
    std::string login = "Ann";
    std::string password = "secret";
    std::string realm = "Ambervale";
    std::string defaultText = "(none)";
    int rights = 0;
    bool lobbyAvailable = true;
    bool replayStarts = true;

    std::vector<int> progress; // steps; 0 a reset
    std::string progressEndAnswer;
    std::vector<std::string> progressEnds;
    int leaveCount = 0;
    // Stays -1 until LeaveGameView stores the view computed from the game mode and lobbyAvailable.
    int nextView = -1;
    int returnSteps = 0;
    int replayStarted = 0, replayContinued = 0, replayForgotten = 0;

    bool HasDocument() override { return hasDocument; }
    // Points at the host's own field, so a later change to playData shows through a pointer
    // already handed out.
    const SFWPlayData* PlayData() override { return hasPlayData ? &playData : nullptr; }
    std::string ServerPlayDataText() override { return serverText; }
    std::string LoginName() override { return login; }
    std::string Password() override { return password; }
    std::string Realm() override { return realm; }
    std::string DefaultText() override { return defaultText; }
    int Rights() override { return rights; }
    void ReturnToLobbyStep() override { ++returnSteps; }
    void ProgressReset() override { progress.push_back(0); }
    void ProgressStep(int stage) override { progress.push_back(stage); }
    void ProgressShow(bool) override {}
    std::string ProgressEnd(const std::string& caption) override {
        progressEnds.push_back(caption);
        return progressEndAnswer;
    }
    void LeaveGameView() override {
        ++leaveCount;
        nextView = NextViewAfterGame(playData.gameMode, lobbyAvailable);
    }
    bool StartReplay(IFWKernel*, ISheetLogViewer*) override {
        ++replayStarted;
        return replayStarts;
    }
    void ContinueReplay() override { ++replayContinued; }
    void ForgetReplay() override { ++replayForgotten; }
};

// Runs the queued events of the application.
inline void DrainEvents() {
    // Handling one event may post another, so several passes let short chains settle; a long chain
    // may still have events left.
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qvtest
