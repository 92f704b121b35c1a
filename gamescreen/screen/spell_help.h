#pragma once
// The spell help: the card window for a spell in play, with the spell's
// own name and current cost and a duration line; small and squandered
// looks for a help that grows out of the board. Modeless from the spell
// list and the hand, modal when it zooms out of a square.
#include <array>
#include <string>

#include "foundation/geometry.h"
#include "gamescreen/cardwnd/card_dlg.h"
#include "spells/spell_cost.h"

class CSpell;
class ISpellHelp;
class QLabel;
class QRadioButton;

class CSpellHelp : public CCardDlg {
public:
    enum : int { kModal = 1, kZoom = 2, kSmall = 4, kSquandered = 8, kEffect = 16 };

    CSpellHelp(CSpell* spell, int flags, ISpellHelp* host, CPoint startPoint);
    ~CSpellHelp() override;

    bool OnInitDialog() override;
    void OnZoomedIn() override;
    void OnZoomOutStart() override;
    // Closes it the way it was opened; every close path runs once.
    void Close();
    void ShowControls(bool show);
    void SetDurationText();

    const CSpellCost& GetCardCost() const override;
    std::string GetNameText() const override;
    CDIB* GetArtSource() const override;
    SPlacement GetArtPlacement() const override;
    bool ShowsCredit() const override;
    bool ShowsCost() const override;
    bool ShowsDescription() const override;
    bool ShowsText() const override;
    bool LoadSetArt(int cardNumber) override;
    void SetUpNameLabel(int variant) override;
    void SetUpDescriptionLabel(int variant) override;
    void SetUpTextLabel(int variant) override;
    void SetTextPage(int side, int code) override;

    bool ShowsFullCard() const { return (m_flags & kSmall) == 0; }
    bool IsSquandered() const { return (m_flags & kSquandered) != 0; }
    int Flags() const { return m_flags; }
    CSpell* Spell() const { return m_spell; }
    QLabel* DurationLabel() const { return m_duration; }
    QRadioButton* Radio(int id) const;
    // The picture number standing in for the set art (0: the card's own).
    static int FlagPicture(int flags);
    static int HelpCardNumber(CSpell* spell);
    static bool ShowsOwnCard(CSpell* spell);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AskClose();
    int Variant() const { return IsSquandered() ? 1 : 0; }

    ISpellHelp* m_host;
    CPoint m_start;
    CSpell* m_spell;
    int m_flags;
    QLabel* m_duration = nullptr;
    std::array<QRadioButton*, 4> m_radios{};
    mutable CSpellCost m_cost;
};
