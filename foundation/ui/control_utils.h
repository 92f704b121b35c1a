#pragma once
// List box, combo box and scroll-bar chores. Every operation accepts none
// and then answers with its neutral value (none, the empty text, false, -1).
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QListWidget;
class QScrollBar;

namespace KZUI {

// Item data is an opaque pointer kept with each item.
int AddListItem(QListWidget* list, const std::string& text, void* data);
void* ListItemData(const QListWidget* list, int index);
void* SelectedListItemData(const QListWidget* list);

bool ComboHasSelection(const QComboBox* combo);
std::string SelectedComboText(const QComboBox* combo);
// Selects the item whose text is the edit text, adding it when missing;
// answers its index, or -1 for an empty edit text.
int CommitComboText(QComboBox* combo);
int SetComboText(QComboBox* combo, const std::string& text);
bool ComboMatchesList(const QComboBox* combo, const std::vector<std::string>& texts);
// What RefillCombo does with the edit text when no item has it.
enum ERefillMode {
    kRefillSelectNothing = 0,
    kRefillLeave = 1,
    kRefillKeepText = 2,
    kRefillAdd = 3
};
// Keeps the edit text, refills the items, then selects by `mode`.
void RefillCombo(QComboBox* combo, const std::vector<std::string>& texts, int mode);
void UpdateComboList(QComboBox* combo, const std::vector<std::string>& texts, int mode);
int FillComboWithData(QComboBox* combo, const std::vector<std::pair<std::string, void*>>& pairs);

// Scroll codes.
enum EScrollCode {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};
int ScrollPage(const QScrollBar* bar);
// Moves the bar by the code; the new position, or -1 when nothing moved.
int ScrollControl(QScrollBar* bar, int code, int position, bool redraw = true);
// The position a scroll code moves the bar to: lines by one and pages by
// the page size within the range, top and bottom, `thumb` as given for the
// thumb codes. False (and the bar's position) for end-scroll and unknown
// codes.
bool ScrollCodeTarget(const QScrollBar& bar, int code, int thumb, int& next);

} // namespace KZUI
