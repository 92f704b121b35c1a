#pragma once
// The non-template steps of the art and mana layers (art_mana_layers.h).
#include <string>

#include "spells/spell_fwd.h"

namespace ArtManaLayers {

// The clients that show a corner picture: 7 every client, else the
// relation bits of the spell's owner (1 its client, 2 the other, 4 neutral).
bool ShowsOnThisClient(const CSpell* spell, int who);
// The spell's picture pushed on, or its entry taken off, the corner's
// stack of this client's game screen; nothing without a screen, or while
// the game is closing.
void AddCornerArt(CSpell* spell, int corner, const std::string& picture);
void RemoveCornerArt(CSpell* spell, int corner);
// Repaints the spell's target square (display only).
void RedrawTargetSquare(const CSpell* spell);

// The square the spell stands on, and the group standing there.
CSquare* SquareOf(const CSpell* spell);
CGroup* GroupOnSquare(const CSpell* spell);
CPlayer* ControllerOf(CGroup* group);
// Local to this client.
bool IsOwnPlayer(const CPlayer* player);
// The kernel's grant of one mana of the sphere to the holder, with a "MANA"
// record naming the square when the holder is this client's player.
void GrantMana(int sphere, CSquare* square, CPlayer* holder);
// The local user's sphere for the square: true when it is kept for the
// next orders (orders exchanged with a peer), false to apply it at once.
bool QueueManaChoice(int sphere, CSquare* square);
// A player as its place in the players list (-1 none) and back.
int PlayerIndexOf(const CPlayer* player);
CPlayer* PlayerOfIndex(int index);

// A helper of the number for the owner; none (logged by the registry) when
// the number is not registered.
CSpell* MakeHelper(int number, CPlayer* owner);

} // namespace ArtManaLayers
