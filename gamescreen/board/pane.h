#pragma once
// What the board projection asks of a side pane shown over the board.
#include "foundation/geometry.h"

class IPane {
public:
    virtual ~IPane() = default;
    virtual CRect GetRect() const = 0;
    // Width and height from the position to the rectangle's bottom-right
    // corner; zero width while hidden.
    virtual CSize GetVisibleSize() const = 0;
    virtual bool CoversBoard() const = 0;
    virtual bool IsOnRight() const = 0;
};
