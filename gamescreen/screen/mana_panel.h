#pragma once
// The local player's mana panel: one bar per sphere (Order, Strife,
// Clarity, Mystery, Will, World) on the panel's background, each as long as
// its count against the panel's scale, with the count in digit pictures.
#include <vector>

#include "foundation/geometry.h"

class CDIB;

namespace KUI {
// Where the panel stands in the game window, above the group pane.
inline constexpr CRect ManaPanelRect() { return {36, 78, 196, 150}; }
} // namespace KUI

// Draws the panel with its top-left corner at `origin` of the target;
// answers the rectangle drawn (empty when the background is missing).
CRect DrawManaPanel(CDIB* target, CPoint origin, const std::vector<int>& counts, int scale);
