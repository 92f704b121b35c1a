#pragma once
// The screen layout table: the pixel rectangle of each control of the
// game's windows, keyed by control id + 1000 x variant, and the calls that
// move controls and bitmap buttons onto them. Windows are painted over
// fixed pictures, so their controls sit on fixed rectangles rather than
// where the dialog templates put them.
#include "foundation/geometry.h"

class CBitmapButton;
class QWidget;

struct SLayoutRecord {
    int key = 0;
    CRect rect;
};

// Key 0 is ignored (success); a key already present keeps its rectangle
// and answers false.
bool AddLayoutRect(const SLayoutRecord& record);
// Every record in order; false when any failed (the rest are still added).
bool AddLayoutRects(const SLayoutRecord* first, const SLayoutRecord* last);
// The card window's records.
bool RegisterCardWindowLayout();
// The stored rectangle, or null after the "CantFindResId" squawk.
const CRect* GetLayoutRect(int id, int variant);
// Moves the window onto the rectangle (parent client coordinates); false
// after the "CantMoveRect" squawk when there is none.
bool MoveControlToLayout(QWidget* window, int id, int variant);
// Takes the dialog's button over as a bitmap button whose pictures are
// named after its caption, and moves it onto its rectangle. On failure one
// of "ButtonEmptyName", "ButtonNullHwnd", "ButtonCantLoad" or
// "ButtonNoPrimary" is squawked and the button stays where it was.
bool SubclassBitmapButton(CBitmapButton& button, int id, QWidget* parent);
// AutoLoad for a button that has no window yet; one that has is left alone.
void AutoLoadButton(CBitmapButton& button, int id, QWidget* parent);

// Number of stored rectangles.
int LayoutRectCount();
// Empties the table (tests).
void ClearScreenLayoutTable();

// Fixed places that other windows paint into.
inline constexpr CRect DurationRect{26, 465, 204, 483};
inline constexpr CRect VersionCaptionRectLeft{56, 571, 216, 587};
inline constexpr CRect VersionCaptionRectRight{400, 571, 560, 587};
inline constexpr CPoint ManaDialogArtOffset{19, 15};
