#pragma once
// The pane of a recruiting structure (a Quorvel, a town): its bar picture
// with the banner, the panel and, for a Quorvel, its mana row, and one
// novice button per novice, with the turns until the next novice in the
// first free slot.
#include <memory>
#include <vector>

#include "gamescreen/panes/side_bar.h"

class CNoviceButton;
class CNoviceRecord;
class CRecruitFactory;
class IMD;

// The picture of a sphere in a Quorvel's mana row (one id up while a novice
// turns into mana); 0 for a bit that names no single sphere.
int ManaRowArt(int manaBit);

class CStructurePane : public CSideBar {
public:
    CStructurePane(ISideBar* host, CRecruitFactory* factory, IMD* md);
    ~CStructurePane() override;

    // A structure pane slides over the board.
    bool CoversBoard() const override { return true; }
    void Show(CPoint squarePoint) override;
    void Hide() override;
    // The pictures and the novice buttons drawn again from the structure.
    void Refresh();

    CRecruitFactory* Factory() const { return m_factory; }
    CNoviceButton* ButtonOf(const CNoviceRecord* record) const;
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CNoviceButton* ButtonAt(int index) const;
    // The window point of the slot after the last novice; (-1, -1) when
    // the bar shows no note.
    CPoint NoteSlot() const { return m_noteSlot; }

private:
    void DrawPieces();
    // A Quorvel's mana row: its house's two spheres, lit while a novice is
    // turned into mana; redrawn alone after a mana order.
    void DrawManaRow();
    void RedrawManaRow();
    // The sword and the arrow a novice is dropped on to train it, drawn
    // where the drop finds them.
    void DrawRecruitZones();
    void LayoutNovices();

    CRecruitFactory* m_factory;
    IMD* m_md;
    std::vector<std::unique_ptr<CNoviceButton>> m_buttons;
    CPoint m_noteSlot{-1, -1};
};
