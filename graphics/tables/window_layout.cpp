/*
 * Holds the rectangles of the windows other than the card window and registers them in the shared
 * layout table. Most rows give a corner and a size directly; the mana dialog's six grid buttons
 * are computed from a column and row by the same arithmetic that the public grid functions use, so
 * both stay in step. A combined call registers the card window first and these rows after it.
 */
#include "graphics/tables/window_layout.h"

#include <iterator>

#include "graphics/tables/layout_table.h"

namespace {

constexpr CSize kGridCell{164, 36};
constexpr CSize kGridGap{11, 5};

// Each step is a cell plus a gap: column 1, row 2 gives x = 22 + 175 = 197 and y = 66 + 2 * 41 =
// 148.
constexpr CPoint GridOrigin(int column, int row) {
    return {22 + column * (kGridCell.cx + kGridGap.cx), 66 + row * (kGridCell.cy + kGridGap.cy)};
}

// Takes a width and height, not edges: 26, 296, 89, 13 becomes the rectangle from (26, 296) to
// (115, 309).
constexpr SLayoutRecord R(int key, int x, int y, int w, int h) {
    return {key, CRect(CPoint(x, y), CSize(w, h))};
}
constexpr SLayoutRecord Grid(int key, int column, int row) {
    return {key, CRect(GridOrigin(column, row), kGridCell)};
}

// Keys must differ from each other and from the card window's, since a repeated key keeps the
// first rectangle and makes registration answer false. Different keys may share a rectangle, as
// 165 and 166 do. A key such as 1193 is control 193 in variant 1.
constexpr SLayoutRecord kWindows[] = {
    // Splash view.
    R(122, 612, 37, 160, 79),
    // CREATE ACCOUNT as wide as the others: 187 ran past the panel.
    R(120, 612, 184, 160, 79),
    R(123, 612, 336, 160, 79),
    R(121, 612, 482, 160, 79),
    // Log-on view.
    R(127, 615, 54, 156, 25),
    R(128, 615, 133, 156, 25),
    R(129, 615, 212, 156, 102),
    R(125, 613, 349, 160, 47),
    R(126, 613, 431, 187, 47),
    R(124, 613, 515, 160, 47),
    // Lobby view.
    R(153, 215, 7, 242, 120),
    R(155, 9, 52, 444, 313),
    R(66666, 480, 12, 309, 418),
    R(154, 480, 445, 309, 53),
    R(150, 733, 503, 58, 28),
    R(145, 7, 503, 249, 28),
    R(152, 268, 503, 69, 28),
    R(147, 343, 503, 54, 28),
    R(149, 403, 503, 54, 28),
    R(151, 478, 505, 16, 16),
    R(148, 478, 522, 16, 16),
    R(146, 478, 505, 16, 16),
    R(144, 478, 522, 16, 16),
    // Creature help window; variant 1 of "Hand" and "Missile" splits their
    // line in two halves, variant 1 of "Text" is shorter.
    R(197, 26, 281, 110, 15),
    R(198, 136, 283, 68, 13),
    R(193, 26, 296, 178, 13),
    R(1193, 26, 296, 89, 13),
    R(196, 26, 296, 178, 13),
    R(1196, 115, 296, 89, 13),
    R(191, 26, 309, 58, 13),
    R(194, 84, 309, 80, 30),
    R(195, 164, 309, 40, 13),
    R(199, 26, 326, 178, 152),
    R(1199, 26, 326, 178, 104),
    {192, DurationRect},
    // Challenge compose dialog.
    R(156, 28, 375, 99, 30),
    R(157, 238, 375, 175, 30),
    R(159, 280, 6, 90, 180),
    R(158, 280, 27, 90, 180),
    // Challenge ponder dialog.
    R(160, 30, 293, 98, 28),
    R(162, 205, 293, 98, 28),
    R(161, 382, 293, 98, 28),
    // Game menu.
    R(181, 8, 6, 112, 21),
    R(185, 8, 33, 112, 22),
    R(184, 8, 61, 112, 22),
    R(186, 8, 99, 112, 23),
    R(179, 8, 137, 112, 23),
    R(187, 8, 175, 112, 23),
    R(182, 8, 213, 112, 23),
    R(183, 8, 240, 112, 22),
    R(178, 8, 267, 112, 19),
    R(180, 8, 294, 112, 22),
    // Mana dialog.
    Grid(171, 0, 0),
    Grid(172, 1, 0),
    Grid(173, 0, 1),
    Grid(174, 1, 1),
    Grid(175, 0, 2),
    Grid(176, 1, 2),
    R(263, 23, 213, 148, 31),
    R(177, 215, 213, 148, 31),
    // Game window.
    R(164, 682, 526, 117, 48),
    R(163, 769, 163, 22, 21),
    R(166, 682, 574, 117, 24),
    R(165, 682, 574, 117, 24),
    R(264, 233, 530, 440, 41),
    R(167, 233, 579, 440, 16),
    R(170, 235, 164, 200, 18),
    R(169, 235, 181, 200, 18),
    R(265, 235, 198, 90, 18),
};

} // namespace

bool RegisterWindowLayout() {
    return AddLayoutRects(std::begin(kWindows), std::end(kWindows));
}

int WindowLayoutRecordCount() {
    // Counts rows, not stored records; the two agree as long as no row has key 0 or a repeated
    // key.
    return static_cast<int>(std::size(kWindows));
}

CPoint LayoutGridOrigin(int column, int row) {
    return GridOrigin(column, row);
}

CRect LayoutGridRect(int column, int row) {
    return CRect(GridOrigin(column, row), kGridCell);
}

bool RegisterScreenLayouts() {
    // Both results are taken before they are combined; calling the second inside the && would skip
    // the windows' rows whenever a card record was already present.
    const bool card = RegisterCardWindowLayout();
    const bool windows = RegisterWindowLayout();
    return card && windows;
}
