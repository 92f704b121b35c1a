#pragma once
// Side panes: a panel of the game window with a background picture, fixed
// or sliding over the board; the creature pane with its tiles over the
// square's terrain; and the group pane, which also lists the spells on the
// selected creature or the square.
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "foundation/object.h"
#include "gamescreen/board/pane.h"
#include "gamescreen/panes/minion_tile.h"

class CDIB;
class CGroup;
class CSpell;
class CSpellListBox;
class CSpellTarget;
struct SPaneForm;
class CSquare;
class IGroupBar;
class ISideBar;
class QPainter;
class QVCreature;
namespace XQ {
class CArchive;
}

// The host of the panes that the archive and the structures make.
ISideBar* CurrentSideBarHost();
void SetCurrentSideBarHost(ISideBar* host);

class CSideBar : public XQ::CObject, public IPane {
public:
    enum { kHidden = 0, kHiding = 1, kShown = 2, kShowing = 3 };
    static constexpr int kSchema = 1;

    // For the archive: the current side-bar host, no rectangle.
    CSideBar();
    CSideBar(ISideBar* host, const CRect& rect);
    ~CSideBar() override;
    CSideBar(const CSideBar&) = delete;
    CSideBar& operator=(const CSideBar&) = delete;

    // The archive's class "CSideBar": a loaded pane is made empty and takes
    // the current side-bar host.
    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // Image name, state, left, top, width, height, position x, right - x.
    void Serialize(XQ::CArchive& ar) override;
    // The same as a record a structure keeps; a set form is at its hidden place.
    SPaneForm Form() const;
    void SetForm(const SPaneForm& form);
    virtual bool LoadImage();
    virtual bool IsShown() const;
    virtual void Show(CPoint squarePoint);
    virtual void Hide();

    CRect GetRect() const override { return m_rect; }
    CSize GetVisibleSize() const override;
    bool CoversBoard() const override { return false; }
    bool IsOnRight() const override { return m_shifted; }

    void SetImageName(const std::string& name) { m_imageName = name; }
    const std::string& ImageName() const { return m_imageName; }
    void Paint(QPainter& painter);
    void InvalidatePane();
    void InvalidatePaneRect(const CRect& paneRect);
    bool BlitOntoBackground(CDIB* source, CPoint point, CPoint sourceOrigin);
    bool BlitPlacedOntoBackground(CDIB* source, CPoint point, const CRect& sourceRect);
    bool RestoreBackgroundRect(const CRect& paneRect);
    bool WouldCover(CPoint squarePoint) const;

    ISideBar* Host() const { return m_host; }
    CDIB* Background() const { return m_background.get(); }
    CDIB* SavedUnder() const { return m_savedUnder.get(); }
    int State() const { return m_state; }
    CPoint Position() const { return m_position; }

protected:
    ISideBar* m_host;
    std::string m_imageName;
    std::unique_ptr<CDIB> m_background;
    std::unique_ptr<CDIB> m_savedUnder;
    bool m_shifted = false;
    int m_state = kHidden;
    CRect m_rect;
    CPoint m_position;
    bool m_paintInPlace = false;
};

// The cell of tile `index` in a pane, from the pane's top-left: a mirrored
// (covering) pane fills its left column first, a fixed one its right.
CPoint TilePosition(int index, bool mirrored);

// The pane that owns a creature pane's behaviour.
class ICreatureBar {
public:
    virtual ~ICreatureBar() = default;
    virtual IMD* GetMD() = 0;
    virtual ISideBar* GetSideBar() = 0;
    virtual void ClearSpellList() = 0;
    virtual void ShowTargetSpells(CSpellTarget* target) = 0;
};

class CCreatureBar : public CSideBar, public IMinionSubscriber {
public:
    // Mode 1 covers the board; any other mode is a fixed pane, shown at once.
    CCreatureBar(ICreatureBar* controller, ISideBar* host, const CRect& rect, int mode);
    ~CCreatureBar() override;

    bool CoversBoard() const override { return m_mode == 1; }
    bool LoadImage() override;
    bool IsShown() const override;
    void Show(CPoint squarePoint) override;
    void Hide() override;

    void ShowSquare(CSquare* square);
    void ClearSquare(CGroup* group);
    void ReleaseTiles(CGroup* group);
    bool ForgetSquare(CSquare* square);
    void RelayoutGroup(CGroup* group);
    void LayoutAll();
    void LayoutTiles(CGroup* group, int flags);
    void Select(int index);
    void SelectIfChanged(int index);
    void Deselect();
    void RefreshSelected(bool on);
    bool SetTerrain(int index);
    // The shown terrain's picture, loaded and drawn again.
    void ReloadTerrain();
    void SetTerrainFromSquare(CSquare* square);
    void ShowSpecial(int terrainIndex);
    QVCreature* SelectedCreature() const;
    CSpellTarget* SelectedOrSquare() const;

    CSquare* Square() const { return m_square; }
    int Selected() const { return m_selected; }
    int Terrain() const { return m_terrain; }

    // IMinionSubscriber.
    CWnd* GetWnd() override;
    IMD* GetMD() override;
    void OnMinionClick(QVCreature* creature) override;
    void OnMinionRemoved(QVCreature* creature) override;

protected:
    ICreatureBar* m_controller;
    int m_mode;
    int m_terrain = -1;
    CSquare* m_square = nullptr;
    int m_selected = -1;
};

class CGroupBar : public CCreatureBar, public ICreatureBar {
public:
    CGroupBar(IGroupBar* host, const CRect& rect, int mode);
    ~CGroupBar() override;

    // The list takes the window's list box place (a child of the window).
    void BindSpellList(QWidget* parent);
    void PositionSpellList();
    CSpellTarget* CurrentTarget() const;
    void ListSpellsOf(CSpellTarget* target);
    bool RefreshSpellsOf(CSpellTarget* target);
    bool AddSpellIfCurrent(CSpellTarget* target, CSpell* spell);
    bool RemoveSpellIfCurrent(CSpellTarget* target, CSpell* spell);
    void OnSpellListSelect();
    CSpellListBox* SpellList() const { return m_list.get(); }

    // ICreatureBar.
    IMD* GetMD() override;
    ISideBar* GetSideBar() override;
    void ClearSpellList() override;
    void ShowTargetSpells(CSpellTarget* target) override;

private:
    IGroupBar* m_groupHost;
    std::unique_ptr<CSpellListBox> m_list;
};
