#pragma once
// The card help: the card window with the card's name, description and
// texts, and radios for the further texts the card has. A left click
// anywhere ends it.
#include <string>

#include "gamescreen/cardwnd/card_dlg.h"

class QRadioButton;

inline constexpr int kCardHelpTemplate = 114;

class CCardHelp : public CCardDlg {
public:
    CCardHelp(int card, QWidget* parent);
    ~CCardHelp() override;

    bool OnInitDialog() override;
    // 0 "T", 1 "F", 2 "M", 3 "H".
    QRadioButton* Radio(int index) const { return m_radios[index]; }
    int SelectedKind() const { return m_radioIndex; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRadioButton* m_radios[4] = {};
};

// Runs the card help modally; while one is up, it stays the one
// remembered, also when another is opened from inside it.
int RunCardHelp(int card, QWidget* parent);
CCardHelp* CurrentCardHelp();
