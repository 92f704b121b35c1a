#pragma once
// What the spell framework needs of the libraries built on it: the board
// model (squares, groups, creatures), the players' spell lists, the kernel's
// cast and screen notices, and the card catalogue. The framework reaches
// them only through these functions, so that it builds and runs on its own;
// each group of functions is defined in its own source (links_*.cpp) and
// forwards to its owner. Until an owner exists the functions answer as an
// empty game would: no squares, groups, creatures, players or catalogue.
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "spells/spell_fwd.h"

namespace SpellBoard {
// Model objects as the spell targets they are.
CSpellTarget* AsTarget(QVCreature* creature);
CSpellTarget* AsTarget(CGroup* group);
CSpellTarget* AsTarget(CSquare* square);
// The target as a square; null when it is not one.
CSquare* AsSquare(CSpellTarget* target);

CGroup* GroupOf(const QVCreature* creature);
bool IsLivingCreature(const QVCreature* creature);
// The group's creature chain, living or not.
QVCreature* FirstCreature(const CGroup* group);
QVCreature* NextCreature(const QVCreature* creature);
bool HasLivingCreature(const CGroup* group);
// No player lists the group: it has left the game.
bool IsOutOfPlay(const CGroup* group);
bool HasStructure(const CSquare* square);

CSquare* SquareOf(const CGroup* group);
CGroup* GroupOn(const CSquare* square);
// The spell's creature's group is held off the board: it has a square that
// does not list it.
bool OnGroupOffBoard(const CSpell* spell);
int CreatureInstance(const QVCreature* creature);
// While a saved game loads: the creature of the instance number among the
// groups the board hops have brought back held; then forgets them.
QVCreature* RestoredHeldCreature(int instance);
void ForgetRestoredHeld();
// Positions as saved records hold them: the same on both clients.
CPoint PositionOf(const CSquare* square);
CSquare* SquareAt(CPoint position);
int IndexInGroup(const QVCreature* creature);
QVCreature* CreatureAt(const CGroup* group, int index);
} // namespace SpellBoard

namespace SpellGame {
// 0 red, 1 blue, 2 neutral; -1 for a player of no game here.
int PlayerIndex(const CPlayer* player);
CPlayer* Player(int index);
// The other of red and blue; null for the neutral player.
CPlayer* Opponent(const CPlayer* player);
// The head of the player's own spell list.
CSpellNode* SpellList(CPlayer* player);
// Appends the spell to the player's list when it is not there.
void AddSpell(CPlayer* player, CSpell* spell);
// Flags the spell's node in the player's list dead and undoes the spell.
bool RemoveSpell(CPlayer* player, CSpell* spell);
// Unlinks the spell's node without undoing it.
bool DropSpell(CPlayer* player, CSpell* spell);

// The world target of the running game.
CSpellTarget* World();
// The kernel's cast (state 2, holder, attach, execution or squander).
bool CastSpell(CSpell* spell, int castMode, CSpell* parent);
// A saved game is casting its spells again (false outside a game).
bool IsRestoring();
// Marks the running game as restoring for its scope.
class SRestoringScope {
public:
    SRestoringScope();
    ~SRestoringScope();
    SRestoringScope(const SRestoringScope&) = delete;
    SRestoringScope& operator=(const SRestoringScope&) = delete;

private:
    bool m_was = false;
};

// Screen notices.
void NotePending(CSpellTarget* target, CSpell* spell);
void NoteUnpending(CSpellTarget* target, CSpell* spell);
void SpellLeft(CSpell* spell, CSpellTarget* holder);
void ShowSideBar(int page);
void RefreshTerrainBar(int kind);
} // namespace SpellGame

namespace SpellCatalogue {
// The catalogue cost of a card or helper; a shared empty cost when unknown.
const CSpellCost& Cost(int number);
std::string Name(int number);
std::string Text(int number, int kind);
void NoteCardUsed(int number);
// The number a card stands for (a revision card's base card), 0 when none.
int EquivalentNumber(int number);

// The card data table answers the functions above once it installs itself;
// until then the catalogue is empty.
struct SProvider {
    const CSpellCost& (*cost)(int number);
    std::string (*name)(int number);
    std::string (*text)(int number, int kind);
    void (*noteCardUsed)(int number);
    int (*equivalentNumber)(int number);
};
void SetProvider(const SProvider* provider);
// The one installed; none before the card data table installs itself.
const SProvider* GetProvider();
} // namespace SpellCatalogue

// The game screen's subscriber for a spell; installed by the game screen.
using SpellSubscriberMaker = std::unique_ptr<BSubscriber> (*)(CSpell* spell);
void SetSpellSubscriberMaker(SpellSubscriberMaker maker);
SpellSubscriberMaker GetSpellSubscriberMaker();
