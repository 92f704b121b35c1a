#pragma once
// A group's planned move: the group, the square it leaves and the square it
// is heading for. A new move has both squares the group's own square.
#include "foundation/geometry.h"

class CGroup;
class CSquare;

class CGroupMove {
public:
    CGroupMove(CGroup* group, CSquare* source);
    virtual ~CGroupMove();
    CGroupMove(const CGroupMove&) = delete;
    CGroupMove& operator=(const CGroupMove&) = delete;

    CGroup* GetGroup() const { return m_group; }
    CSquare* GetSource() const { return m_source; }
    CSquare* GetDestination() const { return m_destination; }
    // Sets the destination and turns the group toward it; -1 when the group
    // cannot face it, else 0 after redrawing the group's square.
    int SetDestination(CSquare* square);
    // Destination position minus source position; (0, 0) when one is missing.
    CSize GetDelta() const;
    // The source square still lists the group.
    bool IsValid() const;
    bool Stays() const { return m_source == m_destination; }
    // Source and destination differ and the group may move into the
    // destination (the open arrow of a planned move).
    bool CanExecute() const;
    // Clears the planned-move arrow on the source square.
    void ClearArrow();
    // (source x, source y, destination x, destination y), for drawing.
    CRect GetLine() const;

private:
    CGroup* m_group;
    CSquare* m_source;
    CSquare* m_destination;
};
