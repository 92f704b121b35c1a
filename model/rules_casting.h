#pragma once
// Rule functions for casting: the cast family over the kernel's cast,
// small spell-list operations, revalidation and withdrawal, placing a
// potent from the hand (written to the game log as CAST records), and the
// targeting helpers of a dragged spell.
#include "model/model_rules.h"

class CGroup;
class CSpell;
class CSpellNode;
class CSpellTarget;
class CSquare;
class IFWKernel;
class QVCreature;
struct SpellVerdict;

// --- The cast family. Each answers the spell when the kernel cast it and
// null otherwise (a refused spell nobody else holds is destroyed).
// CastPrepared, CastSpellOnTargetObject, CastSpellOnCreatureObject and
// CastSpellOnGroupObject are in model_rules.h.
CSpell* CastSpellPlain(CSpell* spell, int flags);
CSpell* CastPlainOnTarget(CSpell* spell, CSpellTarget* target, int flags);
CSpell* CastPlainOnCreature(CSpell* spell, QVCreature* creature, int flags);
CSpell* CastPlainOnGroup(CSpell* spell, CGroup* group, int flags);
// Flags 0 become 7, others get bit 0 (a secondary cast).
CSpell* CastSpellWithFlags(CSpell* spell, CSpell* parent, int flags);

// --- Spell lists (the live nodes of a CSpellNode chain).
namespace SpellList {
int Count(const CSpellNode* list);
CSpell* At(const CSpellNode* list, int n);
// Takes the node out (the head moves on when it was the first); answers
// the node before it.
CSpellNode* Unlink(CSpellNode*& head, CSpellNode* node);
CSpellNode* RemoveNode(CSpellNode*& head, CSpellNode* node);
int Remove(CSpellNode*& head, const CSpell* spell);
} // namespace SpellList
// Marks the node dead and has the spell's owner expire it.
bool ExpireNodeSpell(CSpellNode* node);
// Logs "label{ n n ... }." at level 7, marking every node dead.
void KillSpellListLogged(CSpellNode* list, const char* label);

// --- Revalidation and withdrawal.
// Ends the spells of the list (but the excepted one) that can no longer be cast.
int RevalidatePass(CSpellNode* list, CSpell* excepted);
// Passes over the target's spells until one ends nothing; the total.
int Revalidate(CSpellTarget* target, CSpell* excepted);
int RevalidateGroup(CGroup* group, CSpell* excepted);
// The kernel cancels the potent (refunding it); an "uncast" CAST record.
void Uncast(CSpell* spell);
// Uncasts the first potent of the list that can no longer be cast.
int UncastFirstInvalid(CSpellNode* pending);
int UncastInvalid(CSpellTarget* target);
int UncastInvalidInGroup(CGroup* group);

// --- Potents.
namespace CMD {
// A hand spell dropped on a target becomes a potent: affordability, the
// target's castability, the kernel files it and pays its mana; a CAST record.
bool CastPotent(CSpell* spell, CSpellTarget* target);
} // namespace CMD
// Where a potent is held: the whirlpool for the hand's pending discard,
// else the object its kind designates, else the fallback.
CSpellTarget* HolderForPotent(CSpell* spell, IFWKernel* kernel, CSpellTarget* fallback);
// A potent from a stored position: minions by their place in the square's
// group (1, 2, 3), the group (4, 8, 12), the square (16, 32, 64), the world
// (128).
CSpellTarget* BindPotentTarget(CSpell* spell, CSquare* square, int creaturePosition,
                               int targetKind);

// --- Targeting on the screen.
bool IsGroupShown(CGroup* group);
bool IsCreatureGroupShown(const QVCreature* creature);
CSquare* GetGroupSquareOf(const QVCreature* creature);
// The creature of the shown group whose button holds the screen point.
QVCreature* CreatureAtPoint(int x, int y);
// That creature, or its group for a spell aimed at groups.
CSpellTarget* TargetInGroupBar(int x, int y, const CSpell* spell);
// What a spell dragged to the screen point would land on: a creature or
// group of the group bar (while choosing a minion, or over its pane), the
// whirlpool, the world, or by the spell's target kind the square under the
// point, its group, or the group's one living creature. Null elsewhere.
CSpellTarget* TargetAtPoint(int x, int y, const CSpell* spell);

// The icon kind of a spell's target mask: 1 -> 10, 2 -> 11, 3 -> 9,
// 4 -> 7, 8 -> 8, 12 -> 6, 32 -> 4, 64 -> 5, 128 -> 2, others 3.
int IconKindOfTargetType(const CSpell* spell);
// The cursor resource (400..439, 0 for the default arrow) for an icon kind
// and a targeting check state.
int CursorForState(int iconKind, int state);
// The cursor for a dragged spell over a target (or none), with the
// target's check in the report.
int CursorForDrag(CSpell* spell, CSpellTarget* target, SpellVerdict& report);
