#pragma once
// The choose-minion dialog: the creatures of one square in a fixed group
// pane and the spell to be cast as a tile of the dialog's own. Casting from
// that tile ends the dialog with the creature selected at that moment;
// cancelling ends it with -1. The spell's hand tile is out of the hand for
// exactly the dialog's life.
#include <QPushButton>
#include <memory>

#include "foundation/ui/bitmap_button.h"
#include "interfaces/screen_facets.h"
#include "spells/subscriber.h"
#include "windowing/paint_dialog.h"

class CDIB;
class CGroupBar;
class CSpell;
class CSquare;

class CChooseMinionDialog : public CPaintDialog,
                            public IGroupBar,
                            public ISideBar,
                            public ISpellSubscriber {
public:
    enum : int { kCancel = 2, kHelp = 263, kSpellList = 262 };

    CChooseMinionDialog(IChooseDialog* host, CSquare* square, CSpell* spell, QWidget* parent);
    ~CChooseMinionDialog() override;

    bool OnInitDialog();
    void Paint(CDC* dc) override;

    // IGroupBar, ISideBar, ISpellSubscriber.
    CWnd* GetWnd() override;
    IMD* GetMD() override;
    ISideBar* GetSideBar() override { return this; }
    std::unique_ptr<CDIB> SaveUnder(const CRect&, bool) override { return nullptr; }
    void RestoreUnder(const CRect&, bool, std::unique_ptr<CDIB>) override {}
    void SetRightBar(CSideBar*) override {}
    // The drop on the dialog's tile cast the spell: the dialog ends with the
    // selected creature's index, after the tile's own handling is over.
    bool OnSpellCast() override;

    CGroupBar* Pane() const { return m_pane.get(); }
    CDIB* Background() const { return m_background.get(); }
    CSquare* Square() const { return m_square; }
    QPushButton* Button(int id) const;

    void done(int result) override;
    // The cancel button and Esc answer -1.
    void reject() override { done(-1); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void RestoreHandTile();

    IChooseDialog* m_host;
    CWnd* m_surface = nullptr; // owned by the dialog as its child
    std::unique_ptr<CDIB> m_background;
    std::unique_ptr<CGroupBar> m_pane;
    CBitmapButton m_help;
    CBitmapButton m_cancel;
    CSquare* m_square;
    CSpell* m_spell;
    std::unique_ptr<BSubscriber> m_saved;
    bool m_restored = false;
};
