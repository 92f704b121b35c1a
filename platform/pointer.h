#pragma once
// The system's pointer as the desktop keeps it, read when asked rather than
// from the events delivered so far.
#include <functional>

namespace qvplatform {

struct SPointerButtons {
    // False when the desktop cannot be asked (no X display, or events
    // that do not come from the system, as a script's).
    bool known = false;
    // The user has the buttons swapped: the primary button is the right one.
    bool swapped = false;
    // The primary button is held now.
    bool primaryDown = false;
};

SPointerButtons QueryPointerButtons();

// Where the query reads from; an empty source is the desktop. Answers the
// source it replaces.
using PointerSource = std::function<SPointerButtons()>;
PointerSource SetPointerSource(PointerSource source);

} // namespace qvplatform
