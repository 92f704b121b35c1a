/*
 * Draws six rows, a bar and a number in each, onto the caller's picture and keeps no state between
 * calls. The background goes down first because the rows are drawn over it. A missing bar or digit
 * picture is skipped, while a missing target or background ends the call with an empty rectangle.
 */
#include "gamescreen/screen/mana_panel.h"

#include <algorithm>
#include <string>

#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"

namespace {

// Row pitch, the bars' left edge and the digits' right edge inside the
// panel's 160 x 72 background.
constexpr int kRowTop = 3;
constexpr int kRowPitch = 11;
constexpr int kBarLeft = 4;
constexpr int kDigitsRight = 156;

} // namespace

CRect DrawManaPanel(CDIB* target, CPoint origin, const std::vector<int>& counts, int scale) {
    CDIB* background = GetImageById(50);
    if (!target || !background || background->IsEmpty()) return {};
    BlitCopy(background, target, origin);
    // The scale is a divisor below, so zero or less is replaced by 10.
    if (scale <= 0) scale = 10;
    for (int i = 0; i < 6; ++i) {
        // Rows beyond the end of a short list count as zero.
        const int count = i < static_cast<int>(counts.size()) ? counts[i] : 0;
        const int top = origin.y + kRowTop + i * kRowPitch;
        // The bar: its length is the count's share of the scale; a count
        // below zero has none, its digits are red.
        if (CDIB* bar = GetImageById(43 + i); bar && !bar->IsEmpty() && count > 0) {
            // Capping the count keeps the bar within its picture. Multiplying before dividing
            // keeps the fraction: 3 of 10 on a 150 wide bar gives 45.
            const int length = std::min(count, scale) * bar->GetWidth() / scale;
            const int barTop = top + (kRowPitch - bar->GetHeight()) / 2;
            if (length > 0)
                BlitCopy(bar, target, {origin.x + kBarLeft, barTop}, {0, 0},
                         {length, bar->GetHeight()});
        }
        const int magnitude = count < 0 ? -count : count;
        std::string digits = std::to_string(magnitude);
        int x = origin.x + kDigitsRight;
        // Digits are placed from last to first, so the number stays right-aligned whatever the
        // digit widths.
        for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
            CDIB* digit = GetDigitImage(*d - '0', count);
            if (!digit || digit->IsEmpty()) continue;
            x -= digit->GetWidth();
            BlitKeyed(digit, target, {x, top}, {0, 0}, {}, static_cast<std::uint32_t>(-1));
        }
        if (count < 0)
            if (CDIB* minus = GetImageById(22); minus && !minus->IsEmpty()) {
                // After the loop x is the left edge of the leading digit.
                x -= minus->GetWidth();
                BlitKeyed(minus, target, {x, top}, {0, 0}, {}, static_cast<std::uint32_t>(-1));
            }
    }
    return CRect(origin, background->GetSize());
}
