#pragma once
// Command-state updates: frames and windows that handle commands answer for
// the state (enabled, check mark, text) of the menu items and indicators
// that carry those commands.
#include <string>

namespace KZUI {

struct SCmdUI {
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool textSet = false;
    std::string text;

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    void SetText(std::string t) { text = std::move(t), textSet = true; }
};

// Mixed into a QWidget (a frame, a view) that handles commands.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Whether a command handler for the id exists.
    virtual bool HasCommandHandler(int id) const = 0;
    // Fills the state of the id's item; false when the target does not
    // update that id (the state is then left alone).
    virtual bool UpdateCommandUI(SCmdUI& state) = 0;
};

} // namespace KZUI
