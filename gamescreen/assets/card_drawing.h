#pragma once
// Drawing shared by the card window, the small card images, the spell
// buttons and the billboards: mana costs as symbols or numbers, the places
// of card art, the credit and rarity lines, image-part copies for the board
// and card names.
#include <string>

#include "foundation/geometry.h"
#include "foundation/geometry_ops.h"

class CDIB;
class CSpellCost;
class QPainter;
struct CardDataEntry;

std::string GetCardName(int number);
void FormatCardName(std::string& out, int number);

// Each answers the point after the last thing drawn.
CPoint DrawCardCost(const CSpellCost& cost, CDIB* target, CPoint start, CSize step);
CPoint DrawCostSymbols(const CSpellCost& cost, CDIB* target, CPoint start, CSize step);
CPoint DrawCostNumbers(const CSpellCost& cost, CDIB* target, CPoint start, CSize step);
CPoint DrawBillboardCost(const CSpellCost& cost, CDIB* target);
CPoint DrawBillboardSymbols(const CSpellCost& cost, CDIB* target);
CPoint DrawBillboardNumbers(const CSpellCost& cost, CDIB* target);
bool IsWideBillboardCost(const CSpellCost& cost);
int CountSphereBits(unsigned mask, int first, int end);
// The debug limits above which costs are drawn as numbers (9 and 8), kept
// with the deck messages (carddata).
int MaxSymCostCard();
int MaxSymCostTown();

CSize DrawImagePart(CDIB* source, CDIB* target, CSize size, CPoint targetPoint,
                    CPoint sourcePoint);
CSize DrawImagePartById(int id, CDIB* target, CSize size, CPoint targetPoint, CPoint sourcePoint);
CSize DrawImagePartByName(const std::string& name, CDIB* target, CSize size, CPoint targetPoint,
                          CPoint sourcePoint);

SPlacement ArtPlacementForFlags(int flags);
SPlacement DefaultArtPlacement();
CPoint SideBarTilePosition(int index);
CPoint SmallCardCostOrigin();
CPoint SmallCardArtOrigin();
CRect SmallCardTitleRect();
inline constexpr CPoint kCardCostOrigin{7, 286};

// The artist index of cards without a credit line.
inline constexpr int kNoCreditArtist = 2;
bool HasArtistCredit(int cardNumber);
void ClearCreditStrip(int cardNumber, CDIB* bitmap);
void DrawCreditLine(const CardDataEntry* entry, QPainter& dc);
void DrawRarityName(const CardDataEntry* entry, QPainter& dc);

// Forgets every card's pictures and sound (tests).
void ClearCardMedia();
