#pragma once
// The geometry every drawing part of the game screen shares: square
// positions, board and window coordinates and the conversions between them,
// the square tests, the hot areas, the fixed layout values, the shown pane,
// the display flags and the rim exception.
#include "foundation/geometry.h"

class IPane;

namespace KUI {

// --- Board and window geometry.
inline constexpr CSize TileSize() { return {80, 40}; }
inline constexpr CSize SquareImageSize() { return {80, 90}; }
inline constexpr CSize SpriteCellSize() { return {90, 90}; }
// How much lower than a square's layers a Quorvel's picture stands: it
// covers the keep's five squares, so its bottom runs through the front
// squares' bottom vertices, half a tile below the centre square's.
inline constexpr CSize KeepPictureDrop() { return {0, 20}; }
inline constexpr CSize BoardSize() { return {560, 360}; }
inline constexpr CRect BoardRect() { return {0, 0, 560, 360}; }
inline constexpr CPoint BoardOrigin() { return {232, 162}; }
inline constexpr CRect BoardViewRect() { return {232, 162, 792, 522}; }
inline constexpr CRect BoardAreaRect() { return {232, 162, 794, 522}; }
inline constexpr CRect EdgeRectTop() { return {-8, 0, 568, 100}; }
inline constexpr CRect EdgeRectBottom() { return {71, 339, 477, 364}; }
inline constexpr CRect EdgeRectLeft() { return {0, 35, 40, 301}; }
inline constexpr CRect EdgeRectRight() { return {520, 72, 560, 300}; }
// The anchors of the board's corner slots 2, 1 and 3 (BoardCornerSlots).
CPoint UpperRightCornerPoint();
CPoint LowerLeftCornerPoint();
CPoint LowerRightCornerPoint();
inline constexpr CRect UpperRightHotBand() { return {440, 0, 560, 40}; }
inline constexpr CRect UpperRightHotBox() { return {440, 40, 560, 100}; }
inline constexpr CRect LowerRightHotBox() { return {440, 300, 560, 360}; }
inline constexpr CPoint PhaseStripOrigin() { return {240, 2}; }
inline constexpr CRect PlayAreaRect() { return {6, 162, 792, 522}; }
inline constexpr CPoint HelpZoomDefaultPoint() { return {755, 200}; }

// --- Panes.
inline constexpr CRect GroupPaneRect() { return {6, 162, 224, 595}; }
inline constexpr CRect BattlePaneRect() { return {576, 162, 794, 595}; }
inline constexpr CRect StructurePaneRect() { return {566, 162, 794, 600}; }
inline constexpr CRect ChooseMinionPaneRect() { return {18, 19, 236, 452}; }
inline constexpr CRect SpellListRect() { return {8, 362, 210, 422}; }

// --- Tiles and buttons.
inline constexpr CSize MinionTileSize() { return {98, 81}; }
inline constexpr CSize HealthBarSize() { return {6, 64}; }
inline constexpr CPoint LevelMarksPoint() { return {3, 68}; }
inline constexpr CPoint WalkIconsPoint() { return {52, 68}; }
inline constexpr CRect MinionLabelRect() { return {50, 66, 95, 80}; }
inline constexpr CPoint NoviceSlotsOrigin() { return {577, 395}; }
inline constexpr CSize NoviceColumnStep() { return {54, 0}; }
inline constexpr CSize NoviceRowStep() { return {0, 64}; }
inline constexpr CSize NoviceSlotSize() { return {50, 60}; }
inline constexpr CSize EmptySlotMarkOffset() { return {20, 30}; }
inline constexpr int NoviceButtonId() { return 1001; }
inline constexpr int MinionButtonId() { return 2001; }
inline constexpr int SpellButtonId() { return 3001; }

// --- Structure panes: where pieces of interface image 167 go.
struct SPiecePlacement {
    CPoint anchor;
    CRect source;
};
inline constexpr CPoint StructurePicturePoint() { return {7, 24}; }
inline constexpr CPoint KeepPictureOrigin() { return {0, 22}; }
int HouseBannerRow(int house);
SPiecePlacement KeepBannerPlacement(int house);
SPiecePlacement TownBannerPlacementA(int structureWidth);
SPiecePlacement TownBannerPlacementB(int structureWidth);
inline constexpr CSize StructurePanelOffset() { return {3, -80}; }
inline constexpr CSize StructurePanelSize() { return {231, 80}; }
inline constexpr CPoint StructurePanelSource() { return {0, 461}; }
inline constexpr CPoint TownPanelSource() { return {0, 541}; }
inline constexpr SPiecePlacement KeepMarkPlacement() { return {{143, 54}, {5, 402, 85, 421}}; }
inline constexpr SPiecePlacement TownMarkPlacementA() { return {{143, 52}, {5, 440, 77, 459}}; }
inline constexpr SPiecePlacement TownMarkPlacementB() { return {{143, 52}, {5, 420, 58, 439}}; }
inline constexpr CSize TownDropOffset() { return {0, 42}; }
// The keep's six mana spheres, for the mana bits 2, 1, 4, 8, 16, 32.
CPoint ManaRowPoint(int index);
inline constexpr CSize ManaRowSize() { return {225, 29}; }

// --- Conversions.
CPoint SquareToBoard(CPoint square);
CPoint PointToSquare(CPoint boardPoint);
CPoint DiamondCentre(CPoint topVertex);
CSize ImageOffset(CSize imageSize);
CPoint ImagePointOnSquare(CPoint square, CSize imageSize);
CPoint SquareOfImage(CPoint imagePoint, CSize imageSize);
CRect SquareRect(CPoint square);
CSize HalfTileUnits(int a, int b);
CSize TileUnits(int a, int b);
CPoint ShiftForPane(CPoint windowPoint);
CPoint UnshiftForPane(CPoint windowPoint);
CPoint BoardToWindow(CPoint boardPoint);
CPoint WindowToBoard(CPoint windowPoint);
CPoint SquareToWindow(CPoint square);
CPoint WindowToSquare(CPoint windowPoint);
CRect VisibleBoardRect();

// --- Square tests.
bool IsTopEdge(CPoint p);
bool IsBottomEdge(CPoint p);
bool IsLeftEdge(CPoint p);
bool IsRightEdge(CPoint p);
bool IsUpperLeftBand(CPoint p);
bool IsUpperRightBand(CPoint p);
bool IsLowerRightBand(CPoint p);
bool IsLowerLeftBand(CPoint p);
bool IsRimSquare(CPoint p);

// The depth order of positions: further back first.
struct ShIsoLess {
    bool operator()(CPoint a, CPoint b) const {
        int s = (a.x + a.y) - (b.x + b.y);
        return s != 0 ? s < 0 : a.x < b.x;
    }
};

// --- Hot areas: the world (upper right) and the whirlpool (lower right).
bool InUpperRightHotArea(CPoint boardPoint);
bool InLowerRightHotArea(CPoint boardPoint);
bool HitCornerAreaB(CPoint windowPoint);
bool HitCornerAreaA(CPoint windowPoint);

// --- The shown pane, display flags and rim exception of the current screen.
IPane* CurrentPane();
void SetCurrentPane(IPane* pane);
bool DrawsSpritesAtOnce();
bool RepaintsAtOnce();
bool SquareTimersOn();
bool SquareAnimationsOn();
void SetDrawsSpritesAtOnce(bool on);
void SetRepaintsAtOnce(bool on);
void SetSquareTimersOn(bool on);
CPoint RimException();
void SetRimException(CPoint p);

}  // namespace KUI

class CDIB;
// The badge picture of a player's groups: 0 red, 1 blue, 2 neutral white.
CDIB* GroupDotImage(int player);
