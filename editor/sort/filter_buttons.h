#pragma once
// The filter toolbars' 51 toggle buttons, commands 32700..32750. Each
// button stands for one predefined filter node; a pressed button's node is
// in the active filter, an AND list that hides the cards the button names.
#include <memory>
#include <string>
#include <vector>

#include "editor/sort/sort_model.h"

namespace KZUI {
struct SCmdUI;
}

inline constexpr int kFirstFilterCommand = 32700;
inline constexpr int kLastFilterCommand = 32750;
inline constexpr int kFilterButtonCount = kLastFilterCommand - kFirstFilterCommand + 1;

class FilterButtonSet {
public:
    FilterButtonSet();
    ~FilterButtonSet();
    FilterButtonSet(const FilterButtonSet&) = delete;
    FilterButtonSet& operator=(const FilterButtonSet&) = delete;

    // Flips the button: a pressed button's node goes to the end of the
    // active filter, a released one's first occurrence comes out. Throws
    // std::out_of_range for a command outside 32700..32750, changing
    // nothing.
    void Toggle(int command);
    void ToggleAll(const std::vector<int>& commands);
    // Throws std::out_of_range like Toggle.
    bool IsPressed(int command) const;
    // Enabled when the button has a filter, checked when it is pressed;
    // commands outside the range are left alone.
    void UpdateButton(KZUI::SCmdUI& state) const;
    // The cell holding the active filter, which the frame hands to the
    // collection.
    const ISortEval* const* ActiveFilter() const { return &m_handle; }
    // The pressed commands, in command order.
    std::vector<int> PressedCommands() const;
    const ISortEval* SlotFilter(int command) const;

private:
    std::size_t SlotOf(int command) const;

    std::vector<std::unique_ptr<ISortEval>> m_filters;
    std::vector<bool> m_pressed;
    std::unique_ptr<BSortList> m_active;
    const ISortEval* m_handle = nullptr;
};

// The process-wide set the frame and the bars share; made on first use.
FilterButtonSet& GetFilterButtonSet();

// The button's tool tip: the group's line, a line break and the button's
// name; the empty text outside the range.
std::string FilterButtonTip(int command);
// The button's name, the tool tip's second line.
std::string FilterButtonName(int command);
