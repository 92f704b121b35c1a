/*
 * Decides whether a square is a hunting target by testing the reach node first and then membership
 * of a set, which is empty in the base class. The edge variant keeps its set as a list cached for
 * one board. ContainsSquare reads that list as the last Refresh left it, so callers go through
 * Instance.
 */
#include "spells/custom_targeting.h"

#include "interfaces/game_context.h"
#include "model/board_shape.h"
#include "model/square.h"
#include "model/square_array.h"

bool BSquaresTargeting::IsTarget(CGroup* group, CSquare* square, const SReachNode* node) {
    return IsUsable(group, node) && ContainsSquare(group, square);
}

bool BSquaresTargeting::ContainsSquare(CGroup*, CSquare*) {
    return false;
}

CEdgeTargeting& CEdgeTargeting::Instance() {
    // One per game: a list built for another game's board is never read.
    static CEdgeTargeting outsideGames;
    CGameContext* game = CurrentGame();
    CEdgeTargeting& instance = game ? game->Slot<CEdgeTargeting>() : outsideGames;
    instance.Refresh();
    return instance;
}

bool CEdgeTargeting::Refresh() {
    const CSquareArray* board = CurrentBoard();
    // Before any board has been seen both pointers are null, so the list simply stays empty.
    if (board == m_board) return false;
    std::vector<CSquare*> edge;
    if (board)
        for (CSquare* square : BoardSquares(board))
            if (GetRing(square->GetPosition().x, square->GetPosition().y) == 0)
                edge.push_back(square);
    m_squares.clear();
    m_squares.reserve(edge.size());
    m_squares.insert(m_squares.end(), edge.begin(), edge.end());
    m_board = board;
    return true;
}

bool CEdgeTargeting::ContainsSquare(CGroup*, CSquare* square) {
    for (CSquare* s : m_squares)
        if (s == square) return true;
    return false;
}
