#pragma once
// Depth-ordered stores of board positions: the squares to repaint and the
// group sprites to draw on top, handed out back to front; the sprite and
// repaint batches that defer both to the end of an operation; the squares
// whose sprites went off while covered, and the groups whose sprites
// overlap squares they do not stand on.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/geometry.h"
#include "gamescreen/board/board_layout.h"
#include "model/board_screen.h"

class CGroup;
class CSquare;
class CSquareArray;
class ISprite;

namespace KZ {

class IVisitor {
public:
    virtual ~IVisitor() = default;
    virtual void Visit(CPoint position) = 0;
};

class IFastTotem {
public:
    virtual ~IFastTotem() = default;
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
    virtual bool Insert(CPoint p) = 0;
    virtual bool Erase(CPoint p) = 0;
    virtual int VisitAll(IVisitor& visitor) = 0;
    virtual int VisitSnapshot(IVisitor& visitor) = 0;
    virtual int Drain(IVisitor& visitor) = 0;
    virtual bool InsertLast(CPoint p) = 0;
};

// Positions of an N x N board in the order Less, each at most once, with a
// first-in first-out tail visited after the ordered ones. Membership is a
// generation-stamped mark table, so clearing every mark is one increment.
template <int N, class Less> class TFastTotem : public IFastTotem {
public:
    bool IsEmpty() const override { return m_ordered.empty(); }
    void Clear() override {
        ClearMarks();
        m_ordered.clear();
    }
    bool Insert(CPoint p) override {
        if (!m_enabled || Marked(p) || !OnBoard(p))
            return false;
        Mark(p);
        return m_ordered.insert(p).second;
    }
    bool InsertLast(CPoint p) override {
        if (!m_enabled || Marked(p) || !OnBoard(p))
            return false;
        Mark(p);
        m_tail.push_back(p);
        return true;
    }
    bool Erase(CPoint p) override {
        if (!m_enabled || !Marked(p))
            return false;
        Unmark(p);
        if (m_ordered.erase(p))
            return true;
        for (auto it = m_tail.begin(); it != m_tail.end(); ++it)
            if (*it == p) {
                m_tail.erase(it);
                return true;
            }
        return false;
    }
    int VisitAll(IVisitor& visitor) override {
        m_enabled = false;
        int n = 0;
        for (CPoint p : m_ordered)
            visitor.Visit(p), ++n;
        for (CPoint p : m_tail)
            visitor.Visit(p), ++n;
        return n;
    }
    int VisitSnapshot(IVisitor& visitor) override {
        std::set<CPoint, Less> ordered;
        std::deque<CPoint> tail;
        ordered.swap(m_ordered);
        tail.swap(m_tail);
        ClearMarks();
        int n = 0;
        for (CPoint p : ordered)
            visitor.Visit(p), ++n;
        for (CPoint p : tail)
            visitor.Visit(p), ++n;
        return n;
    }
    int Drain(IVisitor& visitor) override {
        int n = 0;
        while (!m_ordered.empty()) {
            CPoint p = *m_ordered.begin();
            visitor.Visit(p), ++n;
            Erase(p);
            // A visit may have erased it already; never loop on it.
            m_ordered.erase(p);
        }
        while (!m_tail.empty()) {
            CPoint p = m_tail.front();
            visitor.Visit(p), ++n;
            if (!Erase(p) && !m_tail.empty() && m_tail.front() == p)
                m_tail.pop_front();
        }
        return n;
    }

    bool Marked(CPoint p) const { return OnBoard(p) && m_cells[Index(p)] == m_stamp; }
    bool Enabled() const { return m_enabled; }
    unsigned Stamp() const { return m_stamp; }
    // Sets the generation stamp (tests of the wrap).
    void SetStampForTest(unsigned stamp) { m_stamp = stamp; }

private:
    static bool OnBoard(CPoint p) { return p.x >= 0 && p.x < N && p.y >= 0 && p.y < N; }
    static int Index(CPoint p) { return p.x * N + p.y; }
    void Mark(CPoint p) {
        if (OnBoard(p))
            m_cells[Index(p)] = m_stamp;
    }
    void Unmark(CPoint p) {
        if (OnBoard(p))
            m_cells[Index(p)] = m_stamp - 1;
    }
    void ClearMarks() {
        // Unsigned, so the wrap is defined; 0 is the value of a fresh cell.
        if (++m_stamp == 0) {
            m_stamp = 1;
            for (unsigned& c : m_cells)
                c = 0;
        }
    }

    unsigned m_stamp = 1;
    unsigned m_cells[N * N] = {};
    std::set<CPoint, Less> m_ordered;
    std::deque<CPoint> m_tail;
    bool m_enabled = true;
};

}  // namespace KZ

namespace KUI {

using BoardTotem = KZ::TFastTotem<12, ShIsoLess>;

// The board drawing state of one screen besides its flags.
struct SBoardStores {
    BoardTotem spriteStore;
    BoardTotem repaintStore;
    std::vector<CSquare*> pendingSquareRedraws;
    // Whether a square was painted, while a pane was open, with some of its
    // picture out of sight: what the pane gives back on closing may be older.
    bool paintedUnderPane = false;
    std::multimap<CSquare*, CGroup*> squareOverlaps;
    ISprite* spriteHost = nullptr;
};

BoardTotem& SpriteStore();
BoardTotem& RepaintStore();
ISprite* SpriteHost();
void SetSpriteHost(ISprite* host);

}  // namespace KUI

// The screen position of a square (its view position).
CPoint ScreenPositionOf(const CSquare* square);
// The board's square at a screen position, none off the board.
CSquare* SquareAtScreenPosition(CSquareArray* board, CPoint p);

// Draws the group sprites that belong to a position.
struct SDrawSprite_ : KZ::IVisitor {
    explicit SDrawSprite_(CSquareArray* board = nullptr);
    void Visit(CPoint p) override;
    CSquareArray* board;
};

// Repaints the square at a position, telling it which front neighbours were
// queued again during the sweep.
struct SRepaint_ : KZ::IVisitor {
    explicit SRepaint_(CSquareArray* board = nullptr);
    void Visit(CPoint p) override;
    // The flags a visit of p gives the square.
    static int FlagsFor(CPoint p);
    CSquareArray* board;
};

// Queues the sprites that a repaint of the picture of the square at p cuts
// through, to be drawn again on top.
void QueueSpritesOver(CPoint p);
void QueueSpritesOverObject(CSquare* square);
bool QueueSquareOnTop(CSquare* square);
bool QueueSquareRepaint(CSquare* square);
void DrawQueuedSprites(CSquareArray* board);
void RepaintQueuedSquares(CSquareArray* board);
void RedrawTarget(CSquare* square);
void RegisterOverlap(CSquare* square, CGroup* group);
void UnregisterOverlap(CSquare* square, CGroup* group);
void QueuePendingSquare(CSquare* square);
void RedrawPendingSquares();
