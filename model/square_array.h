#pragma once
// The board of one game: 144 squares held x-major, 94 of them on the
// octagon. The board is kept in the canonical (red) orientation on both
// clients, so walks, neighbour lists and structure sites are the same
// squares in the same order everywhere; only the view turns positions.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "foundation/object.h"
#include "foundation/geometry.h"
#include "foundation/ref_ptr.h"
#include "model/qv_node.h"

class CSquare;
class CGroup;
class CPlayer;
class CRecruitFactory;
class CSpell;

class CSquareArray : public XQ::CObject {
public:
    // The record version written; 1 is the layout without the extension.
    static constexpr int kSchema = 2;

    CSquareArray();
    ~CSquareArray() override;
    CSquareArray(const CSquareArray&) = delete;
    CSquareArray& operator=(const CSquareArray&) = delete;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // Seed, orientation flag, houses of players 2, 0, 1, scenario number,
    // then the on-board squares in board order; see the source for the
    // extension. Loading re-creates the shared randomizer from the seed.
    void Serialize(XQ::CArchive& ar) override;

    // The cell at a position of the 12 x 12 rectangle, on the board or not;
    // none outside it.
    CSquare* SquareAt(CPoint p) const;
    CSquare* SquareInRect(CPoint p) const { return SquareAt(p); }
    // SquareAt, but none for a cell off the board.
    CSquare* SquareAtIfOwned(CPoint p) const;
    // As is, or the point reflection of the position.
    CSquare* SquareAtView(CPoint p, bool asIs) const;

    int GetScenarioNumber() const { return m_scenario; }
    void SetScenarioNumber(int n) { m_scenario = n; }

    // Whether any of this board's squares shows a reach mark: the marks are
    // cleared at every change of a square's marks, mostly with none shown.
    bool HasReachMarks() const { return m_reachMarks > 0; }
    void CountReachMark(bool on) { m_reachMarks += on ? 1 : -1; }

    // Applies the functor to the structure of every square with one, in
    // board order; answers how many calls answered true.
    int ForEachStructure(const std::function<bool(CRecruitFactory*)>& functor) const;
    // Redraws the placed squares at the offsets from a position.
    void RedrawAtOffsets(CPoint p, std::span<const CSize> offsets) const;
    // Redraws every Quorvel's square and its eight neighbours, whose pictures
    // hold the Quorvel; answers how many Quorvels it found.
    int RedrawQuorvels() const;
    // The same, letting the screen update after each Quorvel.
    int InvalidateQuorvels() const;
    // Gives every square's terrain-choice record the realm's table for its
    // zone, and keeps the realm, which a saved game carries.
    void AssignTerrainZones(int realm);
    // The realm of the last assignment; -1 before any (no tables: Plains).
    int GetRealm() const { return m_realm; }

    // The terrain spells the board generation cast, held while the board lives.
    void KeepTerrainSpell(CSpell* spell);
    std::size_t CountTerrainSpells() const { return m_terrainSpells.size(); }

private:
    std::unique_ptr<CSquare[]> m_squares;
    // Declared after the squares so that it is released before them.
    std::vector<XQ::TRefPtr<CSpell>> m_terrainSpells;
    int m_scenario = -1;
    int m_reachMarks = 0;
    int m_realm = -1;
};

// The board walk: the 94 on-board squares, row by row (y 0..11, x 0..11 in
// each row), the same squares in the same order on both clients.
class BoardSquareIterator {
public:
    // The kernel's board.
    static BoardSquareIterator Begin();
    static BoardSquareIterator Begin(const CSquareArray* board);
    static BoardSquareIterator End();

    bool IsValid() const;
    void Next();
    void Prev();
    // One cell on without skipping off-board cells.
    void StepRaw();
    void StepBackRaw();
    CSquare* GetSquare() const;
    // The canonical position.
    CPoint GetPosition() const { return m_position; }
    // The position as the local player sees it.
    CPoint GetViewPosition() const;

    bool operator==(const BoardSquareIterator& o) const {
        return m_board == o.m_board && m_position == o.m_position;
    }

private:
    const CSquareArray* m_board = nullptr;
    CPoint m_position{0, 12};
};

// All squares of a walk, in order.
std::vector<CSquare*> BoardSquares(const CSquareArray* board = nullptr);
// The on-board positions in walk order, taken once: the board's shape is
// fixed, and the turn's steps walk it often.
const std::vector<CPoint>& BoardWalkPositions();

// --- Neighbours.
// The placed square one board direction (0..12) away; the kernel's board
// for none.
CSquare* NeighbourInDirection(const CSquare* square, int direction,
                              const CSquareArray* board = nullptr);
// The direction 0..12 from a to b; 13 when b is no direction away.
int DirectionIndexBetween(const CSquare* a, const CSquare* b);
// The facing code from a toward b; -1 for none.
int FacingBetween(const CSquare* a, const CSquare* b);
// Group facing toward a square; -1 (unchanged) when it cannot face it.
int FaceToward(CGroup* group, const CSquare* square);
// dx the low 16 bits and dy the high 16 bits, both signed, as the player
// sees the board: the blue player's offsets point the other way.
CSquare* SquareAtPackedOffset(const CSquare* square, int packedOffset, CPlayer* player);

// Appends to the list every placed square at the square's position plus
// each offset of the slice, in slice order. Answers the node last appended
// once n offsets were handled (the starting node when none was; none for
// n = 0); none without a list.
QVNode<CSquare>* CollectNeighbours(const CSquare* square, QVNode<CSquare>* list,
                                   std::span<const CSize> slice, int n,
                                   const CSquareArray* board = nullptr);
void GetOrthogonalNeighbours(const CSquare* square, QVNode<CSquare>* list,
                             const CSquareArray* board = nullptr);
void GetEightNeighbours(const CSquare* square, QVNode<CSquare>* list,
                        const CSquareArray* board = nullptr);
// (0,1), (0,-1), the square, (-1,0), (1,0); answers the square's node.
QVNode<CSquare>* GetPlusAround(CSquare* square, QVNode<CSquare>* list,
                               const CSquareArray* board = nullptr);
// The first four of the eight, the square, the other four.
QVNode<CSquare>* GetBlockAround(CSquare* square, QVNode<CSquare>* list,
                                const CSquareArray* board = nullptr);
// The placed squares at the slice's offsets, in slice order.
std::vector<CSquare*> NeighbourSquares(const CSquare* square, std::span<const CSize> slice,
                                       const CSquareArray* board = nullptr);

// The kernel's board of the current game.
CSquareArray* CurrentBoard();
// Whether the local player is red (the first player); true without a game.
bool LocalIsFirst();
