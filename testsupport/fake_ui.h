/*
 * Declares a screen that shows nothing: most commands just log their name, and queries return a
 * public field or a fixed answer. A few commands also change state, namely the chat, the hosted
 * boxes, the battle timer and the board corners, so that a test can look at the result and not
 * just at the call. Some entries in the log carry an argument after the name.
 */
#pragma once
// A screen facet for tests: records every call and the chat lines; the
// queries answer fields that tests set.
#include <functional>

#include "interfaces/board_corners.h"
#include "interfaces/fw_ui.h"
#include "testsupport/call_log.h"

namespace qvtest {

// One recorded line of chat; `speaker` is empty when it came through AddChatText.
struct ChatLine {
    std::string speaker;
    std::string text;
    int colourSpec = 0;
    int flags = 0;
};

class FakeUI : public IFWUI, public CallLog {
public:
    // This and the two pointers below are null until a test sets them, and the class does not
    // delete them.
    BoardSurface* boardView = nullptr;
    CGroupBar* groupBar = nullptr;
    CChooseMinionDialog* chooseMinionDialog = nullptr;
    bool chooseMinionResult = true;
    // Set to false to make StartBattleTimer refuse; stopping does not depend on it.
    bool startBattleTimerResult = true;
    // Started (with the result above true) and not stopped since.
    bool battleTimerRunning = false;
    // ChooseManaFor returns this at once, whatever target and number it is given.
    int chosenSphere = 0;
    // The one object taken as shown. PaneAddSpell, PaneRemoveSpell, GroupBarShows and IsShown all
    // compare with it, and null never matches.
    CSpellTarget* paneObject = nullptr;
    // The hand behind RefreshHand, as the game window has it; none: 0.
    std::function<int(CPlayer*, int)> refreshHand;
    // In order of arrival, from both AddChatText and AddChatLine, until ClearChat empties it.
    std::vector<ChatLine> chat;
    // Text first, then title, in the order ShowHostedBox takes them.
    std::vector<std::pair<std::string, std::string>> hostedBoxes;
    // Receives the art that the BoardCorner calls add and remove, so a test can check what is left
    // in a corner.
    CBoardCorners corners;

    void Invalidate(bool) override { Note("Invalidate"); }
    void InvalidateRect(const CRect&, bool) override { Note("InvalidateRect"); }
    void KillTimer(int) override { Note("KillTimer"); }
    // Window and screen coordinates are the same here, so a test can pass client points directly.
    CPoint ScreenToClient(CPoint p) override { return p; }
    void Update() override { Note("Update"); }
    BoardSurface* GetBoardView() override { return boardView; }
    CGroupBar* GetGroupBar() override { return groupBar; }
    void ShowMinionHelpFor(QVCreature*) override { Note("ShowMinionHelpFor"); }
    void ShowMinionHelp(int) override { Note("ShowMinionHelp"); }
    CChooseMinionDialog* GetChooseMinionDialog() override { return chooseMinionDialog; }
    bool ChooseMinion(CGroup*, CSpell*) override;
    void SetClockValue(int) override { Note("SetClockValue"); }
    bool StopBattleTimer() override;
    bool StartBattleTimer() override;
    bool PaneAddSpell(CSpellTarget*, CSpell*) override;
    bool PaneRemoveSpell(CSpellTarget*, CSpell*) override;
    void PaneRemoves(CSpellTarget*) override { Note("PaneRemoves"); }
    // The page is part of the log entry: page 2 is noted as "ShowSideBar 2", so a search for the
    // bare name does not equal it.
    void ShowSideBar(int page) override { Note("ShowSideBar " + std::to_string(page)); }
    void RefreshTerrainBar(int kind) override {
        Note("RefreshTerrainBar " + std::to_string(kind));
    }
    void AnimatePlayer(CPlayer*) override { Note("AnimatePlayer"); }
    void RunBattle(CGroup*, CGroup*) override { Note("RunBattle"); }
    void RedrawMana() override { Note("RedrawMana"); }
    void RedrawPlayerMana(CPlayer*) override { Note("RedrawPlayerMana"); }
    int RefreshHand(CPlayer*, int) override;
    void PutButtonBack(CSpell*) override { Note("PutButtonBack"); }
    int ChooseManaFor(CSpellTarget*, int) override;
    void ShowSpellZoom(CSpell*, CSpellTarget*, int) override { Note("ShowSpellZoom"); }
    CSpellTarget* GetPaneObject() override { return paneObject; }
    // Neither pane search finds anything, even for `paneObject`, so callers take their path for no
    // side bar.
    CSideBar* FindPaneShowing(CSpellTarget*) override { return nullptr; }
    CSideBar* FindPaneWithKey(CSpellTarget*) override { return nullptr; }
    void DrawOnBoard(CDIB*, CPoint) override { Note("DrawOnBoard"); }
    // No bar is ever closed, and the call leaves no trace in the log.
    bool CloseRightBarIf(CSideBar*) override { return false; }
    // Without the null test, a null object would count as shown while `paneObject` is unset.
    bool GroupBarShows(CSpellTarget* o) override { return o && o == paneObject; }
    bool IsShown(CSpellTarget* o) override { return GroupBarShows(o); }
    void SetGroupBarValue(int) override { Note("SetGroupBarValue"); }
    void ToggleSelection(CSpellTarget*) override { Note("ToggleSelection"); }
    void SelectGroupOf(CSpellTarget*) override { Note("SelectGroupOf"); }
    void SelectCreature(QVCreature*) override { Note("SelectCreature"); }
    void RefreshPaneOf(CGroup*) override { Note("RefreshPaneOf"); }
    void RefreshGroupBar() override { Note("RefreshGroupBar"); }
    bool AnimateCreature(QVCreature*, int, int) override;
    bool FlashCreature(QVCreature*, int) override;
    void AddChatText(const CPlayer*, const std::string& text, int colourSpec, int flags) override;
    void AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                     int flags) override;
    void ClearChat() override;
    void TickClocks(int) override { Note("TickClocks"); }
    void AnimateBattle(CGroup*, CGroup*) override { Note("AnimateBattle"); }
    int ShowHostedBox(const std::string& text, const std::string& title) override;
    void TakeSquarePicture(CSquare*) override { Note("TakeSquarePicture"); }
    void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) override {
        Note("BoardCornerAddArt " + std::to_string(corner));
        // The corner is noted above without the spell or picture; those can be checked through
        // `corners`.
        corners.Add(corner, spell, picture);
    }
    void BoardCornerRemoveArt(int corner, CSpell* spell) override {
        Note("BoardCornerRemoveArt " + std::to_string(corner));
        corners.Remove(corner, spell);
    }
};

} // namespace qvtest
