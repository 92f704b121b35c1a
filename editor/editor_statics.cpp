/*
 * Holds fixed tables for the editor's filter bars and status panes, and works out how many copies
 * a click on a card tile selects. The click position picks a number from a range if hot zones are
 * on, either forced by the activity or reported by an installed hook. The last number is kept in a
 * file-wide variable, from which the cursor id is derived, so SetHotZoneCount has to run before
 * the cursor is asked for.
 */
#include "editor/editor_statics.h"

#include <algorithm>
#include <cmath>

#include "carddata/card_data.h"
#include "carddata/coll_activity.h"
#include "editor/file_tree.h"
#include "foundation/settings.h"

namespace {

// A function-local static is built on first use, so a hook can be installed even while other
// files' globals are still being initialised.
std::function<bool()>& OptionHook() {
    static std::function<bool()> hook;
    return hook;
}

int g_hotZoneCount = 0;

} // namespace

const std::array<SFilterBarDef, 7>& FilterBarTable() {
    // In each row the bar id is the resource number plus 59397, from 5 and 59402 to 11 and 59408.
    // ContextMenuOfBar relies on this, so a new row must keep the same distance.
    static const std::array<SFilterBarDef, 7> table{{
        {"House Filter Bar",
         5,
         59402,
         "house",
         {32709, 32705, 32707, 32708, 32702, 32704, 32701, 32700, 32711, 32703, 32706, 32710}},
        {"Mana Filter Bar", 6, 59403, "mana", {32712, 32713, 32714, 32715, 32716, 32717}},
        {"Rarity Filter Bar",
         7,
         59404,
         "rarity",
         {32718, 32719, 32720, 32721, 32722, 32723, 32724}},
        {"Expansion Set Filter Bar", 8, 59405, "set", {32725, 32726, 32727, 32728, 32729, 32730}},
        {"Spell Target Filter Bar",
         9,
         59406,
         "target",
         {32731, 32732, 32739, 32733, 32734, 32740, 32735, 32736, 32737, 32738}},
        {"Spell Type Filter Bar", 10, 59407, "type", {32741, 32742, 32743, 32744, 32745}},
        {"User Filter Bar", 11, 59408, "user", {32746, 32747, 32748, 32749, 32750}},
    }};
    return table;
}

const std::array<SStatusPaneDef, 5>& StatusPaneTable() {
    static const std::array<SStatusPaneDef, 5> panes{{
        {0, 0x08000100u, 0},
        {203, 0, 87},
        {204, 0, 132},
        {201, 0, 120},
        {202, 0, 40},
    }};
    return panes;
}

void SetHotZoneOptionHook(std::function<bool()> hook) {
    OptionHook() = std::move(hook);
}

bool HotZonesOptionFromSettings() {
    return ReadOption("HotZones", kFlagOff) == kFlagOn;
}

bool HotZonesActive(const JCollActivity* activity) {
    // The activity is asked first and may be null. The hook is consulted only if the activity does
    // not force hot zones, and no hook counts as off.
    if (activity && activity->SecondKindTest()) return true;
    const auto& hook = OptionHook();
    return hook && hook();
}

int HotZoneCount(int low, int high, double fraction, const JCollActivity* activity) {
    if (low >= high) return high;
    if (!HotZonesActive(activity)) return low;
    // At most four zones are offered. The range is tested again because the cap can close it: low
    // 4 and high 9 become 4 and 4.
    high = std::min(high, 4);
    if (low >= high) return high;
    // Written as a negation so that NaN, which fails every comparison, returns here and never
    // reaches the conversion to int.
    if (!(fraction < 1.0)) return high;
    if (fraction < 0.0) fraction = 0.0;
    // The tile is split into high - low + 1 equal strips. With low 1 and high 4, a fraction of 0.5
    // gives floor(0.5 * 4) = 2 and so 3, while 0.2 gives 0 and so 1.
    int step = static_cast<int>(std::floor(fraction * (high - low + 1)));
    return std::min(low + step, high);
}

int SetHotZoneCount(int low, int high, double fraction, const JCollActivity* activity) {
    g_hotZoneCount = HotZoneCount(low, high, fraction, activity);
    return g_hotZoneCount;
}

int CurrentHotZoneCount() {
    return g_hotZoneCount;
}

int HotZoneCursorId() {
    return 220 + g_hotZoneCount;
}

const std::string& PlaceholderText() {
    static const std::string text = "-- Click to edit --";
    return text;
}

bool IsPlaceholder(const std::string& text) {
    return text == PlaceholderText();
}

int ContextMenuOfBar(int barId) {
    return barId - 59397;
}

int ReloadCardTextsAndSkins() {
    // Only the number of card texts is returned. The removed and added counts of the skins refresh
    // are dropped.
    int texts = GetCardDataManager().LoadCardTexts();
    KZ::SkinsCatalogue().Refresh();
    return texts;
}
