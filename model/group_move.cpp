/*
 * Stores one planned move of a group and answers questions about it. SetDestination replaces the
 * starting destination, and the delta, the line and CanExecute are then worked out from the stored
 * squares on each call.
 */
#include "model/group_move.h"

#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"

CGroupMove::CGroupMove(CGroup* group, CSquare* source)
    : m_group(group), m_source(source), m_destination(source) {}

CGroupMove::~CGroupMove() = default;

int CGroupMove::SetDestination(CSquare* square) {
    m_destination = square;
    // The destination is already stored at this point, so it remains in place when -1 is returned;
    // only the redraw is skipped.
    if (FaceToward(m_group, square) == -1) return -1;
    if (m_group && m_group->GetSquare()) m_group->GetSquare()->Redraw(0);
    return 0;
}

CSize CGroupMove::GetDelta() const {
    if (!m_source || !m_destination) return {0, 0};
    return m_destination->GetPosition() - m_source->GetPosition();
}

bool CGroupMove::IsValid() const {
    return m_source && m_source->HasGroup(m_group);
}

bool CGroupMove::CanExecute() const {
    return m_group && m_source && m_destination && m_source != m_destination &&
           m_group->CanMoveInto(m_source, m_destination);
}

void CGroupMove::ClearArrow() {
    if (m_source) m_source->ClearArrows();
}

CRect CGroupMove::GetLine() const {
    CPoint s = m_source ? m_source->GetPosition() : CPoint(-1, -1);
    CPoint d = m_destination ? m_destination->GetPosition() : CPoint(-1, -1);
    return {s.x, s.y, d.x, d.y};
}
