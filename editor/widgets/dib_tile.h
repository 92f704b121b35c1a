#pragma once
// Bitmap tiles: picture buttons placed on a grid cell of a host, which gets
// every mouse event first; and the owned list of tiles a bar or view keeps,
// in window stacking order.
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "graphics/bitmap_buttons.h"

class CDIB;
class CDIBTile;

// Mouse key flags passed to the host.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// What a tile asks of the window that hosts it. The mouse operations take
// the key flags, the point in the tile's coordinates and the tile, and
// answer whether the host handled the event.
class IDIBTile {
public:
    virtual ~IDIBTile() = default;
    virtual int TipId() = 0;
    virtual CDIB* DefaultImage() = 0;
    virtual CPoint TileToClient(CPoint cell) = 0;
    virtual CRect TileRect(CPoint cell) = 0;
    virtual bool LeftDown(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool RightDown(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool LeftUp(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool MiddleUp(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool RightUp(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
    virtual bool MouseMove(unsigned flags, CPoint point, CDIBTile* tile) { return false; }
};

class CDIBTile : public CDIBButton {
public:
    explicit CDIBTile(IDIBTile* host) : m_host(host) {}

    // The picture is always fitted into the tile.
    bool IsCentred() const override { return true; }

    // Creates the tile visible at the host's corner of the cell less the
    // offset; the layout's id 0 and picture null ask the host.
    virtual bool CreateAtCell(CPoint cell, const SButtonLayout& layout, CPoint offset);
    virtual void ResetArt(CDIB* picture) {}
    virtual void RefreshTile() {}
    virtual bool OnLDown(unsigned flags, CPoint point) { return false; }
    virtual bool OnLUp(unsigned flags, CPoint point) { return false; }
    virtual bool OnMDown(unsigned flags, CPoint point) { return false; }
    virtual bool OnMUp(unsigned flags, CPoint point) { return false; }
    virtual bool OnRDown(unsigned flags, CPoint point) { return false; }
    virtual bool OnRUp(unsigned flags, CPoint point) { return false; }
    virtual bool OnMove(unsigned flags, CPoint point) { return false; }

    // Moves the tile onto the host's rectangle of the cell; false when it
    // is there already.
    bool PlaceAtCell(CPoint cell);

    IDIBTile* Host() const { return m_host; }
    CPoint Cell() const { return m_cell; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool HostTakesButton(QMouseEvent* event, bool down);
    IDIBTile* m_host;
    CPoint m_cell{-1, -1};
};

// The key flags of a mouse event.
unsigned MouseKeyFlags(const QMouseEvent& event);

// Owned tiles in order; the order is also the stacking order (a later tile
// lies above an earlier one).
class CTileList {
public:
    // Destroys every tile; the slots stay, empty.
    void DeleteAllTiles();
    void AppendTile(std::unique_ptr<CDIBTile> tile);
    // The former index of the window, destroyed and taken out; -1 (and no
    // change) when it is not in the list.
    int RemoveTile(const QWidget* window);
    // Moves the window from index i to j (both clamped to the last index);
    // false unless tile i is the window, or when the indices are equal.
    // `step` gets +1 or -1, the direction the tiles between moved.
    bool MoveTile(const QWidget* window, int i, int j, int* step = nullptr);

    int Size() const { return static_cast<int>(m_tiles.size()); }
    CDIBTile* At(int i) const;
    int IndexOf(const QWidget* window) const;

private:
    void Restack(int index);

    std::vector<std::unique_ptr<CDIBTile>> m_tiles;
};
