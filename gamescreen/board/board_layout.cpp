/*
 * Converts between squares, board points and window points, and answers which squares or points
 * lie on edges, the rim or the hot corners. A square maps to the top vertex of its diamond on the
 * board; the board origin and the shown pane's shift then take it to the window, and the inverse
 * functions undo these steps in reverse order. The pane, display flags and rim exception live in
 * the shared screen state, so results can change when those are set.
 */
#include "gamescreen/board/board_layout.h"

#include <cmath>
#include <string>

#include "foundation/logstream.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/pane.h"
#include "gamescreen/board/screen_state.h"

namespace KUI {

CPoint UpperRightCornerPoint() { return BoardCornerSlot(2).anchor; }
CPoint LowerLeftCornerPoint() { return BoardCornerSlot(1).anchor; }
CPoint LowerRightCornerPoint() { return BoardCornerSlot(3).anchor; }

namespace {

constexpr int kHouseBannerRows[13] = {0, 7, 6, 4, 9, 5, 1, 10, 2, 3, 0, 11, 8};

// Only a pane on the right moves the board, to the left by the pane's visible width.
int ShownPaneShift() {
    IPane* pane = CurrentPane();
    if (pane && pane->IsOnRight())
        return pane->GetVisibleSize().cx;
    return 0;
}

void SetFlag(int bit, bool on) {
    int& flags = ScreenState().displayFlags;
    flags = on ? (flags | bit) : (flags & ~bit);
}

bool HasFlag(int bit) { return (ScreenState().displayFlags & bit) != 0; }

}  // namespace

int HouseBannerRow(int house) {
    return house >= 0 && house < 13 ? kHouseBannerRows[house] : 0;
}

// House 1 has row 7, so its banner is cut from y 140 to 160 of the source image.
SPiecePlacement KeepBannerPlacement(int house) {
    int r = HouseBannerRow(house);
    return {{6, 2}, CRect(CPoint(5, 20 * r), CSize(173, 20))};
}

// The piece is 54 wide, so subtracting 27 centres it on the structure; the B variant does the same
// with 43 and 21.
SPiecePlacement TownBannerPlacementA(int structureWidth) {
    return {{-27 + structureWidth / 2, 2}, {5, 260, 59, 280}};
}

SPiecePlacement TownBannerPlacementB(int structureWidth) {
    return {{-21 + structureWidth / 2, 2}, {5, 240, 48, 258}};
}

CPoint ManaRowPoint(int index) {
    if (index < 0 || index > 5)
        index = 0;
    return {6 + 39 * index, 410};
}

// One step in x goes 40 right and 20 down, one step in y 40 left and 20 down.
CPoint SquareToBoard(CPoint s) { return {(s.x - s.y + 7) * 40, (s.x + s.y - 2) * 20}; }

// Here d is half the sum and e half the difference of the square's coordinates. Point (300, 65)
// gives 2.625 and 0.25, so the floors of 2.875 and 2.375 name square (2, 2). Floor, unlike a plain
// cast, also rounds down for points beyond the zero lines.
CPoint PointToSquare(CPoint p) {
    double d = (p.y + 40) / 40.0;
    double e = (p.x - 280) / 80.0;
    return {static_cast<int>(std::floor(d + e)), static_cast<int>(std::floor(d - e))};
}

CPoint DiamondCentre(CPoint top) { return {top.x, top.y + 20}; }

// Puts the middle of the image's bottom edge on the diamond's bottom vertex, 40 below the top one.
CSize ImageOffset(CSize size) { return {-size.cx / 2, 40 - size.cy}; }

CPoint ImagePointOnSquare(CPoint square, CSize size) {
    return SquareToBoard(square) + ImageOffset(size);
}

CPoint SquareOfImage(CPoint imagePoint, CSize size) {
    return PointToSquare(imagePoint - ImageOffset(size));
}

CRect SquareRect(CPoint square) {
    return CRect(ImagePointOnSquare(square, SquareImageSize()), SquareImageSize());
}

CSize HalfTileUnits(int a, int b) { return {a * 80 / 2, b * 40 / 2}; }
CSize TileUnits(int a, int b) { return {80 * a, 40 * b}; }

CPoint ShiftForPane(CPoint p) { return {p.x - ShownPaneShift(), p.y}; }
CPoint UnshiftForPane(CPoint p) { return {p.x + ShownPaneShift(), p.y}; }

// With the origin at (232, 162), board point (280, 40) is window point (512, 202), or (294, 202)
// while a right pane 218 wide is shown.
CPoint BoardToWindow(CPoint p) {
    CPoint o = BoardOrigin();
    return ShiftForPane({p.x + o.x, p.y + o.y});
}

CPoint WindowToBoard(CPoint p) {
    CPoint o = BoardOrigin();
    return UnshiftForPane({p.x - o.x, p.y - o.y});
}

CPoint SquareToWindow(CPoint square) { return BoardToWindow(SquareToBoard(square)); }
CPoint WindowToSquare(CPoint p) { return PointToSquare(WindowToBoard(p)); }

// The result is in window coordinates. A pane spanning the full height from x 576 to 794 leaves
// 232 to 576, while one that covers only a corner or lies inside the view cuts nothing.
CRect VisibleBoardRect() {
    CRect view = BoardViewRect();
    IPane* pane = CurrentPane();
    if (!pane)
        return view;
    // The view less the pane when the pane covers a whole side of it.
    CRect r = pane->GetRect();
    CRect cut;
    if (!cut.IntersectRect(view, r))
        return view;
    if (cut == view)
        return CRect();
    if (cut.top == view.top && cut.bottom == view.bottom) {
        if (cut.left == view.left)
            view.left = cut.right;
        else if (cut.right == view.right)
            view.right = cut.left;
    } else if (cut.left == view.left && cut.right == view.right) {
        if (cut.top == view.top)
            view.top = cut.bottom;
        else if (cut.bottom == view.bottom)
            view.bottom = cut.top;
    }
    return view;
}

bool IsTopEdge(CPoint p) { return p.x + p.y < 6 || p.x < 2 || p.y < 2; }
bool IsBottomEdge(CPoint p) { return p.x + p.y == 18; }
bool IsLeftEdge(CPoint p) { return p.x - p.y == -6; }
bool IsRightEdge(CPoint p) { return p.x - p.y == 6; }
bool IsUpperLeftBand(CPoint p) { return p.x < 2; }
bool IsUpperRightBand(CPoint p) { return p.y < 2; }
bool IsLowerRightBand(CPoint p) { return p.x == 11; }
bool IsLowerLeftBand(CPoint p) { return p.y == 11; }

bool IsRimSquare(CPoint p) {
    // The exception wins over every test below, so that one square never counts as rim.
    if (p == RimException())
        return false;
    int sum = p.x + p.y, diff = p.x - p.y;
    return sum == 4 || sum == 5 || sum == 18 || diff == -6 || diff == 6 || p.y == 11 || p.x == 11;
}

bool InUpperRightHotArea(CPoint p) {
    if (UpperRightHotBand().PtInRect(p))
        return true;
    CRect box = UpperRightHotBox();
    if (!box.PtInRect(p))
        return false;
    long long dx = p.x - box.left, dy = p.y - box.top;
    // Compares slopes without dividing: in the 120 by 60 box a point counts when dy is under half
    // of dx. An offset of (60, 20) is inside, (20, 40) is not, and the diagonal itself is outside.
    return box.Width() * dy < box.Height() * dx;
}

bool InLowerRightHotArea(CPoint p) {
    CRect box = LowerRightHotBox();
    if (!box.PtInRect(p))
        return false;
    long long dx = p.x - box.left, dy = p.y - box.top;
    long long w = box.Width(), h = box.Height();
    // The diagonal here rises from lower left to upper right, and points below it count: offset
    // (100, 40) gives 1200 < 4800.
    return h * (w - dx) < w * dy;
}

bool HitCornerAreaB(CPoint windowPoint) { return InUpperRightHotArea(WindowToBoard(windowPoint)); }
bool HitCornerAreaA(CPoint windowPoint) { return InLowerRightHotArea(WindowToBoard(windowPoint)); }

IPane* CurrentPane() { return ScreenState().shownPane; }

// The conversions read the pane on each call, so window points computed before a change no longer
// match the board afterwards.
void SetCurrentPane(IPane* pane) {
    ScreenState().shownPane = pane;
    const char* where = !pane ? "all" : (pane->IsOnRight() ? "right" : "left");
    LogLine(7, std::string("KUI: Pane shows ") + where + ".");
}

bool DrawsSpritesAtOnce() { return HasFlag(kDrawsSpritesAtOnce); }
bool RepaintsAtOnce() { return HasFlag(kRepaintsAtOnce); }
bool SquareTimersOn() { return HasFlag(kSquareTimersOn); }
bool SquareAnimationsOn() { return HasFlag(kSquareAnimationsOn); }
void SetDrawsSpritesAtOnce(bool on) { SetFlag(kDrawsSpritesAtOnce, on); }
void SetRepaintsAtOnce(bool on) { SetFlag(kRepaintsAtOnce, on); }
void SetSquareTimersOn(bool on) { SetFlag(kSquareTimersOn, on); }

CPoint RimException() { return ScreenState().rimException; }
void SetRimException(CPoint p) { ScreenState().rimException = p; }

}  // namespace KUI

// The pictures have consecutive ids, so player 2 gets image 211.
CDIB* GroupDotImage(int player) { return GetImageById(209 + player); }
