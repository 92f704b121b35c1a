#pragma once
// A creature's tile in a creature pane: the subscriber the creature owns,
// which composes the tile's picture, and the button that shows it.
#include <QPointer>
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "graphics/bitmap_buttons.h"
#include "interfaces/screen_facets.h"
#include "spells/subscriber.h"

class CDIB;
class QLabel;
class QVCreature;
class CMinionButton;

// Health bar pixels of 64, and the portrait state they give (0 great,
// 1 bad, 2 worse).
int HealthPixels(int current, int maximum);
int HealthState(int pixels);

// The pane that shows creature tiles.
class IMinionSubscriber : public IWnd {
public:
    virtual IMD* GetMD() = 0;
    virtual void OnMinionClick(QVCreature* creature) = 0;
    virtual void OnMinionRemoved(QVCreature* creature) = 0;
};

// What a creature tile's button asks of its subscriber.
class IMinionButton : public IWnd {
public:
    virtual void OnPress() = 0;
    virtual void OnDoubleClick() = 0;
    virtual void OnClick() = 0;
    virtual void OnMiddlePress() {}
    virtual void OnRightPress() {}
};

// Look flags of a tile.
enum : int {
    kLookSecondWeapon = 0x02,
    kLookMarkerA = 0x04,
    kLookTopBand = 0x08,
    kLookMarkerB = 0x10,
    kLookVisible = 0x20
};

class CMinionSubscriber final : public BSubscriber, public IMinionButton {
public:
    CMinionSubscriber(QVCreature* creature, bool mirrored);
    ~CMinionSubscriber() override;

    void SetHost(IWnd* host) override;
    void Update(CWnd* window, int flags, int extra, CPoint position) override;
    void ShowInBar(IMinionSubscriber* host, bool selected, int flags, int look,
                   CPoint position = CPoint(-1, -1));
    void BuildTile(int look);
    void PlaceTile(CWnd* window, int flags, CPoint position);
    void Refresh();
    void NotifyRemoved();
    void RestoreTileLook();

    // IMinionButton.
    CWnd* GetWnd() override;
    void OnPress() override;
    void OnDoubleClick() override;
    void OnClick() override;

    QVCreature* Creature() const { return m_creature; }
    IMinionSubscriber* Host() const { return m_host; }
    CDIB* Face() const { return m_face.get(); }
    CMinionButton* Button() const { return m_button.data(); }
    CPoint Position() const { return m_position; }
    bool IsMirrored() const { return m_mirrored; }
    bool IsSelected() const { return m_selected; }
    int Look() const { return m_look; }
    // How often the button was redrawn in place (display count).
    int Redraws() const { return m_redraws; }

private:
    QVCreature* m_creature;
    IMinionSubscriber* m_host = nullptr;
    std::unique_ptr<CDIB> m_face;
    // The window may take the button with it first.
    QPointer<CMinionButton> m_button;
    CPoint m_position{-1, -1};
    bool m_mirrored;
    bool m_selected = false;
    int m_look = 1;
    int m_redraws = 0;
};

class CMinionButton final : public CDIBButton {
public:
    CMinionButton(IMinionButton* owner, const std::string& label, CDIB* face, CPoint position,
                  CSize size, unsigned flags);
    void SetLabel(const std::string& text);
    std::string Label() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    IMinionButton* m_owner;
    QLabel* m_label;
};
