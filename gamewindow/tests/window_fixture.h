/*
 * Plays the shell around the game window, so a test can run the window without the rest of the
 * program. What the window asks for is answered from public fields the test sets beforehand, and
 * most of what it tells the shell is kept in counters and lists to check afterwards. Set-up calls
 * go into one list in call order, and a few hooks let a test do real work in their place. Two free
 * helpers build the tutorial maps and run the queued events; a test drains events after posting a
 * message, before it looks at the results.
 */
#pragma once
// A scripted shell for the game window's tests, and a window on a fake
// kernel.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "kernel/records/saved_game.h"
#include "testsupport/fake_kernel.h"

namespace qvtest {

// The fields are read when a call comes in, so a test may change an answer between two calls.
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
    // Stays -1 until LeaveGameView has run.
    int nextView = -1;
    int returnSteps = 0;
    int replayStarted = 0, replayContinued = 0, replayForgotten = 0;

    bool HasDocument() override { return hasDocument; }
    // Points at the host's own record, so later edits to playData show through a pointer the
    // window already holds.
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
    // The count goes up on every call, which lets a test prove that the window left exactly once.
    // The next view follows from the game mode at the time of the call.
    void LeaveGameView() override {
        ++leaveCount;
        nextView = NextViewAfterGame(playData.gameMode, lobbyAvailable);
    }
    // An attempt is counted even when replayStarts makes it fail.
    bool StartReplay(IFWKernel*, ISheetLogViewer*) override {
        ++replayStarted;
        return replayStarts;
    }
    void ContinueReplay() override { ++replayContinued; }

    // Scripted set-up steps: each answers as set and is listed in `steps`.
    bool costsOk = true, scenarioOk = true, collectionOk = true, chatLinkOk = true;
    bool computerOk = true;
    int deckAnswer = 1;
    // An entry is the step's name, with any argument after a space, as in "FetchCollection 2".
    // Tests compare these texts, so a changed format breaks them.
    std::vector<std::string> steps;
    std::function<void()> onMakeGame;
    void MakeGame() override {
        // Noted before the hook runs, so steps caused by the hook are listed after it.
        steps.push_back("MakeGame");
        if (onMakeGame) onMakeGame();
    }
    bool FetchCosts() override { return Step("FetchCosts", costsOk); }
    // Loads the scenario when set; else answers scenarioOk.
    std::function<bool(const std::string&)> onLoadScenario;
    bool LoadScenario(const std::string& path) override {
        // The hook runs before the step is noted, and a failed load is listed too: an entry shows
        // that a load was tried, not that it worked.
        bool ok = onLoadScenario ? onLoadScenario(path) : scenarioOk;
        return Step("LoadScenario " + path, ok);
    }
    bool FetchCollection(int kind) override {
        return Step("FetchCollection " + std::to_string(kind), collectionOk);
    }
    // Opens the link when set; else answers chatLinkOk.
    std::function<bool()> onOpenChatLink;
    bool OpenChatLink() override {
        return Step("OpenChatLink", onOpenChatLink ? onOpenChatLink() : chatLinkOk);
    }
    // The deck chosen: deckText read into the window's deck (1), an empty
    // deck (0) or none chosen (-1).
    std::string deckText = "CDeck {Body 0:{ } 3:{ 17 17 23 }}";
    int ChooseDeck(const std::string& title, CDeck& deck, std::string& text) override {
        steps.push_back("ChooseDeck " + title);
        // The text changes only when a deck is chosen and deckText is accepted; the answer
        // returned is deckAnswer either way.
        if (deckAnswer > 0 && deck.AssignText(0, deckText, false)) text = deck.Text();
        return deckAnswer;
    }
    void ChatAgentStart() override { steps.push_back("ChatAgentStart"); }
    XQ::IDispatcher* gameDispatcher = nullptr;
    XQ::IDispatcher* GameDispatcher() override { return gameDispatcher; }
    bool StartComputerGame(const std::string& opponent, const std::string&) override {
        return Step("StartComputerGame " + opponent, computerOk);
    }
    bool Step(const std::string& name, bool answer) {
        steps.push_back(name);
        return answer;
    }
    void ForgetReplay() override { ++replayForgotten; }
    // The ponder dialog's answers, from a script (OK when it is empty).
    int RunPonder(QWidget*) override {
        ++ponderRuns;
        int answer = 1;
        // Answers are used up from the front, one for each run.
        if (!ponderAnswers.empty()) {
            answer = ponderAnswers.front();
            ponderAnswers.pop_front();
        }
        return answer;
    }
    void EndPonder() override { ++pondersEnded; }
    // RunPonder returns at once, so no dialog stays open between calls.
    bool IsPonderOpen() const override { return false; }
    std::deque<int> ponderAnswers;
    int ponderRuns = 0;
    int pondersEnded = 0;
};

// Runs the queued events of the application.
// Builds the first `count` tutorial maps from their sources into `maps`;
// the first error, empty when all were built.
inline std::string BuildLessonMaps(const std::filesystem::path& maps, int count) {
    // QV_SOURCE_DIR must be set in the environment before this is called.
    const std::filesystem::path source =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "data" / "maps";
    // Maps count from 1. The first failure ends the loop, and maps built before it stay in the
    // folder.
    for (int n = 1; n <= count; ++n) {
        std::string name = "scenario" + std::to_string(n), error;
        if (!BuildScenarioMapFile((source / (name + ".txt")).string(),
                                  (maps / (name + ".map")).string(), error))
            return name + ": " + error;
    }
    return {};
}

// Handling an event may queue another, hence several passes. No pass waits, so a timer that is not
// yet due does not fire here.
inline void DrainEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qvtest
