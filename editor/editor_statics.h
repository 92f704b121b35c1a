#pragma once
// The deck editor's own tables (filter bars, status-bar panes) and the
// small functions several editor windows share: hot zones, the sort
// editor's placeholder, the bar-to-menu mapping and the F11 reload.
#include <array>
#include <functional>
#include <string>
#include <vector>

class JCollActivity;

struct SFilterBarDef {
    const char* name;         // "House Filter Bar" ...
    int resource;             // tool-bar resource and context menu, 5..11
    int barId;                // control id, 59402..59408
    const char* kind;         // the skins catalogue's key
    std::vector<int> buttons; // commands, left to right
};
const std::array<SFilterBarDef, 7>& FilterBarTable();

struct SStatusPaneDef {
    int id;
    unsigned style;
    int width;
};
const std::array<SStatusPaneDef, 5>& StatusPaneTable();

inline const std::string kDefaultSkinName = "Default Newbie";
inline const std::string kNewSortKeyName = "Unnamed";

// --- Hot zones ------------------------------------------------------------------------

// The Deck page's "Selecting" option: true for hot zones. The options
// sheet installs it; without it hot zones are off.
void SetHotZoneOptionHook(std::function<bool()> hook);
// The activity forces hot zones (a preconstructed deck), or the option is on.
bool HotZonesActive(const JCollActivity* activity);
// The stored option (Options\\HotZones, on only for "on"), for the editor
// to install until its options sheet keeps the value.
bool HotZonesOptionFromSettings();
// The quantity a click at `fraction` (0..1) across a tile selects.
int HotZoneCount(int low, int high, double fraction, const JCollActivity* activity);
// HotZoneCount, also kept as the current count the tiles' cursor shows.
int SetHotZoneCount(int low, int high, double fraction, const JCollActivity* activity);
int CurrentHotZoneCount();
// The cursor resource of the current count: 220 + count.
int HotZoneCursorId();

// --- Small shared functions -----------------------------------------------------------

const std::string& PlaceholderText();
// Exact comparison.
bool IsPlaceholder(const std::string& text);
// The context menu and tool-bar resource of a filter bar: 59402 gives 5.
int ContextMenuOfBar(int barId);
// F11: the card texts of the Cache folder again, then the skins catalogue.
// Answers the card texts stored.
int ReloadCardTextsAndSkins();
