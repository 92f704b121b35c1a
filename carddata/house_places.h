#pragma once
// Where the house selection dialog has its parts, in dialog pixels (right
// and bottom exclusive). The dialog and the picture it stands on are both
// laid out from these, so the two always agree.
#include "foundation/geometry.h"

namespace qvhouse {

constexpr CSize kDialogSize{800, 600};

// House 1..12's area; entry 0 (no house) is empty.
constexpr CRect HouseArea(int house) {
    struct Place {
        int left, top, width, height;
    };
    constexpr Place places[13] = {
        {0, 0, 0, 0},         {40, 63, 112, 181},   {161, 63, 114, 180},  {284, 64, 113, 180},
        {405, 64, 112, 176},  {527, 64, 112, 178},  {648, 64, 113, 182},  {40, 248, 114, 183},
        {162, 247, 113, 180}, {283, 249, 113, 182}, {400, 247, 122, 183}, {526, 249, 114, 178},
        {648, 249, 113, 179},
    };
    const Place& p = places[house >= 0 && house <= 12 ? house : 0];
    return CRect(p.left, p.top, p.left + p.width, p.top + p.height);
}

constexpr CRect kOkArea{585, 530, 585 + 175, 530 + 29};
constexpr CRect kCancelArea{585, 565, 585 + 175, 565 + 29};
constexpr CRect kNameBoxPlace{586, 488, 586 + 171, 488 + 37};
constexpr CRect kPortraitPlace{43, 464, 43 + 94, 464 + 130};
constexpr CRect kDescriptionPlace{140, 470, 140 + 425, 470 + 120};

} // namespace qvhouse
