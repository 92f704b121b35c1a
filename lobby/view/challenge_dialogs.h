#pragma once
// The dialogs of a challenge: composing one (rankedness, layout, terrain,
// clock and its times, as marked regions of the background picture) and
// pondering one that came in (accept, decline, counter). Also the wager
// text of ranked games, the clock presets of the time lists, and the
// process-wide slots that hold an open dialog of each kind.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chat/lobby_records.h"
#include "windowing/bmp_background_dlg.h"

class CBitmapButton;
class CDIB;
class QComboBox;
class QDialog;
namespace KZ {
struct SChallengeData;
}

// The own play record and the other player's, either possibly missing.
struct SLobbyRecords {
    std::optional<XQ::SPersonStats> own;
    std::optional<XQ::SPersonStats> other;
};

// What a player stakes at a rating difference a - b.
double WagerStake(double a, double b);
// " (+W if you win, -L if you lose)", empty without both records.
std::string WagerText(const SLobbyRecords& records);

// "//Grace/Duration", "//Chess/Duration" and "//Chess/Bonus" to texts.
using ClockPresetLists = std::map<std::string, std::vector<std::string>>;
ClockPresetLists& ClockPresets();
std::string NormalisePreset(const std::string& text);
// Reads "<product> Clocks.xml" of the Cache folder; the number of texts.
int LoadClockPresets();
// The next compose dialog loads the presets again (tests).
void ForgetClockPresets();

// One slot per dialog kind, null while none of that kind is shown.
enum class EModalSlot { kCompose, kPonder, kTagEditor };
QDialog*& ModalSlot(EModalSlot kind);
int RunModalInSlot(EModalSlot kind, QDialog& dialog, const char* tag);

// An entry of the compose dialog's choices: group 1 rankedness, 2 layout,
// 0 terrain, 3 clock.
struct SChallengeChoice {
    int group;
    int value;
    CRect rect;
};
const SChallengeChoice& ChallengeChoice(int entry); // 0..13

class CChallengeComposeDlg : public CBmpBackgroundDlg {
public:
    enum : int { kCancel = 156, kSend = 157, kTimeList = 159, kBonusList = 158 };
    CChallengeComposeDlg(KZ::SChallengeData& challenge, const SLobbyRecords& records,
                         QWidget* owner);
    ~CChallengeComposeDlg() override;

    bool OnInitDialog() override;
    void PaintOver(CDrawDC* dc) override;
    void ReleaseResources() override;
    CSize FallbackSize() const override { return CSize(434, 418); }
    // Escape and closing the box answer 2, as Cancel.
    void reject() override { done(2); }
    void accept() override { done(1); }

    // A left click at a point of the dialog; true when a choice took it.
    bool OnChoiceClick(CPoint point);
    void OnTimeChosen(bool bonus);
    void FillTimeLists(int kind);
    // A clock of the kind with no time yet takes the first time of its list.
    void TakeFirstTime(int kind);
    void ShowTimeLists();
    // The description under the choices.
    std::string Description() const;
    QComboBox* TimeList() const { return m_time; }
    QComboBox* BonusList() const { return m_bonus; }
    bool RankedLocked() const { return m_rankedLock != nullptr; }
    bool UnrankedLocked() const { return m_unrankedLock != nullptr; }
    bool TerrainLocked() const { return m_terrainLock != nullptr; }
    const std::string& Wager() const { return m_wager; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    KZ::SChallengeData& m_challenge;
    std::string m_wager;
    std::unique_ptr<CBitmapButton> m_cancel;
    std::unique_ptr<CBitmapButton> m_send;
    CDIB* m_marker = nullptr;
    CDIB* m_rankedLock = nullptr;
    CDIB* m_unrankedLock = nullptr;
    CDIB* m_terrainLock = nullptr;
    QComboBox* m_time = nullptr;
    QComboBox* m_bonus = nullptr;
};

class CChallengePonderDlg : public CBmpBackgroundDlg {
public:
    enum : int { kAccept = 160, kDecline = 162, kCounter = 161 };
    CChallengePonderDlg(KZ::SChallengeData& challenge, const SLobbyRecords& records,
                        QWidget* owner);
    ~CChallengePonderDlg() override;

    bool OnInitDialog() override;
    void PaintOver(CDrawDC* dc) override;
    CSize FallbackSize() const override { return CSize(510, 340); }
    // Escape and closing the box answer 2, as Decline.
    void reject() override { done(2); }
    void accept() override { done(1); }
    std::string Title() const;
    std::string Description() const;

private:
    KZ::SChallengeData& m_challenge;
    std::optional<XQ::SPersonStats> m_record;
    std::string m_wager;
    std::unique_ptr<CBitmapButton> m_buttons[3];
};

// The text of a terrain (0..6; 4 has none).
const std::string& TerrainDescriptionText(int terrain);
