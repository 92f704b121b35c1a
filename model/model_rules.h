#pragma once
// Rule helpers that squares, creatures and groups share with the cards:
// spell walks, the cast family over the kernel's cast, terrain helpers,
// creature and group tests, and the text form of board positions.
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/ref_ptr.h"

class CGroup;
class CPlayer;
class CSpell;
class CSpellTarget;
class CSquare;
class QVCreature;

// The live spells of a target's attached list, in order, each held for the
// caller's walk (hooks run during the walk may end them).
std::vector<XQ::TRefPtr<CSpell>> AttachedSpells(const CSpellTarget* target);

// Board positions in descriptions and records: "<" x ", " y ">", each
// number at least two wide, zero-filled.
void WriteBoardPosition(std::ostream& out, CPoint position);
bool ReadBoardPosition(std::istream& in, CPoint& position);

// --- The cast family. Each answers the spell when the kernel cast it and
// null otherwise; a refused spell nobody else holds is destroyed.
CSpell* CastPrepared(CSpell* spell, int flags, CSpell* parent);
// Flags 0 become 7, others get bit 0 (a secondary cast).
CSpell* CastSpellOnTargetObject(CSpell* spell, CSpellTarget* target, CSpell* parent, int flags);
CSpell* CastSpellOnCreatureObject(CSpell* spell, QVCreature* creature, CSpell* parent, int flags);
CSpell* CastSpellOnGroupObject(CSpell* spell, CGroup* group, CSpell* parent, int flags);

// Ends the attached spells that can no longer be cast (sparing one), pass
// after pass; answers how many.
int RevalidateSpells(CSpellTarget* target, CSpell* spare);

// --- Terrain.
// The terrain helper of a kind (none for kinds without one) for the owner.
CSpell* MakeTerrainSpell(int kind, CPlayer* owner, bool wait);
// Casts the terrain of the kind on the square (mode 5); with
// `onlyWhenDifferent`, nothing when the square already has that terrain.
bool AddTerrainToSquare(CSquare* square, int kind, CPlayer* owner, bool wait,
                        bool onlyWhenDifferent);

// --- Squares.
// The mana-choice interface of the cards that take over a square's mana:
// the sphere (a bit, 0 none) now held by the player.
class ISetMana {
public:
    virtual ~ISetMana() = default;
    virtual void SetMana(int sphere, CPlayer* player) = 0;
    // The player holding the square's mana; none by default.
    virtual CPlayer* GetManaHolder() const { return nullptr; }
};
// The card on the square (559, else 546) whose mana a player holds; none.
ISetMana* SquareManaSetter(CSquare* square);
// A sphere chosen for the square's mana by its holder: the card's mana
// (ISetMana) or else the structure's sphere; false with neither.
bool ApplySquareManaChoice(CSquare* square, int sphere, CPlayer* holder);
// Card 559, else card 546, on the square sets the mana for this client's
// own player when it offers ISetMana (false when it does not); without
// either the square's structure takes the sphere; false without a
// structure. A replayed "MANA" record comes this way.
bool SetSquareManaSphere(CSquare* square, int sphere, int mode);
// The debug options of the rules: none is ever on.
bool IsDebugOptionOn(const std::string& name);

// --- Creatures and groups.
bool IsLivingCreature(const QVCreature* creature);
// A monster's name, else the race name of the creature's house; empty for none.
std::string CreatureDisplayName(const QVCreature* creature);
// The creature's kind after ALTER_TYPE in the class bits 0x1000 swordsman,
// 0x2000 archer, 0x4000 monster, 0x8000 novice.
int ClassBitsOf(QVCreature* creature);
bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask);
// Heals up to n hit points (all wounds for n < 0); answers the amount.
int HealCreature(QVCreature* creature, int n);
// The creature's group stands on its square.
bool CreatureIsOnBoard(const QVCreature* creature);
// A new first creature of a neutral group that is a recruit of another
// house than the one it replaced refreshes the group's sprite.
bool CheckNewLeader(QVCreature* creature, int houseBit);
// Both groups' first creatures carry spell 4244 (the same group twice
// tests one group); false with both none.
bool GroupsBearMergeHelper(CGroup* group, CGroup* other);
// No player lists the group (false outside a game).
bool IsOutOfPlay(const CGroup* group);
// An emptied group leaves its square, the kernel forgets it and its
// controller buries it; a group with creatures refreshes its sprite.
void RetireGroupIfEmpty(CGroup* group);
// After a creature left or joined the group: retired when empty, else its
// display refreshed and, when it is a side of the running battle, the
// battle's display too.
void SettleGroupAfterChange(CGroup* group);
// The player's index, with a player the kernel does not list counted as
// the neutral player (2).
int PlayerIndexOf(const CPlayer* player);
