#pragma once
// The archive form of a side pane, which a recruiting structure keeps for
// its pane and writes with its record: the background picture's name, the
// pane's state, its rectangle and where its visible part begins.
#include <string>

#include "foundation/geometry.h"

namespace XQ {
class CArchive;
}

struct SPaneForm {
    std::string imageName;
    int state = 0;
    CRect rect;
    int positionX = 0;

    // Image name, state, left, top, width, height, position x and right
    // minus position x; a loaded form is placed at its hidden place (the
    // last two ints are read and ignored).
    void Serialize(XQ::CArchive& ar);
};
