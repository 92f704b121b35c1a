#pragma once
// The mana dialog: grows out of a point of the board and lets the player
// pick one of the six mana spheres; every choice is written to the
// caller's mask at once.
#include <QPushButton>
#include <array>

#include "foundation/geometry.h"
#include "foundation/ui/bitmap_button.h"
#include "windowing/zoom_dialog.h"

class ISpellHelp;

// Control ids: the spheres are 170 + index (1 Order .. 6 World).
enum : int { kManaButton0 = 170, kManaOK = 177, kManaHelp = 263 };

class CManaDialog : public CZoomDialog {
public:
    CManaDialog(int x, int y, int plain, int* mask, ISpellHelp* host, QWidget* parent);
    ~CManaDialog() override;

    bool OnInitDialog() override;
    void OnZoomedIn() override;
    void SelectMana(int index);
    void ShowButtons(bool show);
    // Command 177: shrink back to the start point and end.
    void OnManaOK();
    QPushButton* Button(int id) const;

private:
    void Command(int id);

    ISpellHelp* m_host;
    CPoint m_start;
    int m_plain;
    int* m_mask;
    std::array<CBitmapButton, 7> m_mana; // 1..6 used
    CBitmapButton m_help;
    CBitmapButton m_ok;
};
