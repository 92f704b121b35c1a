/*
 * Draws mana costs onto bitmaps and text lines through a QPainter, and answers fixed places on the
 * card pictures. The cost functions walk spheres 1 to 6 in order and carry a point past each piece
 * drawn, which they return so that a caller can go on from there. Numbered pictures are looked up
 * but not loaded here, so a symbol that was not preloaded is skipped and takes no room.
 */
#include "gamescreen/assets/card_drawing.h"

#include "carddata/deck_messages.h"

#include <QFontMetrics>
#include <QPainter>

#include "carddata/card_data.h"
#include "foundation/settings.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/text_dc.h"
#include "model/vocabulary.h"
#include "spells/spell_cost.h"

namespace {

constexpr std::uint32_t kAutoKey = 0xFFFFFFFFu;
constexpr CPoint kBillboardOrigin{6, 2};
constexpr CSize kBillboardSymbol{19, 19};
constexpr int kBillboardSymbolX = 7;
// Indexed by sphere number, with a filler at 0. The rows lie 20 apart, but the first two are
// swapped: sphere 1 is at 301 and sphere 2 at 281.
constexpr int kBillboardSymbolTop[7] = {0, 301, 281, 321, 341, 361, 381};
constexpr CRect kCreditRect{30, 485, 203, 496};
constexpr CRect kRarityRect{9, 5, 69, 16};

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The count of sphere number s (1..6).
int SphereCount(const CSpellCost& cost, int s) {
    return cost.GetCount(CSpellCost::kSpheres[s - 1]);
}

// A COLORREF has red in its low byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Without a font the height is 0, so a number and its symbol start at the same point.
int TextHeight(CFont* font) {
    return font ? QFontMetrics(font->Font()).height() : 0;
}

} // namespace

std::string GetCardName(int number) {
    return GetCardDataManager().GetName(number);
}

void FormatCardName(std::string& out, int number) {
    out = GetCardName(number);
}

CPoint DrawCardCost(const CSpellCost& cost, CDIB* target, CPoint start, CSize step) {
    // A total equal to the limit still gets symbols: with a limit of 9, a cost of 9 is nine
    // symbols and a cost of 10 is numbers.
    if (cost.Total() > MaxSymCostCard()) return DrawCostNumbers(cost, target, start, step);
    return DrawCostSymbols(cost, target, start, step);
}

CPoint DrawCostSymbols(const CSpellCost& cost, CDIB* target, CPoint start, CSize step) {
    // The signs of step choose the direction and its size is the gap. With symbols 20 wide, step
    // (3, 0) moves x by 23 and (-3, 0) by -23; step (0, 0) stacks them downwards without a gap.
    int dx = Sign(step.cx), dy = Sign(step.cy);
    if (dx == 0 && dy == 0) dy = 1;
    CPoint at = start;
    for (int s = 1; s <= 6; ++s) {
        const int n = SphereCount(cost, s);
        CDIB* symbol = GetManaImage(s);
        if (n == 0 || !symbol) continue;
        for (int i = 0; i < n; ++i) {
            BlitKeyed(symbol, target, at, CPoint(), CSize(), kAutoKey);
            at.x += dx * symbol->GetWidth() + step.cx;
            at.y += dy * symbol->GetHeight() + step.cy;
        }
    }
    return at;
}

CPoint DrawCostNumbers(const CSpellCost& cost, CDIB* target, CPoint start, CSize step) {
    CFont* font = GetFontById(20);
    CPoint at = start;
    for (int s = 1; s <= 6; ++s) {
        const int n = SphereCount(cost, s);
        CDIB* symbol = GetManaImage(s);
        if (n == 0 || !symbol) continue;
        // The number is centred on nothing but a box of the symbol's size at the point; the symbol
        // follows one text height lower. With text 12 high, a symbol 20 high and step (0, 0), the
        // next sphere starts 12 + 20 + 1 = 33 lower.
        DrawTextBoxOnDib(target, at, std::to_string(n), font, kNoColour, 2, symbol->GetSize());
        at.y += TextHeight(font);
        BlitKeyed(symbol, target, at, CPoint(), CSize(), kAutoKey);
        at.x += step.cx;
        at.y += symbol->GetHeight() + 1 + step.cy;
    }
    return at;
}

CPoint DrawBillboardCost(const CSpellCost& cost, CDIB* target) {
    if (cost.Total() > MaxSymCostTown()) return DrawBillboardNumbers(cost, target);
    return DrawBillboardSymbols(cost, target);
}

// Symbols run in one row with a pixel between them: three of them take x from 6 to 66. Without the
// strip the start point comes back.
CPoint DrawBillboardSymbols(const CSpellCost& cost, CDIB* target) {
    CDIB* strip = GetImageById(167);
    CPoint at = kBillboardOrigin;
    if (!strip) return at;
    for (int s = 1; s <= 6; ++s)
        for (int i = 0; i < SphereCount(cost, s); ++i) {
            BlitCopy(strip, target, at, CPoint(kBillboardSymbolX, kBillboardSymbolTop[s]),
                     kBillboardSymbol);
            at.x += kBillboardSymbol.cx + 1;
        }
    return at;
}

// Each sphere is its number, one pixel, its symbol and two pixels. A number 7 wide at x 6 puts the
// symbol at 14 and the next number at 35.
CPoint DrawBillboardNumbers(const CSpellCost& cost, CDIB* target) {
    CDIB* strip = GetImageById(167);
    CPoint at = kBillboardOrigin;
    if (!strip) return at;
    CFont* font = GetFontById(25);
    for (int s = 1; s <= 6; ++s) {
        const int n = SphereCount(cost, s);
        if (n == 0) continue;
        const std::string text = std::to_string(n);
        DrawTextOnDib(target, CPoint(at.x, at.y + 2), text, font, GetColourByIndex(0));
        at.x += (font ? QFontMetrics(font->Font()).horizontalAdvance(QString::fromStdString(text))
                      : 0) +
                1;
        BlitKeyed(strip, target, at, CPoint(kBillboardSymbolX, kBillboardSymbolTop[s]),
                  kBillboardSymbol, kAutoKey);
        at.x += kBillboardSymbol.cx + 2;
    }
    return at;
}

// The test follows the way the cost will be drawn: numbers take room by sphere, symbols by mana.
// With a limit of 8, five mana of one sphere is wide, while twelve of one sphere is not.
bool IsWideBillboardCost(const CSpellCost& cost) {
    if (cost.Total() > MaxSymCostTown())
        return CountSphereBits(static_cast<unsigned>(cost.SphereMask()), 0, 6) > 2;
    return cost.Total() > 4;
}

// An end of 0 stands for 32. Mask 37 (bits 0, 2 and 5) with first 0 and end 6 gives 3.
int CountSphereBits(unsigned mask, int first, int end) {
    const int n = (end == 0 ? 32 : end) - first;
    int count = 0;
    for (int i = 0; i < n && i < 32; ++i) count += (mask >> i) & 1u;
    return count;
}

CSize DrawImagePart(CDIB* source, CDIB* target, CSize size, CPoint targetPoint,
                    CPoint sourcePoint) {
    if (!source || !target) return CSize();
    // Moves the point so that y 0 rests the whole source on the target's bottom edge: a source 60
    // high on a target 100 high starts at y 40. A taller source starts above the top.
    targetPoint.y += target->GetHeight() - source->GetHeight();
    SPlacement placed{targetPoint, CRect(sourcePoint, size)};
    BlitKeyedAt(source, target, placed);
    return size;
}

CSize DrawImagePartById(int id, CDIB* target, CSize size, CPoint targetPoint, CPoint sourcePoint) {
    return DrawImagePart(GetImageById(id), target, size, targetPoint, sourcePoint);
}

// Unlike the lookup by id, this can load the picture, through the name cache.
CSize DrawImagePartByName(const std::string& name, CDIB* target, CSize size, CPoint targetPoint,
                          CPoint sourcePoint) {
    return DrawImagePart(GetInterfaceImage(name), target, size, targetPoint, sourcePoint);
}

// Bit 4 picks the half-size art, bit 8 the higher place. Flags 12 give (32, 31) with 94 x 125;
// flags 0 give (22, 20) with 188 x 250.
SPlacement ArtPlacementForFlags(int flags) {
    const bool higher = (flags & 8) != 0;
    if (flags & 4) return {higher ? CPoint(32, 31) : CPoint(32, 44), CRect(0, 0, 94, 125)};
    return {higher ? CPoint(22, 9) : CPoint(22, 20), CRect(0, 0, 188, 250)};
}

SPlacement DefaultArtPlacement() {
    return ArtPlacementForFlags(0);
}

CPoint SideBarTilePosition(int index) {
    // Tiles are 105 wide with 9 between them, so index 2 is at x 461.
    return {233 + index * (105 + 9), 6};
}

CPoint SmallCardCostOrigin() {
    return {0, 23};
}
CPoint SmallCardArtOrigin() {
    return {12, 23};
}
CRect SmallCardTitleRect() {
    return {2, 3, 103, 17};
}

bool HasArtistCredit(int cardNumber) {
    return CardArtistIndex(cardNumber) != kNoCreditArtist;
}

// Wipes the credit by repeating row 495 over rows 487 to 493. The source row lies outside those
// written, so copying within one bitmap stays correct.
void ClearCreditStrip(int cardNumber, CDIB* bitmap) {
    if (!bitmap || !HasArtistCredit(cardNumber)) return;
    for (int i = 0; i < 7; ++i)
        BlitCopy(bitmap, bitmap, CPoint(30, 487 + i), CPoint(30, 495), CSize(173, 1));
}

void DrawCreditLine(const CardDataEntry* entry, QPainter& dc) {
    if (!entry) return;
    const int number = entry->record.number;
    if (!HasArtistCredit(number)) return;
    const CardSetCredit colours = CardSetCreditColours(CardSetOfNumber(number));
    CFont* font = GetFontById(13);
    // The font goes in before the measuring below, which depends on it.
    if (font) dc.setFont(font->Font());
    const QString text = QString::fromLatin1(
        (" ILLUSTRATION BY " + ArtistName(CardArtistIndex(number)) + " ").c_str());
    const QRect box(kCreditRect.left, kCreditRect.top, kCreditRect.Width(), kCreditRect.Height());
    const QRect used = dc.fontMetrics().boundingRect(box, Qt::AlignCenter, text);
    // Fills just the part the text takes up, kept within the credit box, and before the text so as
    // not to cover it.
    dc.fillRect(used.intersected(box),
                QColor(colours.background.red, colours.background.green, colours.background.blue));
    dc.setPen(QColor(colours.text.red, colours.text.green, colours.text.blue));
    dc.drawText(box, Qt::AlignCenter, text);
}

void DrawRarityName(const CardDataEntry* entry, QPainter& dc) {
    if (!entry) return;
    // The rarity travels in the spare field of the cost.
    const std::string& name = RarityName(entry->cost.GetSpare());
    if (name.empty()) return;
    CFont* font = GetFontById(19);
    if (font) dc.setFont(font->Font());
    dc.setPen(ToQColor(GetColourByIndex(137)));
    dc.drawText(QRect(kRarityRect.left, kRarityRect.top, kRarityRect.Width(), kRarityRect.Height()),
                Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(name.c_str()));
}
