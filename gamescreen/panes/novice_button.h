#pragma once
// A novice of a recruiting structure's pane: the button over the rules'
// record of the novice, which a press picks up and a release over a drop
// zone turns into a training or mana order of the turn.
#include <functional>
#include <memory>

#include "foundation/geometry.h"
#include "graphics/bitmap_buttons.h"

class CDIB;
class CNoviceButton;
class CNoviceRecord;
class CRecruitFactory;
class IMD;
class QVCreature;

// A place of the game window a novice can be dropped on (window client
// coordinates), with the picture its button then shows.
struct SDropZone {
    CRect rect;
    int imageId;
    // A mana sphere bit, or a unit class.
    int value;
    bool mana;
    void Apply(CNoviceButton* button) const;
};

const SDropZone* ManaZoneOf(int manaBit);
const SDropZone* RecruitZoneOf(int unitClass);
// A town's recruit zones are tested 42 pixels higher; only a Quorvel has
// mana zones.
const SDropZone* FindDropZone(int x, int y, int structureKind);
// Where the drop finds the zone for a structure of the kind: a town's
// recruit zones lie 42 pixels lower than a Quorvel's.
CRect ZoneRectFor(const SDropZone& zone, int structureKind);

// Where a structure's novice buttons go: four on the lower row, the rest
// on the upper one.
class NoviceSlots {
public:
    explicit NoviceSlots(CPoint base) : m_base(base), m_current(base + CSize(577, 459)) {}
    CPoint Current() const { return m_current; }
    int Count() const { return m_count; }
    void Next();

private:
    int m_count = 0;
    CPoint m_base;
    CPoint m_current;
};

class CNoviceButton final : public CDIBButton {
public:
    CNoviceButton(QWidget* parent, CRecruitFactory* factory, CNoviceRecord* record, IMD* md);
    ~CNoviceButton() override;

    bool IsAssigned() const;
    void SetOverlay(CDIB* image);
    void ClearOverlay();
    // The record's order shown: its mana sphere or its recruit's class.
    void SetMana(int manaBit);
    void SetRecruit(QVCreature* creature);
    bool AssignMana(int manaBit);
    bool AssignRecruit(int unitClass);
    void PickUp();
    void Drop(int x, int y);
    void RefreshFactorySquare(bool pickedUp);
    int IndexInFactory() const;

    CNoviceRecord* Record() const { return m_record; }
    CRecruitFactory* Factory() const { return m_factory; }
    int HouseBit() const;
    CDIB* Face() const { return m_face.get(); }
    bool HasOverlay() const { return m_overlay != nullptr; }
    // How often the factory's square was asked to refresh (display count).
    int SquareRefreshes() const { return m_squareRefreshes; }
    // Told after a mana order is given or withdrawn (the pane redraws its
    // mana row).
    void SetOnManaChanged(std::function<void()> handler) { m_onManaChanged = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ResetFace();

    CRecruitFactory* m_factory;
    CNoviceRecord* m_record;
    IMD* m_md;
    std::unique_ptr<CDIB> m_face;
    CDIB* m_overlay = nullptr;
    int m_squareRefreshes = 0;
    std::function<void()> m_onManaChanged;
};

// The novice picture of a house bit (images 147 to 158).
CDIB* NovicePicture(int houseBit);
