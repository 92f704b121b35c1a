#pragma once
// The small displays of the game window's side column: the list of the
// spells on what the group pane shows, the turn counter, and the two clock
// texts driven together.
#include <cstdint>
#include <memory>
#include <string>

#include "chat/challenge_clock.h"
#include "foundation/ui/rearm_timer.h"
#include "graphics/color_edit.h"

class CClockText;
class CColorText;
class CFont;
class CPlayer;
class CSpell;
class CSpellTarget;
class IClockText;
class ISideBar;

// Red, blue and silver by player number; yellow for no player.
std::uint32_t OwnerColour(const CPlayer* player);

class CSpellListBox : public CColorListBox {
public:
    explicit CSpellListBox(ISideBar* owner);

    int IndexOf(const CSpell* spell) const;
    // -2 for an empty text; the list box's error code when it refuses.
    int AddEntry(CSpell* spell, const std::string& text, bool refresh);
    // -1 for no spell or one that is not listed.
    int AddSpell(CSpell* spell, bool refresh);
    // The line's index, -1 when the spell was not listed.
    int RemoveSpell(CSpell* spell);
    void ShowSpellsOf(CSpellTarget* target);
    CSpell* GetSelectedSpell() const;
    // The spell's line, empty when it is not listed.
    std::string LineOf(CSpell* spell) const;

    unsigned HelperIdMask() const { return m_helperIds; }
    ISideBar* Owner() const { return m_owner; }

private:
    // The owner's window repaints what lies under the list.
    void InvalidateUnder();

    ISideBar* m_owner;
    unsigned m_helperIds = 0;
};

// "Turn: %3d" in font 27, yellow on black.
void SetUpTurnCounter(CColorText* text, int turn);
void SetTurnText(CColorText* text, int turn);

// The remote (side 0) and local (side -1) clock texts; any other side has
// none.
class TwoClockTexts {
public:
    explicit TwoClockTexts(IClockText* owner);
    ~TwoClockTexts();
    TwoClockTexts(const TwoClockTexts&) = delete;
    TwoClockTexts& operator=(const TwoClockTexts&) = delete;

    void SetFont(CFont* font);
    void Init(KZUI::TimerProc proc, bool enabled, bool colourChoice, const std::string& remoteLabel,
              const std::string& localLabel);
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    void AttachClock(const KZ::BChallengeClock& clock);
    CClockText* ClockFor(int side) const;
    bool IsRunning(int side) const;
    int GetShown(int side) const;
    void SetShown(int side, int seconds);
    bool Tick(std::uintptr_t timerId);
    void Sync(int side, int seconds);
    void Begin(int side, std::uintptr_t timerId);
    void Excite(int side);
    void Mark(int side);
    int StartClock(int side, std::uintptr_t timerId);
    int StopClock(int side, std::uintptr_t timerId);

private:
    std::unique_ptr<CClockText> m_remote;
    std::unique_ptr<CClockText> m_local;
    bool m_enabled = true;
};
