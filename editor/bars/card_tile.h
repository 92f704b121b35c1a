#pragma once
// A card tile: the card's picture, the copies its host counts for it and
// the card's name on a strip at the top. It lives on the collection bar and
// in the deck view, and asks its host for everything it shows.
#include <string>

#include "editor/widgets/dib_tile.h"

class JCollActivity;
struct CollectionEntry;
class CDrawDC;

class ICardTile {
public:
    virtual ~ICardTile() = default;
    virtual IDIBTile* TileOwner() = 0;
    // The border around the picture.
    virtual CSize TileArt() = 0;
    virtual bool ShowsArt() = 0;
    virtual const JCollActivity* DeckActivity() = 0;
    virtual const CollectionEntry* FindEntry(int card) = 0;
};

// The name strip and name rectangle before the border offset.
inline constexpr CRect kNameStripRect{0, 0, 105, 20};
inline constexpr CRect kNameRect{2, 3, 103, 17};

// An activity's colour as a colour value.
std::uint32_t CollColourValue(const struct SCollColour& colour);

class CCardTile : public CDIBTile {
public:
    explicit CCardTile(ICardTile* host);

    // Clears card and name; the bitmap stays until the next SetCard.
    void ResetArt(CDIB* picture) override;
    void SetCard(int card);
    void InvalidateName();
    static bool ShowsCard(const QWidget* window, int card);
    void DrawItem(SDrawItemStruct& request) override;

    int Card() const { return m_card; }
    const std::string& Name() const { return m_name; }
    ICardTile* CardHost() const { return m_cardHost; }
    // The strip and name rectangle moved by half the border.
    CRect StripRect() const;
    CRect NameRect() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The hot-zone cursor while hot zones are on, else the default one.
    void UpdateCursor();

    ICardTile* m_cardHost;
    int m_card = 0;
    std::string m_name;
};
